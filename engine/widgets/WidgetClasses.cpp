#include "widgets/WidgetClasses.h"

#include "foundation/base/ObjectFactory.h"
#include "widgets/Layout.h"
#include "widgets/ScrollView.h"
#include "widgets/Widget.h"

namespace engine::ui {

void registerWidgetClasses()
{
    // Every ObjectFactory::TInfo record of this library is listed here; a new widget class that
    // the factory makes by name adds its record to this list.
    static const bool registered = [] {
        ObjectFactory* factory = ObjectFactory::getInstance();
        factory->registerType(Widget::__Type);
        factory->registerType(Layout::__Type);
        factory->registerType(ScrollView::__Type);
        return true;
    }();
    (void)registered;
}

} // namespace engine::ui
