// The 3D scene readers' sky boxes: the six image references written from an editor element, the
// brush made from them and the last 3D scene node's brush.
#include "studio/readers/SceneSkyBox.h"

#include <string>

#include <tinyxml2.h>

#include "scene/CameraBackgroundBrush.h"
#include "studio/readers/EditorXmlValues.h"
#include "studio/readers/FileReferences.h"
#include "studio/readers/WidgetReader.h"

namespace studio {

namespace {

// The brush the reader shares. The holder is never destroyed, so that nothing frees the brush at
// exit, after the renderer may have gone.
engine::RefPtr<engine::CameraBackgroundSkyBoxBrush>& sharedBrushHeld()
{
    static auto* held = new engine::RefPtr<engine::CameraBackgroundSkyBoxBrush>();
    return *held;
}

constexpr const char* kSkyBoxImages[6] = {"LeftImage", "RightImage",   "UpImage",
                                          "DownImage", "ForwardImage", "BackImage"};

} // namespace

SkyBoxImages writeSkyBoxImages(const tinyxml2::XMLElement* objectData,
                               flatbuffers::FlatBufferBuilder* builder)
{
    SkyBoxImages images;
    for (size_t i = 0; i < images.size(); ++i) {
        const tinyxml2::XMLElement* element = nullptr;
        for (const tinyxml2::XMLElement* child = objectData->FirstChildElement(); child;
             child = child->NextSiblingElement())
            if (csdNamed(child->Name(), kSkyBoxImages[i]))
                element = child;
        images[i] = element ? WidgetReader::writeImageReference(element, builder)
                            : csb::CreateResourceData(*builder, builder->CreateString(""),
                                                      builder->CreateString(""), 0);
    }
    return images;
}

bool skyBoxEnabledOf(const tinyxml2::XMLElement* objectData)
{
    return csdBool(objectData, "SkyBoxEnabled", false) && csdBool(objectData, "SkyBoxValid", true);
}

engine::CameraBackgroundSkyBoxBrush* skyBoxBrushOf(const SkyBoxReferences& images)
{
    std::string files[6];
    for (size_t i = 0; i < images.size(); ++i) {
        files[i] = sceneFileNamed("SkyBox", "sky box image", referencePath(images[i]));
        if (files[i].empty())
            return nullptr;
    }
    return engine::CameraBackgroundSkyBoxBrush::create(files[0], files[1], files[2], files[3], files[4],
                                                       files[5]);
}

engine::CameraBackgroundSkyBoxBrush* sharedSkyBoxBrush()
{
    return sharedBrushHeld();
}

void setSharedSkyBoxBrush(engine::CameraBackgroundSkyBoxBrush* brush)
{
    sharedBrushHeld() = brush;
}

} // namespace studio
