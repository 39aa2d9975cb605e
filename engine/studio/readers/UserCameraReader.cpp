// studio::UserCameraReader: the camera options table and the camera made from it.
#include "studio/readers/UserCameraReader.h"

#include "scene/Camera.h"
#include "scene/CameraBackgroundBrush.h"
#include "scene/SceneHost.h"
#include "studio/readers/EditorXmlValues.h"
#include "studio/readers/Node3DReader.h"
#include "studio/readers/SceneBuffer.h"
#include "studio/readers/SceneSkyBox.h"

namespace studio {

// Stores a camera as a UserCameraOptions table around nested Node3DOptions, and makes a
// perspective camera from such a table. The lens values are used only in createNodeFromOptions,
// which then calls applyOptions for the flag, the 3D node properties and the background. Applying
// options to an existing camera therefore leaves its projection as it was.
STUDIO_READER_DEFINE(UserCameraReader);

namespace {

int cameraFlagOfMode(const char* mode)
{
    // Each flag is a single bit, so USER3 is 8, the fourth bit. A name not listed gives 0, which
    // buildOptions treats as no flag yet.
    static const struct {
        const char* name;
        int flag;
    } kModes[] = {{"DEFAULT", 1}, {"USER1", 2}, {"USER2", 4}, {"USER3", 8}, {"USER4", 16}};
    for (const auto& entry : kModes)
        if (csdNamed(mode, entry.name))
            return entry.flag;
    return 0;
}

} // namespace

uint32_t UserCameraReader::buildOptions(const tinyxml2::XMLElement* objectData,
                                        flatbuffers::FlatBufferBuilder* builder)
{
    const flatbuffers::Offset<csb::Node3DOptions> node3DOptions(
        Node3DReader::getInstance()->buildOptions(objectData, builder));
    float fov = 60.0f, nearClip = 1.0f, farClip = 1000.0f;
    int cameraFlag = 0;
    for (const tinyxml2::XMLAttribute* attribute = objectData->FirstAttribute(); attribute;
         attribute = attribute->Next()) {
        if (csdNamed(attribute->Name(), "Fov")) {
            fov = csdFloatOf(attribute);
        } else if (csdNamed(attribute->Name(), "UserCameraFlagMode")) {
            // A non-zero CameraFlagData wins over the mode name in either attribute order. USER1
            // with data 4 gives 4 whichever comes first; with data 0 the mode's 2 stays.
            if (cameraFlag == 0)
                cameraFlag = cameraFlagOfMode(attribute->Value());
        } else if (csdNamed(attribute->Name(), "CameraFlagData")) {
            if (const int flag = csdIntOf(attribute))
                cameraFlag = flag;
        }
    }
    for (const tinyxml2::XMLElement* child = objectData->FirstChildElement(); child;
         child = child->NextSiblingElement())
        if (csdNamed(child->Name(), "ClipPlane")) {
            // The 1 and 1000 set above hold only when there is no ClipPlane element; one that is
            // present replaces both distances.
            nearClip = csdFloat(child, "X", 0.0f);
            farClip = csdFloat(child, "Y", 0.0f);
        }
    const SkyBoxImages images = writeSkyBoxImages(objectData, builder);
    return csb::CreateUserCameraOptions(*builder, node3DOptions, fov, nearClip, farClip, cameraFlag,
                                        skyBoxEnabledOf(objectData), images[0], images[1], images[2],
                                        images[3], images[4], images[5])
        .o;
}

void UserCameraReader::applyOptions(engine::Node* node, const flatbuffers::Table* table)
{
    const auto* options = reinterpret_cast<const csb::UserCameraOptions*>(table);
    auto* camera = dynamic_cast<engine::Camera*>(node);
    if (!options || !camera)
        return;
    camera->setCameraFlag(static_cast<engine::CameraFlag>(options->cameraFlag()));
    Node3DReader::getInstance()->applyOptions(
        camera, reinterpret_cast<const flatbuffers::Table*>(options->node3DOptions()));
    engine::CameraBackgroundSkyBoxBrush* brush = nullptr;
    if (options->skyBoxEnabled())
        brush = skyBoxBrushOf({options->leftFileData(), options->rightFileData(), options->upFileData(),
                               options->downFileData(), options->forwardFileData(), options->backFileData()});
    // The brush is null when the camera's own sky box is off or could not be made. If there is no
    // shared one either, the camera keeps the background it has.
    if (!brush)
        brush = sharedSkyBoxBrush();
    if (brush)
        camera->setBackgroundBrush(brush);
}

engine::Node* UserCameraReader::createNodeFromOptions(const flatbuffers::Table* table)
{
    const auto* options = reinterpret_cast<const csb::UserCameraOptions*>(table);
    const engine::Size& window = engine::SceneHost::current()->getWinSize();
    // A window of 1280 by 720 gives about 1.78. A height of zero would divide by zero, so the
    // aspect falls back to 1.
    const float aspect = window.height > 0.0f ? window.width / window.height : 1.0f;
    // A null table gives the same lens as the defaults in buildOptions, and applyOptions then
    // returns without touching the camera.
    engine::Camera* camera = engine::Camera::createPerspective(options ? options->fov() : 60.0f, aspect,
                                                               options ? options->nearClip() : 1.0f,
                                                               options ? options->farClip() : 1000.0f);
    applyOptions(camera, table);
    return camera;
}

bool UserCameraReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return sceneOptionsAre<csb::UserCameraOptions>(verifier, options);
}

} // namespace studio
