// studio::registerStudioClasses: the list of the library's factory records, naming each so that the
// linker keeps it.
#include "editor-support/studio/StudioClasses.h"

#include "editor-support/studio/components/ComAttribute.h"
#include "editor-support/studio/components/ComAudio.h"
#include "editor-support/studio/components/ComController.h"
#include "editor-support/studio/components/ComExtensionData.h"
#include "editor-support/studio/components/ComRender.h"
#include "editor-support/studio/readers/ArmatureNodeReader.h"
#include "editor-support/studio/readers/BoneNodeReader.h"
#include "editor-support/studio/readers/ButtonReader.h"
#include "editor-support/studio/readers/CheckBoxReader.h"
#include "editor-support/studio/readers/GameMapReader.h"
#include "editor-support/studio/readers/GameNode3DReader.h"
#include "editor-support/studio/readers/ImageViewReader.h"
#include "editor-support/studio/readers/LayoutReader.h"
#include "editor-support/studio/readers/Light3DReader.h"
#include "editor-support/studio/readers/ListViewReader.h"
#include "editor-support/studio/readers/LoadingBarReader.h"
#include "editor-support/studio/readers/Node3DReader.h"
#include "editor-support/studio/readers/NodeReader.h"
#include "editor-support/studio/readers/PageViewReader.h"
#include "editor-support/studio/readers/Particle3DReader.h"
#include "editor-support/studio/readers/ParticleReader.h"
#include "editor-support/studio/readers/ScrollViewReader.h"
#include "editor-support/studio/readers/SingleNodeReader.h"
#include "editor-support/studio/readers/SliderReader.h"
#include "editor-support/studio/readers/Sprite3DReader.h"
#include "editor-support/studio/readers/SpriteReader.h"
#include "editor-support/studio/readers/TabControlReader.h"
#include "editor-support/studio/readers/TextAtlasReader.h"
#include "editor-support/studio/readers/TextBMFontReader.h"
#include "editor-support/studio/readers/TextFieldReader.h"
#include "editor-support/studio/readers/TextReader.h"
#include "editor-support/studio/readers/UserCameraReader.h"
#include "editor-support/studio/readers/WidgetReader.h"
#include "foundation/base/ObjectFactory.h"
#include "widgets/WidgetClasses.h"

namespace studio {

// Hands the records to the object factory once, on the first call, however often it is called. The
// records are static objects of other source files, whose construction order is not fixed, so call
// this after static initialisation, for instance from main, and not from the constructor of
// another static object.
void registerStudioClasses()
{
    // Every ObjectFactory::TInfo record of this library is listed here; a new component or reader
    // (STUDIO_READER_DEFINE) adds its record to this list.
    static const bool registered = [] {
        // The lambda is the initialiser of a local static, so it runs at the first call and not at
        // program start. The language makes threads that arrive meanwhile wait until the list is
        // complete, and if an exception leaves the lambda the next call runs it again from the
        // top.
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
        // This reader lives in the global namespace, unlike its neighbours; the leading colons
        // make the lookup start there and not in studio.
        factory->registerType(::TabControlReader::__Type);
        // Components and readers go through the same registerType call, so the two kinds can be
        // mixed in this list.
        factory->registerType(ComAudio::__Type);
        factory->registerType(ComAttribute::__Type);
        factory->registerType(ComController::__Type);
        factory->registerType(ComRender::__Type);
        factory->registerType(ParticleReader::__Type);
        factory->registerType(GameMapReader::__Type);
        factory->registerType(ArmatureNodeReader::__Type);
        factory->registerType(BoneNodeReader::__Type);
        // No header above bears this class's name, so its declaration comes in through one of the
        // others; keep that in mind when removing an include.
        factory->registerType(SkeletonNodeReader::__Type);
        factory->registerType(Node3DReader::__Type);
        factory->registerType(Sprite3DReader::__Type);
        factory->registerType(Light3DReader::__Type);
        factory->registerType(Particle3DReader::__Type);
        factory->registerType(UserCameraReader::__Type);
        factory->registerType(GameNode3DReader::__Type);
        // The value carries no information; it only gives the static something to be initialised
        // with, which is what makes the block run once.
        return true;
    }();
    (void)registered;
    // Stands outside the static's initialiser, so each call of this function reaches it, including
    // those that find the list above already registered. On the first call the widget classes come
    // after the studio records.
    engine::ui::registerWidgetClasses();
}

} // namespace studio
