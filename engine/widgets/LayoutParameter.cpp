// Layout parameters: creation, cloning and the copies of each kind.
#include "widgets/LayoutParameter.h"

#include <new>

namespace engine {
namespace ui {

// Creates layout parameters and copies them in two virtual steps: clone asks createCloneInstance
// for a fresh object of the same class, then has copyProperties fill it. Each override of
// copyProperties runs the base copy first, which takes the margin, and adds its own fields only
// when a dynamic_cast shows that the model is of the same kind. Copying between a linear and a
// relative parameter therefore carries over the margin alone.
const Margin Margin::ZERO = Margin(0.0f, 0.0f, 0.0f, 0.0f);

// ---- [LayoutParameter] --------------------------------------------------------------------------

LayoutParameter* LayoutParameter::create()
{
    // The nothrow form yields null when memory runs out, and the second argument below passes that
    // outcome on.
    auto* parameter = new (std::nothrow) LayoutParameter();
    return autoreleaseOrDelete(parameter, parameter != nullptr);
}

LayoutParameter* LayoutParameter::createCloneInstance()
{
    return LayoutParameter::create();
}

void LayoutParameter::copyProperties(LayoutParameter* model)
{
    if (model)
        _margin = model->_margin;
}

LayoutParameter* LayoutParameter::clone()
{
    LayoutParameter* copy = createCloneInstance();
    // A failed creation leaves nothing to fill, and the caller gets the null.
    if (copy)
        copy->copyProperties(this);
    return copy;
}

// ---- [LinearLayoutParameter] --------------------------------------------------------------------

LinearLayoutParameter* LinearLayoutParameter::create()
{
    auto* parameter = new (std::nothrow) LinearLayoutParameter();
    return autoreleaseOrDelete(parameter, parameter != nullptr);
}

LayoutParameter* LinearLayoutParameter::createCloneInstance()
{
    return LinearLayoutParameter::create();
}

void LinearLayoutParameter::copyProperties(LayoutParameter* model)
{
    LayoutParameter::copyProperties(model);
    // A null model fails this cast too, so the gravity then stays as it was.
    if (auto* linear = dynamic_cast<LinearLayoutParameter*>(model))
        setGravity(linear->_linearGravity);
}

// ---- [RelativeLayoutParameter] ------------------------------------------------------------------

RelativeLayoutParameter* RelativeLayoutParameter::create()
{
    auto* parameter = new (std::nothrow) RelativeLayoutParameter();
    return autoreleaseOrDelete(parameter, parameter != nullptr);
}

LayoutParameter* RelativeLayoutParameter::createCloneInstance()
{
    return RelativeLayoutParameter::create();
}

void RelativeLayoutParameter::copyProperties(LayoutParameter* model)
{
    LayoutParameter::copyProperties(model);
    // The placed flag is left out because it tracks progress within one layout pass, so a clone
    // starts unplaced.
    if (auto* relative = dynamic_cast<RelativeLayoutParameter*>(model)) {
        setAlign(relative->_relativeAlign);
        setRelativeName(relative->_relativeLayoutName);
        setRelativeToWidgetName(relative->_relativeWidgetName);
    }
}

} // namespace ui
} // namespace engine
