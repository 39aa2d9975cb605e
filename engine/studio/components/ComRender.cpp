// studio::ComRender: creation around a render node, attaching it to the owner, and reading the
// render node of an older scene file's component description.
#include "studio/components/ComRender.h"

#include <new>

#include <rapidjson/document.h>

#include "foundation/base/Log.h"
#include "platform/FileUtils.h"
#include "scene/Node.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "scene/particles/ParticleSystemQuad.h"
#include "scene/tilemaps/TMXTiledMap.h"
#include "studio/armature/Armature.h"
#include "studio/armature/ArmatureAnimation.h"
#include "studio/armature/ArmatureDataManager.h"
#include "studio/components/ComponentData.h"
#include "studio/readers/BinaryJsonLoader.h"
#include "studio/readers/GUIReader.h"
#include "studio/readers/JsonValueHelper.h"
#include "widgets/Widget.h"

namespace studio {

namespace {

// A case-sensitive match anywhere in the text, not just at its end: "hero.png" and "hero.png.bak"
// both contain ".png", "HERO.PNG" does not.
bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// The child named `name` of an object record of the old binary tree.
BinaryJsonNode* namedChild(const BinaryJsonLoader* loader, BinaryJsonNode* node, const char* name)
{
    const int count = node->getChildCount(loader);
    BinaryJsonNode* children = node->getChildren(loader);
    // A null child array ends the search at once, whatever the count says. When several children
    // share the name, the first one is returned.
    for (int i = 0; children && i < count; ++i) {
        const char* childName = children[i].getName(loader);
        if (childName && std::string(childName) == name)
            return &children[i];
    }
    return nullptr;
}

} // namespace

const std::string ComRender::COMPONENT_NAME = "CCComRender";

engine::ObjectFactory::TInfo ComRender::__Type("ComRender",
                                               []() -> engine::Ref* { return ComRender::create(); });

ComRender::ComRender()
{
    _name = COMPONENT_NAME;
}

ComRender::ComRender(engine::Node* node, const char* comName) : _render(node)
{
    // A null name becomes an empty string, since std::string cannot be built from null. The node
    // is held by a RefPtr and so lives at least as long as this component refers to it.
    _name = comName ? comName : "";
}

ComRender::~ComRender() = default;

ComRender* ComRender::create()
{
    auto* component = new (std::nothrow) ComRender();
    return engine::autoreleaseOrDelete(component, component && component->init());
}

ComRender* ComRender::create(engine::Node* node, const char* comName)
{
    auto* component = new (std::nothrow) ComRender(node, comName);
    return engine::autoreleaseOrDelete(component, component && component->init());
}

engine::Node* ComRender::getNode()
{
    return _render;
}

void ComRender::setNode(engine::Node* node)
{
    _render = node;
}

void ComRender::onEnter()
{
    // onAdd and onEnter both come here. Whichever runs first attaches the node; the other then
    // finds a parent and does nothing, so the node is not added twice. A node that already hangs
    // elsewhere is left there.
    if (_owner && _render && !_render->getParent())
        _owner->addChild(_render);
}

void ComRender::onAdd()
{
    onEnter();
}

void ComRender::onExit()
{
    if (_owner && _render && !_render->getParent())
        _owner->removeChild(_render, true);
}

void ComRender::onRemove()
{
    onExit();
}

engine::Node* ComRender::armatureFromJson(const std::string& path)
{
    const std::string content = engine::FileUtils::getInstance()->getStringFromFile(path);
    rapidjson::Document document;
    // The size is checked before parsing, so an oversized file costs no parse. The iterative flag
    // makes the parser work without recursion, so deeply nested input does not use up the call
    // stack.
    if (content.size() <= kMaxWidgetFileBytes)
        document.Parse<rapidjson::kParseIterativeFlag>(content.c_str(), content.size());
    // The size has to be tested again: a document that was never parsed reports no parse error, so
    // HasParseError alone would let an oversized file through.
    ENGINE_FAIL_IF(content.size() > kMaxWidgetFileBytes || document.HasParseError(), nullptr,
                   "read json file[%s] error!\n", path.c_str());
    const JsonValueHelper* json = JsonValueHelper::getInstance();
    // Takes the name of the first entry of "armature_data"; further armatures in the file are not
    // created here. The pointer refers to text owned by document, which lives until the function
    // returns.
    const char* name =
        json->getStringValue(json->getSubValueAt(document, "armature_data", 0), "name", nullptr);
    if (!name)
        return nullptr;
    // The file's armature data has to be registered before create, which looks the armature up by
    // name.
    ArmatureDataManager::getInstance()->addArmatureFileInfo(path);
    return Armature::create(name);
}

engine::Node* ComRender::armatureFromBinary(const std::string& path)
{
    const engine::Data bytes = engine::FileUtils::getInstance()->getDataFromFile(path);
    // An unreadable or empty file ends here, before the loader is given a null buffer.
    if (!bytes.getBytes() || bytes.getSize() <= 0)
        return nullptr;
    BinaryJsonLoader loader;
    if (!loader.readBuffer(bytes.getBytes(), static_cast<size_t>(bytes.getSize()), path))
        return nullptr;
    BinaryJsonNode* root = loader.getRootNode();
    if (!root || root->getType(&loader) != 3)
        return nullptr;
    BinaryJsonNode* armatures = namedChild(&loader, root, "armature_data");
    // The first child is used below as the first armature, so both the count and the array are
    // checked before it is taken.
    if (!armatures || armatures->getChildCount(&loader) < 1 || !armatures->getChildren(&loader))
        return nullptr;
    BinaryJsonNode* nameRecord = namedChild(&loader, armatures->getChildren(&loader), "name");
    const char* name = nameRecord ? nameRecord->getValue(&loader) : nullptr;
    if (!name)
        return nullptr;
    const std::string armatureName = name;
    ArmatureDataManager::getInstance()->addArmatureFileInfo(path);
    return Armature::create(armatureName);
}

bool ComRender::serialize(void* record)
{
    const auto* data = static_cast<const ComponentData*>(record);
    // Needs either a JSON object or a node together with its loader. When both sources are filled
    // in, the JSON object is the one read.
    if (!data || (!data->json && !(data->node && data->loader)))
        return false;
    const JsonValueHelper* json = JsonValueHelper::getInstance();
    std::string className, componentName, file, sheet, selectedAction;
    bool hasComponentName = false, hasFile = false, hasSheet = false;
    // Matches neither branch below, so a description without a resource type makes no node and the
    // read fails.
    int resourceType = -1;
    if (data->json) {
        const rapidjson::Value& value = *data->json;
        const char* classText = json->getStringValue(value, "classname");
        if (!classText)
            return false;
        className = classText;
        if (const char* text = json->getStringValue(value, "name")) {
            componentName = text;
            hasComponentName = true;
        }
        const rapidjson::Value& fileData = json->getSubValue(value, "fileData");
        if (!json->isValid(fileData))
            return false;
        const char* fileText = json->getStringValue(fileData, "path");
        const char* sheetText = json->getStringValue(fileData, "plistFile");
        // One of the two names is enough: a single-file resource has a path, while a sprite from a
        // sheet also needs the sheet's name.
        if (!fileText && !sheetText)
            return false;
        hasFile = fileText != nullptr;
        hasSheet = sheetText != nullptr;
        file = fileText ? fileText : "";
        sheet = sheetText ? sheetText : "";
        resourceType = json->getIntValue(fileData, "resourceType", -1);
        if (const char* text = json->getStringValue(value, "selectedactionname"))
            selectedAction = text;
    } else {
        const BinaryJsonLoader* loader = data->loader;
        // Here data->node is the first of nodeCount sibling records, picked by position.
        // readComponentFile differs: it treats data->node as the parent and reads its children.
        const char* classText = componentValueAt(loader, data->node, data->nodeCount, 1);
        if (!classText)
            return false;
        className = classText;
        if (const char* text = componentValueAt(loader, data->node, data->nodeCount, 2)) {
            componentName = text;
            hasComponentName = true;
        }
        BinaryJsonNode* fileData = componentRecordAt(data->node, data->nodeCount, 4);
        const char* fileText = componentChildValue(loader, fileData, 0);
        const char* sheetText = componentChildValue(loader, fileData, 1);
        if (!fileText && !sheetText)
            return false;
        hasFile = fileText != nullptr;
        hasSheet = sheetText != nullptr;
        file = fileText ? fileText : "";
        sheet = sheetText ? sheetText : "";
        resourceType = componentInt(componentChildValue(loader, fileData, 2));
        // Optional: with nodeCount 6 the valid indexes are 0 to 5, so record 6 reads as null and
        // no action is selected.
        if (const char* text = componentValueAt(loader, data->node, data->nodeCount, 6))
            selectedAction = text;
    }
    // The name is set before the resource is made, so it stays changed even when the read fails
    // further down.
    setName(hasComponentName ? componentName : className);

    // Names from the file are refused when they lead out of the resource roots.
    std::string filePath, sheetPath;
    // Both names are checked whatever the resource type, so a sheet sprite's frame name must pass
    // as well, although only its unresolved form is used later. Empty names skip the check and
    // leave their path empty, which the file name tests below then reject.
    if ((hasFile && !file.empty() && !componentFilePath("ComRender", file, filePath)) ||
        (hasSheet && !sheet.empty() && !componentFilePath("ComRender", sheet, sheetPath)))
        return false;

    engine::Node* made = nullptr;
    bool isArmature = false;
    // Type 0 loads a resource straight from its own file. The class name picks the loader, and a
    // file whose name does not fit that class leaves made null.
    if (resourceType == 0) {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        const std::string extension = files->getFileExtension(filePath);
        if (className == "CCSprite") {
            if (contains(filePath, ".png") || contains(filePath, ".pvr.ccz"))
                made = engine::Sprite::create(filePath);
        } else if (className == "CCTMXTiledMap") {
            if (contains(filePath, ".tmx"))
                made = engine::TMXTiledMap::create(filePath);
        } else if (className == "CCParticleSystemQuad") {
            if (contains(filePath, ".plist"))
                if ((made = engine::ParticleSystemQuad::create(filePath)))
                    made->setPosition(0.0f, 0.0f);
        } else if (className == "CCArmature") {
            if (extension == ".json" || extension == ".exportjson")
                made = armatureFromJson(filePath);
            else if (extension == ".csb")
                made = armatureFromBinary(filePath);
            // Allows the cast to Armature further down: both helpers return what Armature::create
            // gives, or null, and null returns before the cast.
            isArmature = true;
        } else if (className == "GUIComponent") {
            if (extension == ".json" || extension == ".exportjson")
                made = GUIReader::getInstance()->loadWidgetFromJsonFile(filePath.c_str());
            else if (extension == ".csb")
                made = GUIReader::getInstance()->loadWidgetFromBinaryFile(filePath.c_str());
        }
    } else if (resourceType == 1 && className == "CCSprite") {
        // The image is expected beside the sheet under the same name. For "ui/hero.plist" the
        // match is at 7, so the first seven characters "ui/hero" plus ".png" give "ui/hero.png".
        // Anything after the match is dropped.
        const size_t plist = sheetPath.find(".plist");
        if (plist == std::string::npos)
            return false;
        const std::string image = sheetPath.substr(0, plist) + ".png";
        // The frames must be in the cache before the sprite is created, because the next call
        // finds its frame there by name. It takes file as written in the description, not the
        // resolved filePath.
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheetPath, image);
        made = engine::Sprite::createWithSpriteFrameName(file);
    }
    // _render has not been touched up to here, so a failed read keeps the node of an earlier one.
    if (!made)
        return false;
    // A second read replaces the node of the first instead of leaking it.
    setNode(made);
    // Other node kinds ignore a selected action; an armature without one is created but not set
    // playing.
    if (isArmature && !selectedAction.empty()) {
        auto* armature = static_cast<Armature*>(made);
        if (ArmatureAnimation* animation = armature->getAnimation())
            animation->play(selectedAction, -1, -1);
    }
    return true;
}

} // namespace studio
