// engine::ui::registerWidgetClasses: the list of the library's factory records.
#include "widgets/WidgetClasses.h"

#include "foundation/base/ObjectFactory.h"
#include "widgets/Button.h"
#include "widgets/CheckBox.h"
#include "widgets/ImageView.h"
#include "widgets/Layout.h"
#include "widgets/ListView.h"
#include "widgets/LoadingBar.h"
#include "widgets/PageView.h"
#include "widgets/RadioButton.h"
#include "widgets/ScrollView.h"
#include "widgets/Slider.h"
#include "widgets/Text.h"
#include "widgets/TextAtlas.h"
#include "widgets/TextField.h"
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
        factory->registerType(ListView::__Type);
        factory->registerType(PageView::__Type);
        factory->registerType(ImageView::__Type);
        factory->registerType(Button::__Type);
        factory->registerType(Text::__Type);
        factory->registerType(TextAtlas::__Type);
        factory->registerType(TextBMFont::__Type);
        factory->registerType(CheckBox::__Type);
        factory->registerType(RadioButton::__Type);
        factory->registerType(LoadingBar::__Type);
        factory->registerType(Slider::__Type);
        factory->registerType(TextField::__Type);
        return true;
    }();
    (void)registered;
}

} // namespace engine::ui
