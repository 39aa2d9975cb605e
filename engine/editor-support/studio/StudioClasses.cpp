#include "editor-support/studio/StudioClasses.h"

#include "editor-support/studio/components/ComExtensionData.h"
#include "editor-support/studio/readers/ButtonReader.h"
#include "editor-support/studio/readers/CheckBoxReader.h"
#include "editor-support/studio/readers/ImageViewReader.h"
#include "editor-support/studio/readers/LayoutReader.h"
#include "editor-support/studio/readers/ListViewReader.h"
#include "editor-support/studio/readers/LoadingBarReader.h"
#include "editor-support/studio/readers/NodeReader.h"
#include "editor-support/studio/readers/PageViewReader.h"
#include "editor-support/studio/readers/ScrollViewReader.h"
#include "editor-support/studio/readers/SingleNodeReader.h"
#include "editor-support/studio/readers/SliderReader.h"
#include "editor-support/studio/readers/SpriteReader.h"
#include "editor-support/studio/readers/TabControlReader.h"
#include "editor-support/studio/readers/TextAtlasReader.h"
#include "editor-support/studio/readers/TextBMFontReader.h"
#include "editor-support/studio/readers/TextFieldReader.h"
#include "editor-support/studio/readers/TextReader.h"
#include "editor-support/studio/readers/WidgetReader.h"
#include "foundation/base/ObjectFactory.h"
#include "widgets/WidgetClasses.h"

namespace studio {

void registerStudioClasses()
{
    // Every ObjectFactory::TInfo record of this library is listed here; a new component or reader
    // (STUDIO_READER_DEFINE) adds its record to this list.
    static const bool registered = [] {
        engine::ObjectFactory* factory = engine::ObjectFactory::getInstance();
        factory->registerType(ComExtensionData::__Type);
        factory->registerType(NodeReader::__Type);
        factory->registerType(WidgetReader::__Type);
        factory->registerType(SingleNodeReader::__Type);
        factory->registerType(SpriteReader::__Type);
        factory->registerType(ImageViewReader::__Type);
        factory->registerType(LayoutReader::__Type);
        factory->registerType(LoadingBarReader::__Type);
        factory->registerType(ButtonReader::__Type);
        factory->registerType(CheckBoxReader::__Type);
        factory->registerType(SliderReader::__Type);
        factory->registerType(TextReader::__Type);
        factory->registerType(TextAtlasReader::__Type);
        factory->registerType(TextBMFontReader::__Type);
        factory->registerType(TextFieldReader::__Type);
        factory->registerType(ScrollViewReader::__Type);
        factory->registerType(PageViewReader::__Type);
        factory->registerType(ListViewReader::__Type);
        factory->registerType(::TabControlReader::__Type);
        return true;
    }();
    (void)registered;
    engine::ui::registerWidgetClasses();
}

} // namespace studio
