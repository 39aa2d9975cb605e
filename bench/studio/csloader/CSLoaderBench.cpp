// The node-file loader on a 1,000-node scene: a root and nine groups, each of 50 sprites, 50
// widgets, 8 plain nodes and a nested scene file (its root and a leaf), every node placed, scaled,
// tagged and tinted. Loaded from a .csb buffer and from the same scene as a JSON node file, against
// building the same tree in C++ with the same calls (the extension component and the cascading
// colour the loader gives every node of a .csb file included), in the same run. Each load is checked for
// 1,000 nodes.
#include "support/BenchSupport.h"
#include "support/HeadlessView.h"

#include <string>
#include <vector>

#include "foundation/base/AutoreleasePool.h"
#include "foundation/base/Data.h"
#include "platform/FileUtils.h"
#include "scene/Sprite.h"
#include "studio/components/ComExtensionData.h"
#include "studio/readers/CSLoader.h"
#include "studio/readers/SceneFormat_generated.h"
#include "widgets/Widget.h"

namespace {

namespace csb = studio::csb;

// The same tree is described three times: csbScene writes it as a flatbuffer, jsonScene as text,
// and benchBuildInCode makes it with direct calls. All three take their numbers from placeOf,
// which keeps the work comparable. Both scenes are built once and kept in statics, so only loading
// is timed. Each iteration runs in its own autorelease pool, and countNodes checks the result
// against kSceneNodes. The cases are registered before main, which opens the view, sets the search
// path and does one untimed load.
constexpr int kGroups = 9;
constexpr int kSprites = 50;
constexpr int kWidgets = 50;
constexpr int kNodes = 8;
// The root, and per group the group, its children and the nested file's two nodes.
constexpr int kSceneNodes = 1 + kGroups * (1 + kSprites + kWidgets + kNodes + 2);
// 1 + 9 * (1 + 50 + 50 + 8 + 2) = 1 + 9 * 111 = 1,000. Changing one of the counts stops the build
// here, since the case names and messages also say 1,000.
static_assert(kSceneNodes == 1000, "the scene has 1,000 nodes");
// Found through the search path set in main. It has to hold a root and one leaf, because the node
// count includes both.
const char* const kNestedFile = "studio/nested.csb";

// What differs from node to node. Only the red channel varies; green and blue stay at 255 in the
// .csb and C++ versions.
struct Place {
    float x, y, scale;
    int tag;
    uint8_t red;
};

Place placeOf(int group, int index)
{
    // Group 2, index 5 gives x 15, y 40, scale 1 + 1 * 0.25 = 1.25, tag 2005 and red 105. The
    // largest index, 49, gives red 149, well within a byte. Tags are not unique: sprite 5 and
    // widget 5 of a group share one.
    return Place{static_cast<float>(index * 3), static_cast<float>(group * 20), 1.0f + (index % 4) * 0.25f,
                 group * 1000 + index, static_cast<uint8_t>(100 + index)};
}

int countNodes(engine::Node* node)
{
    // Counts the node itself and then everything below it. The node must not be null, so callers
    // test the loaded root first.
    int count = 1;
    for (engine::Node* child : node->getChildren())
        count += countNodes(child);
    return count;
}

// ---- [The scene as a .csb buffer] ---------------------------------------------------------------

flatbuffers::Offset<csb::WidgetOptions> csbOptions(flatbuffers::FlatBufferBuilder& b, const std::string& name,
                                                   const Place& place, bool widget)
{
    auto edge = b.CreateString("");
    auto layout = csb::CreateLayoutComponentOptions(b, false, false, 0, 0, false, false, 0, 0, false, false,
                                                    edge, b.CreateString(""));
    const csb::RotationSkew skew(0, 0);
    const csb::Position position(place.x, place.y);
    const csb::Scale scale(place.scale, place.scale);
    const csb::AnchorPoint anchor(0.5f, 0.5f);
    // Alpha comes first in this struct, so place.red lands in the red channel, as it does in
    // placed().
    const csb::Color color(255, place.red, 255, 255);
    // Only widgets carry a size, the same 20 x 10 that benchBuildInCode sets by hand.
    const csb::FlatSize size(widget ? 20.0f : 0.0f, widget ? 10.0f : 0.0f);
    // place.tag goes in twice, as tag and as action tag, matching placed(). An offset of 0 leaves
    // a field out, so the last two strings are written for widgets only.
    return csb::CreateWidgetOptions(b, b.CreateString(name), place.tag, &skew, 0, true, 255, place.tag,
                                    &position, &scale, &anchor, &color, &size, false, false, false, false,
                                    b.CreateString(""), b.CreateString(""), widget ? b.CreateString("") : 0,
                                    widget ? b.CreateString("") : 0, layout);
}

// Wraps finished options and finished children into a tree node. Without children an empty vector
// is still written, not a missing field.
flatbuffers::Offset<csb::NodeTree>
csbNode(flatbuffers::FlatBufferBuilder& b, const char* className, flatbuffers::Offset<void> options,
        const std::vector<flatbuffers::Offset<csb::NodeTree>>& children = {})
{
    auto name = b.CreateString(className);
    auto childVector = b.CreateVector(children);
    // The options may be of different table types, so only the offset number is kept; className is
    // what tells them apart.
    auto data = csb::CreateOptions(b, flatbuffers::Offset<csb::OptionsData>(options.o));
    return csb::CreateNodeTree(b, name, childVector, data, b.CreateString(""));
}

const engine::Data& csbScene()
{
    // Built on the first call, which main makes before timing starts, and kept until the program
    // ends, so callers may hold the reference.
    static const engine::Data scene = [] {
        flatbuffers::FlatBufferBuilder b;
        std::vector<flatbuffers::Offset<csb::NodeTree>> groups;
        for (int g = 0; g < kGroups; ++g) {
            std::vector<flatbuffers::Offset<csb::NodeTree>> children;
            for (int i = 0; i < kSprites; ++i) {
                auto common = csbOptions(b, "sprite", placeOf(g, i), false);
                auto image = csb::CreateResourceData(b, b.CreateString(""), b.CreateString(""), 0);
                const csb::BlendFunc blend(1, 771);
                children.push_back(
                    csbNode(b, "Sprite", csb::CreateSpriteOptions(b, common, image, &blend).Union()));
            }
            for (int i = 0; i < kWidgets; ++i)
                children.push_back(
                    csbNode(b, "Widget", csbOptions(b, "widget", placeOf(g, i), true).Union()));
            for (int i = 0; i < kNodes; ++i)
                children.push_back(csbNode(b, "Node", csbOptions(b, "node", placeOf(g, i), false).Union()));
            // Holds just the path of the nested file. The loader has to open and build that file
            // itself, so each load of the scene includes nine nested loads.
            auto nested = csb::CreateProjectNodeOptions(b, csbOptions(b, "nested", placeOf(g, 0), false),
                                                        b.CreateString(kNestedFile), 1.0f);
            children.push_back(csbNode(b, "ProjectNode", nested.Union()));
            // The group can be written only now, because its vector needs the offsets of all its
            // children; the root follows the groups for the same reason.
            groups.push_back(
                csbNode(b, "Node", csbOptions(b, "group", placeOf(g, 0), false).Union(), children));
        }
        auto root = csbNode(b, "Node", csbOptions(b, "root", placeOf(0, 0), false).Union(), groups);
        b.Finish(csb::CreateCsbRoot(b, b.CreateString("3.10.0.0"), 0, 0, root));
        engine::Data bytes;
        // The buffer belongs to the builder, which is destroyed when the lambda returns, so the
        // bytes are copied out.
        bytes.copy(b.GetBufferPointer(), static_cast<int>(b.GetSize()));
        return bytes;
    }();
    return scene;
}

// ---- [The scene as a JSON node file] ------------------------------------------------------------

std::string jsonOptions(const std::string& className, const Place& place, bool widget)
{
    // The object is left open on purpose of its use: jsonNode adds the closing brace, and more
    // fields can be appended until then.
    std::string options =
        "{\"visible\":true,\"x\":" + std::to_string(place.x) + ",\"y\":" + std::to_string(place.y) +
        ",\"scaleX\":" + std::to_string(place.scale) + ",\"scaleY\":" + std::to_string(place.scale) +
        ",\"tag\":" + std::to_string(place.tag) + ",\"actionTag\":" + std::to_string(place.tag) +
        ",\"colorR\":" + std::to_string(place.red);
    // Widgets repeat their class name inside the options and turn ignoreSize off along with their
    // 20 x 10 size.
    if (widget)
        options += ",\"classname\":\"" + className + "\",\"ignoreSize\":false,\"width\":20,\"height\":10";
    return options;
}

std::string jsonNode(const std::string& className, const std::string& options,
                     const std::string& children = "")
{
    // Closes the options object. Options of {"tag":1 for a Node without children give
    // {"classname":"Node","options":{"tag":1},"children":[]}. A list of children must come already
    // separated by commas, with none at the end.
    return "{\"classname\":\"" + className + "\",\"options\":" + options + "},\"children\":[" + children +
           "]}";
}

const std::string& jsonScene()
{
    static const std::string scene = [] {
        std::string groups;
        for (int g = 0; g < kGroups; ++g) {
            std::string children;
            // Each sprite, widget and plain node is followed by a comma, which is valid only
            // because the nested file's node comes last and has none.
            for (int i = 0; i < kSprites; ++i)
                children += jsonNode("Sprite", jsonOptions("Sprite", placeOf(g, i), false)) + ",";
            for (int i = 0; i < kWidgets; ++i)
                children += jsonNode("Widget", jsonOptions("Widget", placeOf(g, i), true)) + ",";
            for (int i = 0; i < kNodes; ++i)
                children += jsonNode("Node", jsonOptions("Node", placeOf(g, i), false)) + ",";
            std::string nested = jsonOptions("SubGraph", placeOf(g, 0), false);
            // Position 1 is just behind the opening brace, so the new field with its comma goes in
            // front of "visible".
            nested.insert(1, std::string("\"fileName\":\"") + kNestedFile + "\",");
            children += jsonNode("SubGraph", nested);
            // Groups take their comma in front instead, and the first one has none.
            groups += (g ? "," : "") + jsonNode("Node", jsonOptions("Node", placeOf(g, 0), false), children);
        }
        return "{\"engineVersion\":\"3.x\",\"nodeTree\":" +
               jsonNode("Node", jsonOptions("Node", placeOf(0, 0), false), groups) + "}";
    }();
    return scene;
}

// ---- [The cases] --------------------------------------------------------------------------------

template <typename NodeType> NodeType* placed(NodeType* node, const Place& place)
{
    node->setPosition(engine::Vec2(place.x, place.y));
    node->setScaleX(place.scale);
    node->setScaleY(place.scale);
    node->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    node->setTag(place.tag);
    node->setColor(engine::Color3B(place.red, 255, 255));
    // The loader's nodes pass their colour and opacity on to their children.
    node->setCascadeColorEnabled(true);
    node->setCascadeOpacityEnabled(true);
    // Part of the cost being compared: each node gets a component of its own to hold the action
    // tag.
    studio::ComExtensionData* data = studio::ComExtensionData::create();
    data->setActionTag(place.tag);
    node->addComponent(data);
    // Returned as its own type, so benchBuildInCode can still call setContentSize on a widget.
    return node;
}

void benchBuildInCode(benchmark::State& state)
{
    for (auto _ : state) {
        // The pool ends with the iteration and lets go of the tree, so freeing the nodes is part
        // of the measured time, here and in both loading cases.
        engine::AutoreleasePool pool("build");
        engine::Node* root = placed(engine::Node::create(), placeOf(0, 0));
        for (int g = 0; g < kGroups; ++g) {
            engine::Node* group = placed(engine::Node::create(), placeOf(g, 0));
            for (int i = 0; i < kSprites; ++i)
                group->addChild(placed(engine::Sprite::create(), placeOf(g, i)));
            for (int i = 0; i < kWidgets; ++i) {
                engine::ui::Widget* widget = placed(engine::ui::Widget::create(), placeOf(g, i));
                widget->setContentSize(engine::Size(20, 10));
                group->addChild(widget);
            }
            for (int i = 0; i < kNodes; ++i)
                group->addChild(placed(engine::Node::create(), placeOf(g, i)));
            // Takes the place of the nested file: one node for its root and one for its leaf.
            engine::Node* nested = placed(engine::Node::create(), placeOf(g, 0));
            nested->addChild(placed(engine::Node::create(), placeOf(g, 1)));
            group->addChild(nested);
            root->addChild(group);
        }
        // The walk over the tree is timed too, but all three cases make it, so it does not favour
        // one of them.
        if (countNodes(root) != kSceneNodes)
            state.SkipWithError("the tree built in C++ is not 1,000 nodes");
        benchmark::DoNotOptimize(root);
    }
}

// Stops the actions on a node and on everything below it, so that none started by the load goes on
// after its iteration.
void stopTimelines(engine::Node* node)
{
    node->stopAllActions();
    for (engine::Node* child : node->getChildren())
        stopTimelines(child);
}

void benchLoadCsb(benchmark::State& state)
{
    // Fetched before the loop, so building the scene cannot fall into the timed part.
    const engine::Data& scene = csbScene();
    for (auto _ : state) {
        engine::AutoreleasePool pool("csb");
        engine::Node* root = engine::CSLoader::createNode(scene);
        // The null test has to come first, as countNodes reads the children of the node it is
        // given.
        if (!root || countNodes(root) != kSceneNodes)
            state.SkipWithError("the .csb scene did not load into 1,000 nodes");
        else
            stopTimelines(root);
        benchmark::DoNotOptimize(root);
    }
}

void benchLoadJson(benchmark::State& state)
{
    const std::string& scene = jsonScene();
    for (auto _ : state) {
        engine::AutoreleasePool pool("json");
        engine::Node* root = engine::CSLoader::getInstance()->loadNodeWithContent(scene, "bench.json");
        if (!root || countNodes(root) != kSceneNodes)
            state.SkipWithError("the JSON scene did not load into 1,000 nodes");
        benchmark::DoNotOptimize(root);
    }
}

// Initialising this constant registers the cases and comparisons before main starts; its value is
// not used. The names in compare must repeat the registered ones, with /1000 included.
[[maybe_unused]] const bool kRegistered = [] {
    benchmark::RegisterBenchmark("build-in-code/1000", benchBuildInCode)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("load-csb/1000", benchLoadCsb)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("load-json/1000", benchLoadJson)->Unit(benchmark::kMillisecond);
    bench::compare("csloader", "load-csb/1000", "build-in-code/1000", "ms");
    bench::compare("csloader", "load-json/1000", "build-in-code/1000", "ms");
    return true;
}();

} // namespace

int main(int argc, char** argv)
{
    // The view comes first, before the untimed load below makes the first sprites.
    bench::openHeadlessView(480, 320);
    engine::FileUtils::getInstance()->setSearchPaths({ENGINE_BENCH_FIXTURES});
    // The readers and the nested file's first read are made before anything is timed.
    engine::CSLoader::createNode(csbScene());
    // Drops the tree of the untimed load, so its release does not fall into the first timed case.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    return bench::runAndReport(argc, argv);
}
