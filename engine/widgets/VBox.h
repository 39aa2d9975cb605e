// VBox: a layout whose type is VERTICAL from the start; its widget children form a column.
#pragma once

#include "widgets/Layout.h"

namespace engine::ui {

class VBox : public Layout {
public:
    static VBox* create();
    static VBox* create(const Size& size);

    bool init() override;
    virtual bool initWithSize(const Size& size);
};

} // namespace engine::ui
