// studio::registerStudioClasses: the list of the library's factory records, naming each so that the
// linker keeps it.
#include "studio/StudioClasses.h"

#include "foundation/base/ObjectFactory.h"
#include "studio/components/ComAttribute.h"
#include "studio/components/ComAudio.h"
#include "studio/components/ComController.h"
#include "studio/components/ComExtensionData.h"
#include "studio/components/ComRender.h"
#include "studio/readers/ArmatureNodeReader.h"
#include "studio/readers/BoneNodeReader.h"
#include "studio/readers/ButtonReader.h"
#include "studio/readers/CheckBoxReader.h"
#include "studio/readers/GameMapReader.h"
#include "studio/readers/GameNode3DReader.h"
#include "studio/readers/ImageViewReader.h"
#include "studio/readers/LayoutReader.h"
#include "studio/readers/Light3DReader.h"
#include "studio/readers/ListViewReader.h"
#include "studio/readers/LoadingBarReader.h"
#include "studio/readers/Node3DReader.h"
#include "studio/readers/NodeReader.h"
#include "studio/readers/PageViewReader.h"
#include "studio/readers/Particle3DReader.h"
#include "studio/readers/ParticleReader.h"
#include "studio/readers/ScrollViewReader.h"
#include "studio/readers/SingleNodeReader.h"
#include "studio/readers/SliderReader.h"
#include "studio/readers/Sprite3DReader.h"
#include "studio/readers/SpriteReader.h"
#include "studio/readers/TabControlReader.h"
#include "studio/readers/TextAtlasReader.h"
#include "studio/readers/TextBMFontReader.h"
#include "studio/readers/TextFieldReader.h"
#include "studio/readers/TextReader.h"
#include "studio/readers/UserCameraReader.h"
#include "studio/readers/WidgetReader.h"
#include "widgets/WidgetClasses.h"

namespace studio {

// Registers the studio components and scene readers listed here with the object factory, then the
// widget classes. The list sits in a lambda that initialises a function-local static, so it runs
// on the first call only, and later calls go straight on to the widgets. Passing a class's
// `__Type` record is also what refers to the object file that defines it.
void registerStudioClasses()
{
    // Every ObjectFactory::TInfo record of this library is listed here; a new component or reader
    // (STUDIO_READER_DEFINE) adds its record to this list.
    static const bool registered = [] {
        // The factory is fetched inside the lambda, so it is first asked for when somebody calls
        // this function, not while the program's static objects are still being constructed.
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
        // The leading `::` picks the reader declared in the global namespace; the other names are
        // looked up from inside studio.
        factory->registerType(::TabControlReader::__Type);
        factory->registerType(ComAudio::__Type);
        factory->registerType(ComAttribute::__Type);
        factory->registerType(ComController::__Type);
        factory->registerType(ComRender::__Type);
        factory->registerType(ParticleReader::__Type);
        factory->registerType(GameMapReader::__Type);
        factory->registerType(ArmatureNodeReader::__Type);
        factory->registerType(BoneNodeReader::__Type);
        // No include above bears this reader's name: its declaration comes in through one of the
        // other headers, so check this line when removing an include.
        factory->registerType(SkeletonNodeReader::__Type);
        factory->registerType(Node3DReader::__Type);
        factory->registerType(Sprite3DReader::__Type);
        factory->registerType(Light3DReader::__Type);
        factory->registerType(Particle3DReader::__Type);
        factory->registerType(UserCameraReader::__Type);
        factory->registerType(GameNode3DReader::__Type);
        // The value itself means nothing; the static needs something to be initialised with. The
        // language makes a second thread that arrives meanwhile wait until this return, so no
        // caller gets past the block with half the list registered.
        return true;
    }();
    (void)registered;
    // This stands outside the once-only block, so it runs on every call, after the records above
    // are in the factory.
    engine::ui::registerWidgetClasses();
}

} // namespace studio
