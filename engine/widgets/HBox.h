// HBox: a layout whose type is HORIZONTAL from the start; its widget children form a row.
#pragma once

#include "widgets/Layout.h"

namespace engine::ui {

class HBox : public Layout {
public:
    static HBox* create();
    static HBox* create(const Size& size);

    bool init() override;
    virtual bool initWithSize(const Size& size);
};

} // namespace engine::ui
