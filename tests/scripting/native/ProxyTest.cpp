// Proxies, the type registry, the container conversions, the handle records and the script-side
// references, seen from native code.
//
// Sections: [Records] [Conversions] [Handles and namespaces] [References] [Roots and collections]
// [Census and holders]
#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ScriptNativeFixture.h"
#include "ScriptTestBindings.h"
#include "TestSupport.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/base/LegacyArray.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "scripting/js-bindings/manual/js_manual_conversions.h"
#include "scripting/js-bindings/manual/jsb_census.h"
#include "scripting/js-bindings/manual/jsb_context.h"
#include "scripting/js-bindings/manual/jsb_object_registry.h"
#include "scripting/js-bindings/manual/jsb_proxy.h"
#include "scripting/js-bindings/manual/jsb_templates.h"

namespace {

using scriptnative::ScriptRuntimeTest;

// A node class no script class is registered for.
class UnregisteredNode : public engine::Node {
public:
    static UnregisteredNode* create()
    {
        auto* node = new (std::nothrow) UnregisteredNode();
        if (node && node->init()) {
            node->autorelease();
            return node;
        }
        delete node;
        return nullptr;
    }
};

// A native type without virtual functions and without Ref.
struct PlainRecord {
    int value = 0;
};

class ProxyTest : public ScriptRuntimeTest {
protected:
    JSObject* objectOf(engine::Ref* ref) { return js_get_or_create_jsobject<engine::Ref>(cx(), ref); }

