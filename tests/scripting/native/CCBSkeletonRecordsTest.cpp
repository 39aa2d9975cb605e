// The native side of the .ccbi reader's and the skeleton nodes' script support: how the script
// layer resolves a document's selectors into calls of its owner's functions, and how records of
// the skeletal runtime become plain objects, over small hand-made records (a mixing pair of track
// entries linked both ways, definitions with and without parents, strings and timelines).
#include <functional>
#include <string>

#include "ScriptNativeFixture.h"
#include "scripting/js-bindings/manual/builder/js_bindings_ccbreader.h"
#include "scripting/js-bindings/manual/js_manual_conversions.h"
#include "scripting/js-bindings/manual/skeleton/jsb_engine_skeleton_manual.h"

namespace {

using scriptnative::ScriptRuntimeTest;

// Builds C records by hand, passes them through the converters and compares the JSON of the
// resulting script objects with literal text. A callback proxy is tested beside them: selectors
// are resolved, handlers are called through member pointers, and the calls are read back from a
// script array. Values reach the text through `json`, which roots a bare value and hands it to
// `stringify`, so a converter's result has to go straight into it with no script work in between.
// The records are plain locals linked by pointers and must outlive the conversion that walks them.
class ScriptSupportRecordsTest : public ScriptRuntimeTest {
protected:
    // JSON of a converted value (a record object) through the script's own JSON.stringify, so that
    // undefined properties are left out and null ones shown.
    std::string json(const JS::Value& value)
    {
        JS::RootedValue rooted(cx(), value);
        return stringify(rooted);
    }

private:
    // Compiles a one-line function, calls it with the value as its single argument and reads the
    // string it returns. JSON.stringify gives undefined for an undefined value; that is no string,
    // so the read fails an expectation and the text stays empty.
    std::string stringify(JS::HandleValue value)
    {
        JS::RootedValue out(cx());
        JS::RootedObject g(cx(), global());
        // The argument sits in a rooted array before the eval below runs, since that eval
        // allocates and may move the object.
        JS::RootedValueArray<1> argv(cx());
        argv[0].set(value);
        JS::RootedValue fn(cx());
        EXPECT_TRUE(eval("(function (v) { return JSON.stringify(v); })", &fn));
        EXPECT_TRUE(JS_CallFunctionValue(cx(), g, fn, argv, &out));
        std::string text;
        EXPECT_TRUE(jsval_to_std_string(cx(), out, &text));
        return text;
    }
};

// ---- [Script layer] -----------------------------------------------------------------------------

TEST_F(ScriptSupportRecordsTest, SelectorsLoseTheirColonsAndTheLastResolutionNamesEveryHandler)
{
    // A colon is dropped wherever it stands: `on:Tap:now` becomes `onTapnow`, and a lone colon
    // leaves an empty name.
    const struct {
        const char* selector;
        const char* name;
    } cases[] = {{"onTap:", "onTap"}, {"on:Tap:now", "onTapnow"}, {"plain", "plain"}, {":", ""}};
    auto* proxy = new CCBScriptCallbackProxy();
    for (const auto& c : cases) {
        EXPECT_NE(proxy->resolveMenuItemSelector(nullptr, c.selector), nullptr);
        EXPECT_EQ(proxy->getCallbackName(), c.name) << c.selector;
    }

    JS::RootedValue owner(cx());
    // Each function logs its own name and the number of arguments it got, so the list tells which
    // one ran as well as how it was called.
    ASSERT_TRUE(eval("({calls: [], first: function () { this.calls.push('first:' + arguments.length); },"
                     " second: function () { this.calls.push('second:' + arguments.length); }})",
                     &owner));
    proxy->setOwner(owner);
    // The proxy keeps one callback name. `first` is stored here and replaced by `second` on the
    // next line, so the menu handler ends up calling `second` too.
    engine::SEL_MenuHandler menu = proxy->resolveMenuItemSelector(nullptr, "first:");
    engine::extension::Control::ActionHandler control = proxy->resolveControlSelector(nullptr, "second:");
    // Moves heap objects between setting the owner and using it, so the calls below work only if
    // the proxy's reference to the owner is traced and updated.
    forceCompaction();
    (proxy->*menu)(proxy);
    (proxy->*control)(proxy, engine::extension::Control::EventType::TOUCH_DOWN);
    JS::RootedObject ownerObject(cx(), &proxy->getOwner().toObject());
    JS::RootedValue list(cx());
    ASSERT_TRUE(JS_GetProperty(cx(), ownerObject, "calls", &list));
    EXPECT_EQ(json(list), "[\"second:0\",\"second:0\"]")
        << "both handlers call the function last resolved, with the owner as this and no arguments";

    CCBScriptCallbackProxy* copy = proxy->copyWithOwner();
    EXPECT_EQ(copy->getCallbackName(), "");
    // Compares object identity, not content: the copy has to refer to the very same owner object.
    EXPECT_TRUE(copy->getOwner().isObject() && &copy->getOwner().toObject() == ownerObject.get())
        << "the copy keeps the owner";
    copy->release();

    auto* bare = new CCBScriptCallbackProxy();
    // Resolving yields a callable handler even with no owner set; the owner matters only once the
    // handler runs.
    engine::SEL_MenuHandler none = bare->resolveMenuItemSelector(nullptr, "first");
    (bare->*none)(bare);
    EXPECT_EQ(takeException(), "") << "without an owner a handler does nothing";
    EXPECT_TRUE(bare->assignMemberVariable(nullptr, "x", nullptr)) << "every member is taken";
    EXPECT_EQ(bare->onResolveCallFuncSelector(nullptr, "x"), nullptr);
    EXPECT_FALSE(bare->onAssignCustomProperty(nullptr, "x", engine::Value(1)));
    bare->release();
    proxy->release();
}

// ---- [Skeleton records] -------------------------------------------------------------------------

TEST_F(ScriptSupportRecordsTest, TrackEntriesMixingIntoEachOtherAreCutWhereTheChainTurnsBack)
{
    spAnimation walk = {const_cast<char*>("walk"), 2, 0, nullptr};
    spAnimation idle = {const_cast<char*>("idle"), 1, 0, nullptr};
    spTrackEntry outgoing = {};
    spTrackEntry incoming = {};
    outgoing.animation = &walk;
    incoming.animation = &idle;
    outgoing.next = &incoming;
    incoming.previous = &outgoing;
    incoming.mixDuration = 0.5f;
    // The walk goes from `incoming` through `previous` to `outgoing`, whose `next` leads back to
    // `incoming`, still being converted, so that link is cut. Null links are left out as well:
    // `incoming` shows no `next` and `outgoing` no `previous`.
    EXPECT_EQ(
        json(spTrackEntry_to_jsval(cx(), &incoming)),
        "{\"delay\":0,\"time\":0,\"lastTime\":0,\"endTime\":0,\"timeScale\":0,\"mixTime\":0,"
        "\"mixDuration\":0.5,\"animation\":{\"duration\":1,\"timelineCount\":0,\"name\":\"idle\"},"
        "\"previous\":{\"delay\":0,\"time\":0,\"lastTime\":0,\"endTime\":0,\"timeScale\":0,\"mixTime\":0,"
        "\"mixDuration\":0,\"animation\":{\"duration\":2,\"timelineCount\":0,\"name\":\"walk\"}}}")
        << "the outgoing entry's link back to the incoming one is left undefined";
    EXPECT_NE(json(spTrackEntry_to_jsval(cx(), &outgoing)).find("\"next\":{"), std::string::npos)
        << "from the other end the chain runs forward";
    outgoing.next = &outgoing;
    EXPECT_EQ(json(spTrackEntry_to_jsval(cx(), &outgoing)).find("\"next\""), std::string::npos)
        << "an entry linking to itself";
    EXPECT_EQ(json(spTrackEntry_to_jsval(cx(), nullptr)), "null");
}

TEST_F(ScriptSupportRecordsTest, RecordsCopyTheirValuesWithNullStringsAndRootsWithoutParents)
{
    spBoneData rootData = {const_cast<char*>("root"), nullptr, 0, 0, 0, 0, 1, 1, 0, 0, 1, 1};
    spBoneData worldData = {const_cast<char*>("world"), nullptr, 0, 0, 0, 0, 1, 1, 0, 0, 1, 1};
    // The root definition is given a parent, yet the expected text has no `world` and no parent
    // key below `root`. The root bone gets a parent further down for the same check on poses.
    rootData.parent = &worldData;
    spBoneData armData = {const_cast<char*>("arm"), &rootData, 5, 1, 2, 30, 1, 1, 0, 0, 1, 0};
    spBone root = {};
    root.data = &rootData;
    spBone parentOfRoot = {};
    parentOfRoot.data = &worldData;
    root.parent = &parentOfRoot;
    spBone arm = {};
    arm.data = &armData;
    arm.parent = &root;
    arm.worldX = 7;

    spEventData stepData = {const_cast<char*>("step"), 1, 0.5f, nullptr};
    // The event's own 3 and 0.25 differ from its definition's 1 and 0.5, so a converter that mixed
    // up the two records would show.
    spEvent step = {&stepData, 3, 0.25f, nullptr};

    spSlotData bareSlot = {const_cast<char*>("hand"), &armData, nullptr, 1, 1, 1, 1, 2};
    spSlot slot = {};
    slot.data = &bareSlot;
    slot.bone = &arm;

    spTimeline rotate = {1, nullptr}, translate = {2, nullptr}, scale = {3, nullptr};
    // The translate timeline, type 2, stands first, and the expected text holds just `{"type":2}`:
    // a single object for the first timeline, although the count says 3.
    spTimeline* timelines[] = {&translate, &rotate, &scale};
    spAnimation three = {const_cast<char*>("three"), 1, 3, timelines};

    // Each value is made right before it is read: an unrooted value may move in a collection.
    JSContext* context = cx();
    // A case with a null `expected` isn't compared as a whole; the loop looks for three fragments
    // in its text instead.
    const struct {
        const char* what;
        std::function<JS::Value()> make;
        const char* expected;
    } cases[] = {
        {"a bone below the root", [&] { return spBone_to_jsval(context, &arm); },
         "{\"data\":{\"name\":\"arm\",\"parent\":{\"name\":\"root\",\"length\":0,\"x\":0,\"y\":0,"
         "\"rotation\":0,"
         "\"scaleX\":1,\"scaleY\":1,\"inheritScale\":1,\"inheritRotation\":1},\"length\":5,\"x\":1,\"y\":2,"
         "\"rotation\":30,\"scaleX\":1,\"scaleY\":1,\"inheritScale\":1,\"inheritRotation\":0},"
         "\"parent\":{\"data\":{\"name\":\"root\",\"length\":0,\"x\":0,\"y\":0,\"rotation\":0,\"scaleX\":1,"
         "\"scaleY\":1,\"inheritScale\":1,\"inheritRotation\":1},\"x\":0,\"y\":0,\"rotation\":0,\"scaleX\":0,"
         "\"scaleY\":0,\"m00\":0,\"m01\":0,\"worldX\":0,\"m10\":0,\"m11\":0,\"worldY\":0,\"worldRotation\":0,"
         "\"worldScaleX\":0,\"worldScaleY\":0},\"x\":0,\"y\":0,\"rotation\":0,\"scaleX\":0,\"scaleY\":0,"
         "\"m00\":0,\"m01\":0,\"worldX\":7,\"m10\":0,\"m11\":0,\"worldY\":0,\"worldRotation\":0,"
         "\"worldScaleX\":0,\"worldScaleY\":0}"},
        {"an event without strings", [&] { return spEvent_to_jsval(context, &step); },
         "{\"data\":{\"name\":\"step\",\"intValue\":1,\"floatValue\":0.5,\"stringValue\":null},\"intValue\":"
         "3,"
         "\"floatValue\":0.25,\"stringValue\":null}"},
        {"a slot showing nothing, without a setup attachment",
         [&] { return spSlot_to_jsval(context, &slot); }, nullptr},
        {"an animation of three timelines", [&] { return spAnimation_to_jsval(context, &three); },
         "{\"duration\":1,\"timelineCount\":3,\"name\":\"three\",\"timelines\":{\"type\":2}}"},
    };
    for (const auto& c : cases) {
        const std::string text = json(c.make());
        if (c.expected) {
            EXPECT_EQ(text, c.expected) << c.what;
        } else {
            EXPECT_NE(text.find("\"attachment\":null"), std::string::npos) << c.what << ": " << text;
            EXPECT_NE(text.find("\"attachmentName\":null"), std::string::npos) << c.what << ": " << text;
            EXPECT_NE(text.find("\"blendMode\":2"), std::string::npos) << c.what << ": " << text;
        }
    }
}

} // namespace
