// RelativeBox: a layout whose type is RELATIVE from the start; its widget children are placed by relative
// alignment.
#pragma once

#include "widgets/Layout.h"

namespace engine::ui {

class RelativeBox : public Layout {
public:
    static RelativeBox* create();
    static RelativeBox* create(const Size& size);

    bool init() override;
    virtual bool initWithSize(const Size& size);
};

} // namespace engine::ui