    // How many times the script side was asked to register / unregister a reference since
    // startRefCounting.
    void startRefCounting()
    {
        JS::RootedValue ignored(cx());
        eval("var refCalls = {add: 0, remove: 0, added: []};"
             "if (!jsb.__realRegister) { jsb.__realRegister = jsb.registerNativeRef;"
             "  jsb.__realUnregister = jsb.unregisterNativeRef; }"
             "jsb.registerNativeRef = function (o, t) { refCalls.add++; refCalls.added.push([o, t]);"
             "  jsb.__realRegister(o, t); };"
             "jsb.unregisterNativeRef = function (o, t) { refCalls.remove++; jsb.__realUnregister(o, t); };",
             &ignored);
    }
    std::pair<int, int> refCalls()
    {
        JS::RootedValue add(cx()), remove(cx());
        eval("refCalls.add", &add);
        eval("refCalls.remove", &remove);
        return {add.toInt32(), remove.toInt32()};
    }
    void stopRefCounting()
    {
        JS::RootedValue ignored(cx());
        eval("jsb.registerNativeRef = jsb.__realRegister; jsb.unregisterNativeRef = jsb.__realUnregister;",
             &ignored);
    }
};

// ---- [Records] ----------------------------------------------------------------------------------

TEST_F(ProxyTest, RegisteringATypeTwiceChangesNothing)
{
    js_type_class_t* record = jsb_find_type_class(typeid(engine::Node).name());
    ASSERT_NE(record, nullptr);
    JSClass* before = record->jsclass;
    JS::RootedObject proto(cx(), JS_NewPlainObject(cx()));
    JSClass* another = jsb_alloc_bound_class("Another");
    EXPECT_EQ(jsb_register_class<engine::Node>(cx(), another, proto, nullptr), nullptr);
    EXPECT_EQ(jsb_find_type_class("N6engine4NodeE"), record);
    EXPECT_EQ(record->jsclass, before);
    // The second record is the registry's too: the cleanup frees it (LeakSanitizer checks).
}

TEST_F(ProxyTest, ObjectsGetTheClassOfTheirExactTypeElseOfTheDeclaredOne)
{
    auto* scene = engine::Scene::create();
    JS::RootedObject sceneObj(cx(), js_get_or_create_jsobject<engine::Node>(cx(), scene));
    ASSERT_TRUE(sceneObj);
    EXPECT_STREQ(JS::GetClass(sceneObj)->name, "Scene") << "a Scene handed over as a Node";
    EXPECT_EQ(js_get_or_create_jsobject<engine::Ref>(cx(), scene), sceneObj.get())
        << "the same object for any T";

    auto* unregistered = UnregisteredNode::create();
    JS::RootedObject nodeObj(cx(), js_get_or_create_jsobject<engine::Node>(cx(), unregistered));
    ASSERT_TRUE(nodeObj);
    EXPECT_STREQ(JS::GetClass(nodeObj)->name, "Node") << "the declared type, not an ancestor";
    EXPECT_EQ(js_get_or_create_jsobject<engine::Ref>(cx(), engine::__Array::create()), nullptr)
        << "neither type registered: no object";

    PlainRecord plain;
    EXPECT_EQ(js_get_or_create_jsobject(cx(), &plain), nullptr);
}

TEST_F(ProxyTest, BindingReplacesOlderRecordsOfTheObjectAndOfTheNative)
{
    auto* first = new scripttest::TestObject(1);
    auto* second = new scripttest::TestObject(2);
    JS::RootedObject a(cx(), JS_NewPlainObject(cx()));
    JS::RootedObject b(cx(), JS_NewPlainObject(cx()));
    ASSERT_NE(jsb_new_proxy(first, a), nullptr);
    ASSERT_NE(jsb_new_proxy(second, a), nullptr);
    EXPECT_EQ(jsb_get_native<scripttest::TestObject>(a.get()), second);
    EXPECT_EQ(jsb_get_native_proxy(first), nullptr);
    ASSERT_NE(jsb_new_proxy(second, b), nullptr);
    EXPECT_EQ(jsb_get_js_proxy(a), nullptr) << "a no longer claims a native object that b now stands for";
    EXPECT_EQ(jsb_get_native<scripttest::TestObject>(b.get()), second);
    EXPECT_EQ(jsb_new_proxy(static_cast<scripttest::TestObject*>(nullptr), b), nullptr);

    core()->removeScriptObjectByObject(second);
    EXPECT_EQ(jsb_get_native_proxy(second), nullptr);
    EXPECT_EQ(jsb_get_js_proxy(b), nullptr);
    first->release();
    second->release();
}

// What a constructor binds, a new native to a new object of its bound class, skips the look-ups
// for older records; where the native or the object has one after all, or the object is of no
// bound class, the binding is still the general one. Whichever way it went: one rooted record of
// the type given, found from both sides, older holders left without one, and all of it gone with
// the native.
TEST_F(ProxyTest, BindingANewNativeToANewObjectLeavesOneRootedRecord)
{
    enum class Before { nothing, nativeBound, objectBound, plainObject };
    const struct {
        const char* what;
        Before before;
    } cases[] = {
        {"both new", Before::nothing},
        {"the native already stands for another object", Before::nativeBound},
        {"the object already stands for another native", Before::objectBound},
        {"an object of no bound class", Before::plainObject},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* native = new scripttest::TestObject(11);
        auto* other = new scripttest::TestObject(12);
        js_type_class_t* typeClass = jsb_get_type_class(native);
        ASSERT_NE(typeClass, nullptr);
        JS::RootedObject jsobj(cx(), c.before == Before::plainObject
                                         ? JS_NewPlainObject(cx())
                                         : jsb_new_bound_class_object(cx(), typeClass));
        ASSERT_TRUE(jsobj);
        JS::RootedObject older(cx());
        if (c.before == Before::nativeBound) {
            older = objectOf(native);
            ASSERT_TRUE(older);
        } else if (c.before == Before::objectBound) {
            ASSERT_NE(jsb_new_proxy(other, jsobj), nullptr);
        }
        const size_t before = ScriptingCore::proxyCount();
        // A type the native is not of exactly, as a constructor's subclass gives its class's.
        js_proxy_t* proxy = jsb_bind_new_ref(native, &typeid(engine::Ref), jsobj);
        ASSERT_NE(proxy, nullptr);
        EXPECT_TRUE(proxy->rooted);
        EXPECT_EQ(proxy->type, &typeid(engine::Ref));
        EXPECT_EQ(proxy->obj, jsobj.get());
        EXPECT_EQ(jsb_get_js_proxy(jsobj), proxy);
        EXPECT_EQ(jsb_get_native_proxy(native), proxy);
        EXPECT_EQ(jsb_get_native<scripttest::TestObject>(jsobj.get()), native);
        EXPECT_EQ(jsb_get_native_proxy(other), nullptr);
        if (older) {
            EXPECT_EQ(jsb_get_js_proxy(older), nullptr) << "the older object no longer claims the native";
        }
        const size_t added = c.before == Before::nothing || c.before == Before::plainObject ? 1 : 0;
        EXPECT_EQ(ScriptingCore::proxyCount(), before + added);

        native->release();
        EXPECT_EQ(jsb_get_js_proxy(jsobj), nullptr);
        EXPECT_EQ(ScriptingCore::proxyCount(), before + added - 1);
        other->release();
    }
    auto* native = new scripttest::TestObject(13);
    JS::RootedObject jsobj(cx(), jsb_new_bound_class_object(cx(), jsb_get_type_class(native)));
    EXPECT_EQ(jsb_bind_new_ref(nullptr, &typeid(engine::Ref), jsobj), nullptr);
    EXPECT_EQ(jsb_bind_new_ref(native, &typeid(engine::Ref), nullptr), nullptr);
    EXPECT_EQ(jsb_get_js_proxy(jsobj), nullptr);
    EXPECT_EQ(jsb_get_native_proxy(native), nullptr);
    native->release();
}

// A native whose record went leaves its entry in the native map for the next record of that
// address; the entries left are cleared out once they far outnumber the records. Through rounds
// that drop most records (past the clearing), keep a few and bind dropped natives again, every
// native answers with its own record or none.
TEST_F(ProxyTest, NativesWhoseRecordsWentAnswerNoneUntilBoundAgain)
{
    constexpr int kNatives = 24000;
    std::vector<PlainRecord> natives(kNatives);
    JS::RootedValueVector objects(cx());
    ASSERT_TRUE(objects.resize(kNatives));
    std::vector<js_proxy_t*> records(kNatives, nullptr);
    const size_t before = jsb_proxy_count();
    auto bind = [&](int i) {
        JS::RootedObject obj(cx(), JS_NewPlainObject(cx()));
        objects[i].setObject(*obj);
        records[i] = jsb_new_proxy(&natives[i], obj);
        return records[i] != nullptr;
    };
    auto drop = [&](int i) {
        jsb_remove_proxy(records[i]);
        records[i] = nullptr;
    };
    auto check = [&](const char* step) {
        int wrong = 0;
        for (int i = 0; i < kNatives; ++i)
            wrong += jsb_get_native_proxy(&natives[i]) != records[i];
        EXPECT_EQ(wrong, 0) << step;
    };
    for (int i = 0; i < kNatives; ++i)
        ASSERT_TRUE(bind(i));
    check("all bound");
    // Every third kept: the entries left pass both the records' count and the clearing's floor.
    for (int i = 0; i < kNatives; ++i) {
        if (i % 3 != 1)
            drop(i);
    }
    check("two of three dropped");
    for (int i = 0; i < kNatives; i += 6)
        ASSERT_TRUE(bind(i));
    check("some dropped bound again");
    // A native bound to another object replaces its record.
    ASSERT_TRUE(bind(1));
    check("a kept native bound again");
    for (int i = 0; i < kNatives; ++i) {
        if (records[i])
            drop(i);
    }
    check("all dropped");
    EXPECT_EQ(jsb_proxy_count(), before);
    ASSERT_TRUE(bind(7));
    check("one bound after all went");
    drop(7);
}

// A Ref holds its own record (hasScriptObject answers whether it has one), and the engine skips
// its calls into the runtime for an object without it. After every way a record is made, moved to
// another native or script object, or dropped, each native holds the record that is its script
// object's too, or none where the step must leave none, and no Ref's record is in the native map;
// the hooks reach the script object of a native that has one.
TEST_F(ProxyTest, ANativesRecordFollowsItWhereverTheRecordGoes)
{
    auto* first = new scripttest::TestObject(1);
    auto* second = new scripttest::TestObject(2);
    JS::RootedObject a(cx(), JS_NewPlainObject(cx()));
    JS::RootedObject b(cx(), JS_NewPlainObject(cx()));
    const struct {
        const char* what;
        std::function<void()> run;
        bool firstHasOne;
        bool secondHasOne;
    } steps[] = {
        {"a script object made for the first", [&] { objectOf(first); }, true, false},
        {"its record dropped by the core", [&] { core()->removeScriptObjectByObject(first); }, false, false},
        {"a plain object bound to the first", [&] { jsb_new_proxy(first, a); }, true, false},
        {"the object bound to the second instead", [&] { jsb_new_proxy(second, a); }, false, true},
        {"the second bound to another object", [&] { jsb_new_proxy(second, b); }, false, true},
        {"that object rebound to the first",
         [&] { jsb_ref_rebind(cx(), b, jsb_get_js_proxy(b), second, first, "test"); }, true, false},
        {"a script object made for the second", [&] { objectOf(second); }, true, true},
        {"that object collected unrooted",
         [&] {
             core()->unrootObject(second);
             forceCompaction();
         },
         true, false},
        {"a finalize hook of the first's object collected while the object lives",
         [&] {
             first->retain(); // the hook's to release
             {
                 JS::RootedObject hook(cx(), jsb_new_finalize_hook(cx(), b));
             }
             forceCompaction();
         },
         false, false},
        {"the first bound again", [&] { jsb_new_proxy(first, a); }, true, false},
    };
    for (const auto& step : steps) {
        step.run();
        EXPECT_EQ(first->hasScriptObject(), step.firstHasOne) << step.what;
        EXPECT_EQ(second->hasScriptObject(), step.secondHasOne) << step.what;
        for (engine::Ref* native : {static_cast<engine::Ref*>(first), static_cast<engine::Ref*>(second)}) {
            js_proxy_t* held = jsb_get_native_proxy(native);
            EXPECT_EQ(held, engine::ScriptObjectRecord::get(native)) << step.what;
            EXPECT_EQ(jsb_get_plain_native_proxy(native), nullptr) << step.what << ": not in the native map";
            if (held) {
                EXPECT_EQ(held->ptr, native) << step.what;
                ASSERT_NE(held->obj.get(), nullptr) << step.what;
                EXPECT_EQ(jsb_get_js_proxy(held->obj), held) << step.what << ": its script object's record";
            }
        }
        for (JSObject* jsobj : {a.get(), b.get()}) {
            const js_proxy_t* bound = jsb_get_js_proxy(jsobj);
            if (bound && bound->ptr) {
                EXPECT_EQ(jsb_get_native_proxy(static_cast<engine::Ref*>(bound->ptr)), bound)
                    << step.what << ": an object's record is the one its native holds";
            }
        }
    }
    EXPECT_EQ(first->getReferenceCount(), 1u) << "the hook released what it owed";
    EXPECT_EQ(jsb_get_native<scripttest::TestObject>(b.get()), nullptr) << "given up by the native side";

    startRefCounting();
    core()->rootScriptObject(first);
    core()->rootScriptObject(second);
    EXPECT_EQ(refCalls(), std::make_pair(1, 0))
        << "only the script object of the native with a record is told";
    JS::RootedValue told(cx());
    ASSERT_TRUE(eval("refCalls.added[0][1]", &told));
    EXPECT_EQ(&told.toObject(), a.get());
    core()->unrootScriptObject(first);
    EXPECT_EQ(refCalls(), std::make_pair(1, 1));
    stopRefCounting();

    first->release();
    EXPECT_EQ(jsb_get_js_proxy(a), nullptr) << "the record went with its native";
    second->release();
}

TEST_F(ProxyTest, TypedLookupsRefuseOtherClasses)
{
    auto* object = new scripttest::TestObject(1);
    JS::RootedObject jsobj(cx(), js_get_or_create_jsobject<engine::Ref>(cx(), object));
    EXPECT_EQ(jsb_get_native<scripttest::TestObject>(jsobj.get()), object);
    EXPECT_EQ(jsb_get_native<engine::Ref>(jsobj.get()), object);
    EXPECT_EQ(jsb_get_native<engine::Node>(jsobj.get()), nullptr);
    EXPECT_EQ(jsb_get_native<PlainRecord>(jsobj.get()), nullptr);
    object->release();
}

// ---- [Conversions] ------------------------------------------------------------------------------

TEST_F(ProxyTest, VectorConversions)
{
    engine::Vector<engine::Node*> empty;
    JS::RootedValue array(cx(), ccvector_to_jsval(cx(), empty));
    JS::RootedObject arrayObj(cx(), &array.toObject());
    uint32_t length = 9;
    JS::GetArrayLength(cx(), arrayObj, &length);
    EXPECT_EQ(length, 0u);

    engine::Vector<engine::Node*> nodes;
    nodes.pushBack(engine::Node::create());
    nodes.pushBack(engine::Scene::create());
    nodes.pushBack(UnregisteredNode::create());
    array = ccvector_to_jsval(cx(), nodes);
    JS::RootedValue again(cx(), ccvector_to_jsval(cx(), nodes));
    JS::RootedObject first(cx(), &array.toObject()), second(cx(), &again.toObject());
    for (uint32_t i = 0; i < 3; ++i) {
        JS::RootedValue x(cx()), y(cx());
        JS_GetElement(cx(), first, i, &x);
        JS_GetElement(cx(), second, i, &y);
        ASSERT_TRUE(x.isObject());
        EXPECT_EQ(&x.toObject(), &y.toObject()) << "the same script objects on every call";
    }
    JS::RootedValue sceneVal(cx());
    JS_GetElement(cx(), first, 1, &sceneVal);
    EXPECT_STREQ(JS::GetClass(&sceneVal.toObject())->name, "Scene");

    engine::Vector<engine::Node*> back;
    for (const char* notArray : {"null", "undefined", "5", "({length: 1, 0: 1})"}) {
        JS::RootedValue v(cx());
        eval(notArray, &v);
        EXPECT_FALSE(jsval_to_ccvector(cx(), v, &back)) << notArray;
    }
    JS::RootedValue emptyArray(cx());
    eval("[]", &emptyArray);
    EXPECT_TRUE(jsval_to_ccvector(cx(), emptyArray, &back));
    EXPECT_EQ(back.size(), 0u);

    JS_SetProperty(cx(), global(), "converted", array);
    JS::RootedValue mixed(cx());
    eval("[converted[0], 5, {}, converted[2], new test.TestObject(1)]", &mixed);
    const unsigned before = nodes.at(0)->getReferenceCount();
    back.pushBack(engine::Node::create());
    back.pushBack(engine::Node::create());
    EXPECT_TRUE(jsval_to_ccvector(cx(), mixed, &back));
    ASSERT_EQ(back.size(), 4u) << "two bound nodes appended, the rest skipped";
    EXPECT_EQ(back.at(2), nodes.at(0));
    EXPECT_EQ(back.at(3), nodes.at(2));
    EXPECT_EQ(nodes.at(0)->getReferenceCount(), before + 1) << "retained once";
    JS_DeleteProperty(cx(), global(), "converted");
}

TEST_F(ProxyTest, MapConversionSkipsEmptyKeys)
{
    engine::Map<std::string, engine::Node*> map;
    map.insert("a", engine::Node::create());
    map.insert("", engine::Node::create());
    JS::RootedValue value(cx(), ccmap_to_jsval(cx(), map));
    JS::RootedObject obj(cx(), &value.toObject());
    JS::Rooted<JS::IdVector> ids(cx(), JS::IdVector(cx()));
    ASSERT_TRUE(JS_Enumerate(cx(), obj, &ids));
    EXPECT_EQ(ids.length(), 1u);
    JS::RootedValue a(cx());
    JS_GetProperty(cx(), obj, "a", &a);
    EXPECT_TRUE(a.isObject());
    engine::Map<std::string, engine::Node*> none;
    value = ccmap_to_jsval(cx(), none);
    EXPECT_TRUE(value.isObject());
}

// ---- [Handles and namespaces] -------------------------------------------------------------------

TEST_F(ProxyTest, HandleRecords)
{
    static const JSClass handleClassDescription = {
        "Handle", JSCLASS_HAS_RESERVED_SLOTS(1), nullptr, nullptr, nullptr, nullptr};
    const JSClass* handleClass = &handleClassDescription;
    int handle = 0;
    JS::RootedValue first(cx(), c_class_to_jsval(cx(), &handle, nullptr, handleClass));
    JS::RootedValue second(cx(), c_class_to_jsval(cx(), &handle, nullptr, handleClass));
    ASSERT_TRUE(first.isObject());
    EXPECT_EQ(&first.toObject(), &second.toObject());
    void* out = nullptr;
    jsb_c_proxy_t* record = nullptr;
    EXPECT_TRUE(jsval_to_c_class(cx(), first, &out, &record));
    EXPECT_EQ(out, &handle);
    EXPECT_EQ(record->flags, 1u);
    forceCompaction();
    EXPECT_EQ(jsb_get_jsobject_for_proxy(&handle), &first.toObject()) << "followed through the compaction";
    jsb_del_jsobject_for_proxy(&handle);
    second = c_class_to_jsval(cx(), &handle, nullptr, handleClass);
    EXPECT_NE(&first.toObject(), &second.toObject()) << "a new object once the entry is gone";

    JS::RootedValue plain(cx());
    eval("({})", &plain);
    test::LogCapture log;
    EXPECT_FALSE(jsval_to_c_class(cx(), plain, &out, nullptr));
    EXPECT_EQ(takeException(), "Error converting jsval to object");
    EXPECT_NE(log.take().find("Function: jsval_to_c_class"), std::string::npos);

    jsb_del_c_proxy_for_jsobject(&first.toObject());
    jsb_del_c_proxy_for_jsobject(&second.toObject());
    jsb_del_jsobject_for_proxy(&handle);
    first.setUndefined();
    second.setUndefined();
    core()->garbageCollect();
}

TEST_F(ProxyTest, NamespaceObjectsByPath)
{
    JS::RootedObject root(cx()), again(cx());
    get_or_create_js_obj("jsb._root", &root);
    get_or_create_js_obj("jsb._root", &again);
    ASSERT_TRUE(root);
    EXPECT_EQ(root.get(), again.get());

    JS::RootedObject deep(cx());
    get_or_create_js_obj("pathTest..inner", &deep);
    JS::RootedValue check(cx());
    eval("typeof pathTest.inner === 'object' && !('' in pathTest)", &check);
    EXPECT_TRUE(check.toBoolean()) << "the empty piece is skipped";
    JS::RootedObject untouched(cx(), root);
    get_or_create_js_obj("pathTest.made.", &untouched);
    EXPECT_EQ(untouched.get(), root.get()) << "a path ending with a dot hands out nothing";
    eval("typeof pathTest.made", &check);
    std::string type;
    jsval_to_std_string(cx(), check, &type);
    EXPECT_EQ(type, "undefined") << "nothing is made either";

    JS::RootedObject dotted(cx());
    get_or_create_js_obj(cx(), global(), "p.q", &dotted);
    eval("typeof this['p.q'] === 'object' && typeof p === 'undefined'", &check);
    EXPECT_TRUE(check.toBoolean()) << "one property whose name has the dot";
    eval("delete pathTest; delete this['p.q'];", &check);
}

// ---- [References] -------------------------------------------------------------------------------

TEST_F(ProxyTest, ScriptSideReferences)
{
    startRefCounting();
    JS::RootedValue owner(cx()), fn(cx());
    eval("({})", &owner);
    eval("(function () {})", &fn);
    js_add_object_reference(owner, fn);
    js_remove_object_reference(owner, fn);
    EXPECT_EQ(refCalls(), std::make_pair(1, 0)) << "a plain function's reference is never removed";

    {
        JS::RootedObject noThis(cx());
        JSFunctionWrapper wrapper(cx(), noThis, fn);
        EXPECT_EQ(refCalls(), std::make_pair(2, 0)) << "a null this adds only the function's reference";
    }
    EXPECT_EQ(refCalls(), std::make_pair(2, 0));

    auto* holder = new JSCallbackWrapper();
    holder->setJSCallbackFunc(fn);
    JS::RootedValue nothing(cx(), JS::NullValue());
    holder->setJSCallbackFunc(nothing);
    EXPECT_EQ(&holder->getJSCallbackFunc().toObject(), &fn.toObject()) << "null keeps the held function";
    EXPECT_EQ(refCalls(), std::make_pair(3, 0));
    holder->release();
    stopRefCounting();
}

// A reference or a root is removed only between objects that both stand for native ones: a plain
// object's never reaches the script side's unregistering. A wrapper made for an owner holds its
// callback through that owner.
TEST_F(ProxyTest, OnlyReferencesBetweenBoundObjectsAreRemoved)
{
    JS::RootedValue bound(cx()), otherBound(cx()), plain(cx());
    eval("new test.TestObject(1)", &bound);
    eval("new test.TestObject(2)", &otherBound);
    eval("({})", &plain);
    struct Case {
        JS::HandleValue owner;
        JS::HandleValue target;
        int removed;
    };
    const Case cases[] = {{bound, otherBound, 1}, {bound, plain, 0}, {plain, bound, 0}};
    for (const Case& c : cases) {
        startRefCounting();
        js_remove_object_reference(c.owner, c.target);
        EXPECT_EQ(refCalls().second, c.removed) << "owner bound: " << (c.owner.get() == bound.get())
                                                << ", target bound: " << (c.target.get() != plain.get());
    }
    for (const auto& [target, removed] : {std::make_pair(bound.get(), 1), std::make_pair(plain.get(), 0)}) {
        startRefCounting();
        JS::RootedValue root(cx(), target);
        js_remove_object_root(root);
        EXPECT_EQ(refCalls().second, removed) << "a root of a bound object is removed, of a plain one not";
    }

    startRefCounting();
    JS::RootedValue fn(cx());
    eval("var callbackOwner = {}; var callbackFn = function () {}; callbackFn", &fn);
    JS::RootedValue owner(cx());
    eval("callbackOwner", &owner);
    auto* holder = new JSCallbackWrapper(owner);
    holder->setJSCallbackFunc(fn);
    JS::RootedValue held(cx());
    eval("refCalls.added.length === 1 && refCalls.added[0][0] === callbackOwner && "
         "refCalls.added[0][1] === callbackFn",
         &held);
    EXPECT_TRUE(held.toBoolean()) << "the callback is held through the wrapper's owner";
    holder->release();
    stopRefCounting();
}

// A function wrapper calls its function with its this, and holds both through its owner (the one
// given, or jsb._root): each reference names the owner first and what it keeps second.
TEST_F(ProxyTest, FunctionWrappersCallWithTheirThisAndHoldItThroughTheOwner)
{
    for (bool ownOwner : {false, true}) {
        startRefCounting();
        JS::RootedValue owner(cx()), thisVal(cx()), fn(cx());
        eval(ownOwner ? "var wrapperOwner = {}; wrapperOwner" : "var wrapperOwner = jsb._root; wrapperOwner",
             &owner);
        eval("var wrapperThis = {k: 40}; wrapperThis", &thisVal);
        eval("var wrapperFn = function (a) { return this.k + a; }; wrapperFn", &fn);
        JS::RootedObject jsthis(cx(), &thisVal.toObject());
        auto wrapper = ownOwner ? std::make_unique<JSFunctionWrapper>(cx(), jsthis, fn, owner)
                                : std::make_unique<JSFunctionWrapper>(cx(), jsthis, fn);
        JS::RootedValue held(cx());
        eval(
            "refCalls.added.map(function (p) { return [p[0] === wrapperOwner, p[1] === wrapperThis ? 'this' :"
            " p[1] === wrapperFn ? 'fn' : '?'].join(); }).join(' ')",
            &held);
        std::string pairs;
        jsval_to_std_string(cx(), held, &pairs);
        EXPECT_EQ(pairs, "true,this true,fn") << "own owner: " << ownOwner;

        JS::RootedValueArray<1> args(cx());
        args[0].setInt32(2);
        JS::RootedValue result(cx());
        ASSERT_TRUE(wrapper->invoke(args, &result)) << ownOwner;
        EXPECT_EQ(result.toNumber(), 42.0) << "called with its this; own owner: " << ownOwner;
        wrapper.reset();
        stopRefCounting();
    }
}

TEST_F(ProxyTest, RootingBeforeTheScriptSideExistsMakesTheNamespace)
{
    JS::RootedValue saved(cx());
    eval("var __savedJsb = jsb; jsb = undefined; __savedJsb", &saved);
    auto* object = new scripttest::TestObject(1);
    JS::RootedObject jsobj(cx(), js_get_or_create_jsobject<engine::Ref>(cx(), object));
    core()->rootScriptObject(object);
    JS::RootedValue check(cx());
    eval("typeof jsb === 'object' && typeof jsb._root === 'object'", &check);
    EXPECT_TRUE(check.toBoolean());
    eval("jsb = __savedJsb; delete __savedJsb;", &check);
    object->release();
}

// ---- [Roots and collections] --------------------------------------------------------------------

// The core roots and unroots a native object's record on request; a native without one is left
// as it is.
TEST_F(ProxyTest, TheCoreRootsAndUnrootsANativeObjectsRecord)
{
    auto* object = new scripttest::TestObject(6);
    JS::RootedObject jsobj(cx(), objectOf(object));
    js_proxy_t* proxy = jsb_get_native_proxy(object);
    ASSERT_NE(proxy, nullptr);
    core()->unrootObject(object);
    EXPECT_FALSE(proxy->rooted);
    core()->rootObject(object);
    EXPECT_TRUE(proxy->rooted);
    core()->unrootObject(object);
    EXPECT_FALSE(proxy->rooted);
    auto* unbound = new scripttest::TestObject(7);
    core()->rootObject(unbound);
    EXPECT_EQ(jsb_get_native_proxy(unbound), nullptr);
    unbound->release();
    object->release();
}

// A rooted record keeps its object, which nothing else holds, through the minor collection that
// moves it out of the nursery and through compaction, and follows it: an object of a bound class
// and a plain one (found through the script map) alike.
TEST_F(ProxyTest, RootedObjectsFollowCompaction)
{
    const struct {
        const char* what;
        bool plain;
    } cases[] = {{"an object of a bound class", false}, {"a plain object", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* object = new scripttest::TestObject(5);
        JS::RootedObject jsobj(cx());
        if (c.plain) {
            jsobj = JS_NewPlainObject(cx());
            jsb_root_proxy(jsb_new_proxy(object, jsobj));
        } else {
            jsobj = js_get_or_create_jsobject<engine::Ref>(cx(), object);
        }
        ASSERT_TRUE(jsobj);
        EXPECT_TRUE(js::gc::IsInsideNursery(reinterpret_cast<js::gc::Cell*>(jsobj.get())))
            << "bound while young";
        JS::RootedValue marker(cx(), JS::Int32Value(c.plain ? 78 : 77));
        JS_SetProperty(cx(), jsobj, "marker", marker);
        jsobj = nullptr;
        for (int i = 0; i < 3; ++i)
            forceCompaction();
        js_proxy_t* proxy = jsb_get_native_proxy(object);
        ASSERT_NE(proxy, nullptr);
        JS::RootedObject found(cx(), proxy->obj);
        EXPECT_FALSE(js::gc::IsInsideNursery(reinterpret_cast<js::gc::Cell*>(found.get())));
        EXPECT_EQ(jsb_get_js_proxy(found), proxy);
        JS::RootedValue read(cx());
        JS_GetProperty(cx(), found, "marker", &read);
        EXPECT_EQ(read.isInt32() ? read.toInt32() : -1, c.plain ? 78 : 77);
        object->release();
        EXPECT_EQ(jsb_get_js_proxy(found), nullptr);
    }
}

// Records bound to young objects are listed until the next minor collection, which moves the
// objects out and updates the records; a dropped one leaves the list. Whatever the order the
// records of a batch are dropped in, each one kept still follows its object, which only its record
// holds, through the collection, and the dropped ones are gone.
TEST_F(ProxyTest, YoungRecordsKeptThroughACollectionWhateverWasDroppedBefore)
{
    constexpr int kObjects = 12;
    for (unsigned seed = 1; seed <= 16; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        std::vector<scripttest::TestObject*> natives;
        for (int i = 0; i < kObjects; ++i) {
            natives.push_back(new scripttest::TestObject(100 + i));
            JS::RootedObject jsobj(cx(), objectOf(natives.back()));
            ASSERT_TRUE(jsobj);
            ASSERT_TRUE(js::gc::IsInsideNursery(reinterpret_cast<js::gc::Cell*>(jsobj.get())));
            JS::RootedValue marker(cx(), JS::Int32Value(100 + i));
            ASSERT_TRUE(JS_SetProperty(cx(), jsobj, "marker", marker));
        }
        std::vector<int> order(kObjects);
        for (int i = 0; i < kObjects; ++i)
            order[i] = i;
        std::shuffle(order.begin(), order.end(), random);
        const int dropped = static_cast<int>(random() % (kObjects + 1));
        const size_t before = ScriptingCore::proxyCount();
        for (int i = 0; i < dropped; ++i) {
            natives[order[i]]->release();
            natives[order[i]] = nullptr;
        }
        EXPECT_EQ(ScriptingCore::proxyCount(), before - dropped);
        forceCompaction();
        for (int i = 0; i < kObjects; ++i) {
            if (!natives[i])
                continue;
            js_proxy_t* proxy = jsb_get_native_proxy(natives[i]);
            ASSERT_NE(proxy, nullptr) << "object " << i;
            JS::RootedObject found(cx(), proxy->obj);
            EXPECT_FALSE(js::gc::IsInsideNursery(reinterpret_cast<js::gc::Cell*>(found.get())));
            EXPECT_EQ(jsb_get_js_proxy(found), proxy);
            JS::RootedValue read(cx());
            ASSERT_TRUE(JS_GetProperty(cx(), found, "marker", &read));
            EXPECT_EQ(read.isInt32() ? read.toInt32() : -1, 100 + i) << "object " << i;
            natives[i]->release();
        }
    }
}

// An object of a bound class keeps its record in its slot, off the script map: unrooted, the
// record follows the object through compaction while a script holds it, and goes with it when it
// dies; a finalize hook that dies with its owner still finds the owner's native object.
TEST_F(ProxyTest, AnUnrootedBoundObjectsRecordFollowsItAndGoesWithIt)
{
    auto* kept = new scripttest::TestObject(8);
    auto* dropped = new scripttest::TestObject(9);
    auto* hooked = new scripttest::TestObject(10);
    JS::RootedObject keptObj(cx(), objectOf(kept));
    JS::RootedObject droppedObj(cx(), objectOf(dropped));
    JS::RootedObject hookedObj(cx(), objectOf(hooked));
    ASSERT_TRUE(keptObj && droppedObj && hookedObj);
    ASSERT_EQ(JS::GetClass(keptObj)->cOps, &jsb_bound_class_ops) << "the test's class is a bound one";
    JS::RootedValue keptVal(cx(), JS::ObjectValue(*keptObj));
    ASSERT_TRUE(JS_SetProperty(cx(), global(), "keptBound", keptVal));
    // The hook owes the hooked object the reference taken here.
    hooked->retain();
    JS::RootedObject hook(cx(), jsb_new_finalize_hook(cx(), hookedObj));
    ASSERT_TRUE(hook);
    const size_t before = ScriptingCore::proxyCount();
    for (engine::Ref* ref : {static_cast<engine::Ref*>(kept), static_cast<engine::Ref*>(dropped),
                             static_cast<engine::Ref*>(hooked)})
        core()->unrootObject(ref);
    keptObj = nullptr;
    droppedObj = nullptr;
    hookedObj = nullptr;
    keptVal.setUndefined();
    hook = nullptr;
    for (int i = 0; i < 3; ++i)
        forceCompaction();

    js_proxy_t* proxy = jsb_get_native_proxy(kept);
    ASSERT_NE(proxy, nullptr);
    JS::RootedValue held(cx());
    ASSERT_TRUE(eval("keptBound", &held));
    EXPECT_EQ(proxy->obj, &held.toObject()) << "the record follows the object the script holds";
    EXPECT_EQ(jsb_get_js_proxy(&held.toObject()), proxy);
    EXPECT_EQ(jsb_get_native<scripttest::TestObject>(held), kept);
    EXPECT_EQ(jsb_get_native_proxy(dropped), nullptr) << "the record went with its object";
    EXPECT_EQ(jsb_get_native_proxy(hooked), nullptr);
    EXPECT_EQ(hooked->getReferenceCount(), 1u) << "the hook released what it owed";
    EXPECT_EQ(ScriptingCore::proxyCount(), before - 2);

    kept->release();
    EXPECT_EQ(jsb_get_js_proxy(&held.toObject()), nullptr);
    EXPECT_EQ(ScriptingCore::proxyCount(), before - 3);
    ASSERT_TRUE(eval("delete keptBound", &held));
    dropped->release();
    hooked->release();
}

// A script's hook takes its first argument as its owner, whatever follows it; null, undefined or
// nothing make a hook without one.
TEST_F(ProxyTest, AFinalizeHookTakesItsFirstArgumentAsItsOwner)
{
    JS::RootedValue ignored(cx());
    eval("var hookOwner = {};", &ignored);
    const struct {
        const char* source;
        bool owned;
    } cases[] = {
        {"new jsb.FinalizeHook(hookOwner)", true},
        {"new jsb.FinalizeHook(hookOwner, undefined)", true},
        {"new jsb.FinalizeHook(hookOwner, null, 3)", true},
        {"new jsb.FinalizeHook(null, hookOwner)", false},
        {"new jsb.FinalizeHook(undefined, hookOwner)", false},
        {"new jsb.FinalizeHook()", false},
    };
    JS::RootedValue owner(cx());
    eval("hookOwner", &owner);
    for (const auto& c : cases) {
        JS::RootedValue hook(cx());
        ASSERT_TRUE(eval(c.source, &hook)) << c.source;
        JSObject* taken = jsb_take_finalize_hook_owner(&hook.toObject());
        EXPECT_EQ(taken, c.owned ? &owner.toObject() : nullptr) << c.source;
    }
}

// ---- [Census and holders] -----------------------------------------------------------------------

// The census reads the script proxies and each module's count (a name added twice keeps its
// first count), and its difference names each count that changed, with both values.
TEST_F(ProxyTest, TheCensusReadsProxiesAndModuleCounts)
{
    static long counted = 3;
    census::addCount("test counted", [] { return counted; });
    census::addCount("test counted", [] { return 99L; });
    const census::Census before = census::take();
    EXPECT_EQ(before.counts.at("script proxies"), static_cast<long>(ScriptingCore::proxyCount()));
    EXPECT_EQ(before.counts.at("test counted"), 3);
    counted = 5;
    const census::Census after = census::take();
    EXPECT_EQ(census::difference(before, after), "test counted 3 -> 5\n");
    counted = 3;
}

// What a module's holder keeps: traced on every collection (so compaction moves it, and the
// holder sees where to), and swept after each.
JS::Heap<JSObject*> s_heldByHolder;
int s_holderSweeps = 0;

void traceHeldByHolder(JSTracer* trc)
{
    JS::TraceEdge(trc, &s_heldByHolder, "test holder");
}

void sweepHolder(JSTracer*)
{
    ++s_holderSweeps;
}

TEST_F(ProxyTest, ScriptHoldersAreTracedAndSweptOnEveryCollection)
{
    static const bool added = [] {
        jsb_add_script_holder({traceHeldByHolder, sweepHolder, nullptr});
        return true;
    }();
    ASSERT_TRUE(added);
    JS::RootedValue made(cx());
    eval("({marker: 78})", &made);
    s_heldByHolder = &made.toObject();
    made.setUndefined();
    const int sweepsBefore = s_holderSweeps;
    for (int i = 0; i < 3; ++i)
        forceCompaction();
    EXPECT_GE(s_holderSweeps - sweepsBefore, 3) << "one sweep per collection at least";
    JS::RootedObject held(cx(), s_heldByHolder);
    JS::RootedValue read(cx());
    ASSERT_TRUE(JS_GetProperty(cx(), held, "marker", &read));
    EXPECT_EQ(read.toInt32(), 78) << "kept alive and followed by the holder's trace";
    s_heldByHolder = nullptr;
}

} // namespace
