// Reference balance and behaviour of the owning containers (Vector, Map) and of the legacy
// containers (C arrays, __String, __Dictionary, __Array).
//
// Sections: [Vector] [Map] [C arrays] [__String and the formatter] [__Dictionary]
// [__Array and the visitor]
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "foundation/base/AutoreleasePool.h"
#include "foundation/base/CArray.h"
#include "foundation/base/LegacyArray.h"
#include "foundation/base/LegacyDictionary.h"
#include "foundation/base/LegacyString.h"
#include "foundation/base/Map.h"
#include "foundation/base/Ref.h"
#include "foundation/base/StringFormat.h"
#include "foundation/base/Vector.h"

using namespace engine;

namespace {

// Exercises the owning and the legacy containers mainly by counting references. Probes report
// their destruction through a counter, and a Trio holds one reference to each of three probes, so
// whatever a count shows above 1 belongs to a container. The table tests build a new Trio and
// container for each row, run the row's operation and compare contents and counts; the counts must
// be back at 1 once the container is gone. Legacy objects made by create() are owed a release by
// the autorelease pool, so tests that check their destruction call drainPool() first.
struct Probe : Ref {
    char name;
    int* destroyed;
    Probe(char n, int* d) : name(n), destroyed(d) {}
    ~Probe() override
    {
        if (destroyed)
            ++*destroyed;
    }
};

// An element that the legacy containers can copy, unlike Probe, which is not Clonable and is left
// out of their clones.
struct ClonableProbe : Ref, Clonable {
    std::string label;
    explicit ClonableProbe(std::string l) : label(std::move(l)) {}
    ClonableProbe* clone() const override
    {
        auto* copy = new ClonableProbe(label);
        // The copy starts with one reference, which the pool takes over. A container that keeps
        // the copy adds its own, so the count is 2 until the pool is drained.
        copy->autorelease();
        return copy;
    }
};

// Pays the releases the current pool owes at once, so that a test can check what the destruction
// of pooled containers did.
void drainPool()
{
    PoolManager::getInstance()->getCurrentPool()->clear();
}

// Three objects the test itself holds once each; containers add their own references.
// Autoreleased containers that still hold them go first, while `destroyed` is still there.
struct Trio {
    // The probes write here through a pointer when they die. The destructor's body releases them,
    // and members outlive that body, so the counter is still valid then.
    int destroyed = 0;
    Probe* a = new Probe('a', &destroyed);
    Probe* b = new Probe('b', &destroyed);
    Probe* c = new Probe('c', &destroyed);
    ~Trio()
    {
        drainPool();
        a->release();
        b->release();
        c->release();
    }
    // Gives the counts in the order a, b, c. {2, 1, 1} means that a container holds a once and the
    // others not at all.
    std::vector<unsigned> counts() const
    {
        return {a->getReferenceCount(), b->getReferenceCount(), c->getReferenceCount()};
    }
};

// Spells the elements in iteration order, so contents compare as text: a, b, a gives "aba".
std::string namesOf(const Vector<Probe*>& v)
{
    std::string names;
    for (Probe* p : v)
        names += p->name;
    return names;
}

} // namespace

// ---- [Vector] -----------------------------------------------------------------------------------

TEST(Vector, ReferenceCountsAfterEachOperation)
{
    struct Case {
        const char* what;
        std::function<void(Vector<Probe*>&, Trio&)> op; // runs on a vector holding a, b
        std::string contents;
        std::vector<unsigned> counts; // a, b, c
    };
    // Each row starts from "ab" with counts {2, 2, 1}. Pushing a again makes its count 3, since
    // every place holds a reference of its own. Null and positions outside the vector must change
    // neither contents nor counts: insert accepts 2, the end, but not 3, while erase and replace
    // already refuse 2. Appending the vector to itself must read both old elements correctly even
    // if the storage grows meanwhile.
    const Case cases[] = {
        {"pushBack", [](auto& v, auto& t) { v.pushBack(t.c); }, "abc", {2, 2, 2}},
        {"pushBack twice", [](auto& v, auto& t) { v.pushBack(t.a); }, "aba", {3, 2, 1}},
        {"pushBack null", [](auto& v, auto&) { v.pushBack(nullptr); }, "ab", {2, 2, 1}},
        {"pushBack itself", [](auto& v, auto&) { v.pushBack(v); }, "abab", {3, 3, 1}},
        {"insert front", [](auto& v, auto& t) { v.insert(0, t.c); }, "cab", {2, 2, 2}},
        {"insert at end", [](auto& v, auto& t) { v.insert(2, t.c); }, "abc", {2, 2, 2}},
        {"insert past end", [](auto& v, auto& t) { v.insert(3, t.c); }, "ab", {2, 2, 1}},
        {"popBack", [](auto& v, auto&) { v.popBack(); }, "a", {2, 1, 1}},
        {"popBack empty", [](auto& v, auto&) { v.clear(), v.popBack(); }, "", {1, 1, 1}},
        {"erase index", [](auto& v, auto&) { v.erase(size_t{0}); }, "b", {1, 2, 1}},
        {"erase bad index", [](auto& v, auto&) { v.erase(size_t{2}); }, "ab", {2, 2, 1}},
        {"erase iterator",
         [](auto& v, auto& t) {
             // The iterator returned stands on the element that followed the erased one, now the
             // first.
             auto next = v.erase(v.begin());
             EXPECT_EQ(*next, t.b);
         },
         "b",
         {1, 2, 1}},
        {"erase range", [](auto& v, auto&) { v.erase(v.begin(), v.end()); }, "", {1, 1, 1}},
        {"eraseObject first", [](auto& v, auto& t) { v.pushBack(t.a), v.eraseObject(t.a); }, "ba", {2, 2, 1}},
        {"eraseObject all",
         [](auto& v, auto& t) { v.pushBack(t.a), v.eraseObject(t.a, true); },
         "b",
         {1, 2, 1}},
        {"eraseObject absent", [](auto& v, auto& t) { v.eraseObject(t.c); }, "ab", {2, 2, 1}},
        {"replace", [](auto& v, auto& t) { v.replace(0, t.c); }, "cb", {1, 2, 2}},
        {"replace with itself", [](auto& v, auto& t) { v.replace(1, t.b); }, "ab", {2, 2, 1}},
        {"replace bad index", [](auto& v, auto& t) { v.replace(2, t.c); }, "ab", {2, 2, 1}},
        {"clear", [](auto& v, auto&) { v.clear(); }, "", {1, 1, 1}},
        {"swap objects", [](auto& v, auto& t) { v.swap(t.a, t.b); }, "ba", {2, 2, 1}},
        {"swap indexes", [](auto& v, auto&) { v.swap(size_t{0}, size_t{1}); }, "ba", {2, 2, 1}},
        {"reverse", [](auto& v, auto&) { v.reverse(); }, "ba", {2, 2, 1}},
        {"copy construction",
         [](auto& v, auto&) {
             // The test, v and the copy hold a once each, which makes 3. The copy dies with the
             // lambda, so the row ends at 2 again.
             Vector<Probe*> copy(v);
             EXPECT_EQ(copy.at(0)->getReferenceCount(), 3u);
         },
         "ab",
         {2, 2, 1}},
        {"copy assignment",
         [](auto& v, auto& t) {
             // The assignment has to release a and b and retain c. The reference held by other
             // goes when the lambda returns, leaving c with the test's and v's.
             Vector<Probe*> other;
             other.pushBack(t.c);
             v = other;
         },
         "c",
         {1, 1, 2}},
        {"self-assignment",
         [](auto& v, auto&) {
             // Both names mean one vector. Clearing the target before reading the source would
             // lose the elements.
             auto& self = v;
             v = self;
         },
         "ab",
         {2, 2, 1}},
        {"move construction",
         [](auto& v, auto&) {
             // The move empties v, so it is filled again from moved to match the row's "ab". The
             // references of moved go at the end of the lambda, which brings the counts from 3
             // back to 2.
             Vector<Probe*> moved(std::move(v));
             EXPECT_EQ(namesOf(moved), "ab");
             v = moved;
         },
         "ab",
         {2, 2, 1}},
        {"move assignment",
         [](auto& v, auto& t) {
             Vector<Probe*> other;
             other.pushBack(t.c);
             // The old elements a and b are released, while c passes from one vector to the other
             // and ends with a single container reference.
             v = std::move(other);
         },
         "c",
         {1, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared outside the inner block so that it outlives the vector, and the counts can be
        // read after the vector's destruction.
        Trio t;
        {
            Vector<Probe*> v;
            v.pushBack(t.a);
            v.pushBack(t.b);
            c.op(v, t);
            EXPECT_EQ(namesOf(v), c.contents);
            EXPECT_EQ(t.counts(), c.counts);
        }
        EXPECT_EQ(t.counts(), (std::vector<unsigned>{1, 1, 1})) << "destruction releases every element";
        EXPECT_EQ(t.destroyed, 0);
    }
}

TEST(Vector, ElementHeldOnlyByTheVectorSurvivesReplaceAndSelfAssignment)
{
    int destroyed = 0;
    Vector<Probe*> v;
    auto* only = new Probe('x', &destroyed);
    v.pushBack(only);
    only->release(); // the vector is now the sole owner

    // The count is 1 here. Releasing the old element before retaining the new one would take it to
    // 0 and store a destroyed object.
    v.replace(0, only);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(only->getReferenceCount(), 1u);

    auto& self = v;
    // The same danger as with replace: the only references are those the assignment is about to
    // renew.
    v = self;
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(v.at(0), only);

    v.clear();
    EXPECT_EQ(destroyed, 1);
}

TEST(Vector, LookupsAndBadIndexes)
{
    Trio t;
    // The argument reserves room and adds no elements, so the vector still counts as empty.
    Vector<Probe*> v(10);
    EXPECT_GE(v.capacity(), 10u);
    EXPECT_TRUE(v.empty());
    // An empty vector answers with null here, where std::vector's front() and back() would be
    // undefined.
    EXPECT_EQ(v.front(), nullptr);
    EXPECT_EQ(v.back(), nullptr);
    EXPECT_EQ(v.getRandomObject(), nullptr);

    v.pushBack(t.a);
    v.pushBack(t.b);
    v.pushBack(t.a);
    EXPECT_EQ(v.size(), 3u);
    EXPECT_EQ(v.front(), t.a);
    EXPECT_EQ(v.back(), t.a);
    EXPECT_EQ(v.at(1), t.b);
    EXPECT_EQ(v.at(3), nullptr);
    // With a at places 0 and 2, the lookup reports the first.
    EXPECT_EQ(v.getIndex(t.a), 0);
    EXPECT_EQ(v.getIndex(t.b), 1);
    EXPECT_EQ(v.getIndex(t.c), -1);
    EXPECT_TRUE(v.contains(t.b));
    EXPECT_FALSE(v.contains(t.c));
    EXPECT_EQ(v.find(t.b), v.begin() + 1);
    EXPECT_EQ(v.find(t.c), v.end());
    // Either element may come back, so the check accepts both and says nothing about how often
    // each is drawn.
    Probe* random = v.getRandomObject();
    EXPECT_TRUE(random == t.a || random == t.b);

    Vector<Probe*> same(v);
    EXPECT_TRUE(same.equals(v));
    same.reverse(); // a b a reads the same backwards
    EXPECT_TRUE(same.equals(v));
    // Leaves a, b to compare with a, b, a: a common beginning is not enough to be equal.
    same.popBack();
    EXPECT_FALSE(same.equals(v));

    std::string backwards;
    for (auto it = v.rbegin(); it != v.rend(); ++it)
        backwards += (*it)->name;
    EXPECT_EQ(backwards, "aba");
}

// A destructor that runs during a removal sees the vector without the removed element.
TEST(Vector, ElementLeavesStorageBeforeItsRelease)
{
    // Looks back into its vector from its own destructor. The owner must be set before the element
    // is removed, and the vector must still be alive when the element dies.
    struct Observer : Ref {
        Vector<Observer*>* owner = nullptr;
        size_t* sizeSeen;
        bool* stillInside;
        Observer(size_t* s, bool* i) : sizeSeen(s), stillInside(i) {}
        ~Observer() override
        {
            *sizeSeen = owner->size();
            *stillInside = owner->contains(this);
        }
    };
    struct Removal {
        const char* what;
        std::function<void(Vector<Observer*>&)> remove; // removes the first of two elements
        // The size the dying element has to see: 1 when one of the two leaves, 2 when its place is
        // filled again, 0 when all go.
        size_t sizeAfter;
    };
    // popBack takes the last element, so the watched one is swapped there first. replace puts the
    // second element in both places, so the size stays 2 while the watched one is gone. During
    // clear both elements die, and each has to see an empty vector.
    const Removal removals[] = {
        {"erase index", [](auto& v) { v.erase(size_t{0}); }, 1},
        {"erase iterator", [](auto& v) { v.erase(v.begin()); }, 1},
        {"erase range", [](auto& v) { v.erase(v.begin(), v.begin() + 1); }, 1},
        {"eraseObject", [](auto& v) { v.eraseObject(v.at(0), true); }, 1},
        {"popBack", [](auto& v) { v.swap(size_t{0}, size_t{1}), v.popBack(); }, 1},
        {"replace", [](auto& v) { v.replace(0, v.at(1)); }, 2},
        {"clear", [](auto& v) { v.clear(); }, 0},
    };
    for (const Removal& r : removals) {
        SCOPED_TRACE(r.what);
        // No removal in the table may leave 99 or true behind, so a destructor that never ran
        // makes the checks below fail.
        size_t sizeSeen = 99;
        bool stillInside = true;
        Vector<Observer*> v;
        auto* watched = new Observer(&sizeSeen, &stillInside);
        watched->owner = &v;
        v.pushBack(watched);
        // From here the vector holds the only reference, and the removal destroys the element on
        // the spot instead of merely lowering its count.
        watched->release();
        auto* other = new Observer(&sizeSeen, &stillInside);
        other->owner = &v;
        v.pushBack(other);
        other->release();

        r.remove(v);
        EXPECT_EQ(sizeSeen, r.sizeAfter);
        EXPECT_FALSE(stillInside);
        // Destroys the remaining elements while the vector is still whole, since their destructors
        // read it. They overwrite sizeSeen and stillInside, so this has to follow the checks.
        v.clear();
    }
}

// Seeded runs of mixed operations, each checked against a plain list of the same pointers: the
// order, every lookup, both iteration directions and each object's count (the test's own reference
// plus one per place it holds). Runs that empty the vector from the front, or take from the front
// and add at the back, give removals at the front that the later steps must not see.
TEST(Vector, SeededOperationsMatchAPlainList)
{
    constexpr int kObjects = 6;
    struct Run {
        unsigned seed;
        int steps;
        int frontBias; // in 8: how often a removal takes the first element
    };
    const Run runs[] = {{1, 400, 0}, {2, 400, 4}, {3, 400, 8}, {17, 600, 6}, {29, 600, 2}, {41, 800, 7}};
    for (const Run& run : runs) {
        SCOPED_TRACE("seed " + std::to_string(run.seed));
        int destroyed = 0;
        std::vector<Probe*> objects;
        for (int i = 0; i < kObjects; ++i)
            objects.push_back(new Probe(static_cast<char>('a' + i), &destroyed));
        // A fixed seed makes each run repeat its steps with the same standard library; the seed
        // and step traces name the place where a run went wrong.
        std::mt19937 random(run.seed);
        // Gives an index from 0 to n - 1, each equally likely. n must not be 0, as n - 1 would
        // wrap to the largest size_t.
        auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
        // Which element goes when a step removes one.
        auto victim = [&](size_t size) {
            // The second pick can give 0 as well, so the bias is a lower bound. With frontBias 2
            // and four elements the first goes in 1/4 + 3/4 * 1/4 = 7/16 of the draws; with 8 it
            // always goes.
            return pick(8) < static_cast<size_t>(run.frontBias) ? 0 : pick(size);
        };
        {
            Vector<Probe*> v;
            // Holds plain pointers without retaining them. The references in objects keep the
            // probes alive, and a pointer's number of places here predicts its count.
            std::vector<Probe*> model;
            for (int step = 0; step < run.steps; ++step) {
                SCOPED_TRACE("step " + std::to_string(step));
                Probe* object = objects[pick(kObjects)];
                // Below three elements only the adding steps 0 to 3 can be drawn. So every later
                // step finds at least three elements, and its pick(model.size()) and pop_back()
                // are never applied to an empty list.
                const size_t op = pick(model.size() < 3 ? 4 : 12);
                if (op <= 2) {
                    v.pushBack(object);
                    model.push_back(object);
                } else if (op == 3) {
                    // The + 1 admits the end as a position: with three elements the index runs
                    // from 0 to 3.
                    const size_t at = pick(model.size() + 1);
                    v.insert(at, object);
                    model.insert(model.begin() + static_cast<ptrdiff_t>(at), object);
                } else if (op == 4) {
                    const size_t at = victim(model.size());
                    v.erase(at);
                    model.erase(model.begin() + static_cast<ptrdiff_t>(at));
                } else if (op == 5) {
                    const size_t at = victim(model.size());
                    auto next = v.erase(v.begin() + static_cast<ptrdiff_t>(at));
                    model.erase(model.begin() + static_cast<ptrdiff_t>(at));
                    // The next element has moved into the gap, so the returned iterator keeps the
                    // erased index.
                    ASSERT_EQ(next - v.begin(), static_cast<ptrdiff_t>(at));
                    // When the last element was erased, next is the end and must not be
                    // dereferenced.
                    if (at < model.size()) {
                        EXPECT_EQ(*next, model[at]);
                    }
                } else if (op == 6) {
                    const size_t first = victim(model.size());
                    // last lies between first and the size, so the range may be empty or reach the
                    // end. With five elements and first 3, pick(3) gives 0 to 2 and last is 3, 4
                    // or 5.
                    const size_t last = first + pick(model.size() - first + 1);
                    v.erase(v.begin() + static_cast<ptrdiff_t>(first),
                            v.begin() + static_cast<ptrdiff_t>(last));
                    model.erase(model.begin() + static_cast<ptrdiff_t>(first),
                                model.begin() + static_cast<ptrdiff_t>(last));
                } else if (op == 7) {
                    const bool all = pick(2) == 0;
                    // The object may be absent, in which case both lists must stay as they are.
                    // Otherwise all decides between every occurrence and just the first.
                    v.eraseObject(object, all);
                    if (all)
                        model.erase(std::remove(model.begin(), model.end(), object), model.end());
                    else if (auto it = std::find(model.begin(), model.end(), object); it != model.end())
                        model.erase(it);
                } else if (op == 8) {
                    v.popBack();
                    model.pop_back();
                } else if (op == 9) {
                    // The drawn object may already be at this place, which repeats the
                    // replace-with-itself case at random positions.
                    const size_t at = pick(model.size());
                    v.replace(at, object);
                    model[at] = object;
                } else if (op == 10) {
                    // i and j may be equal, so a swap of an element with itself is covered too.
                    const size_t i = pick(model.size()), j = pick(model.size());
                    v.swap(i, j);
                    std::swap(model[i], model[j]);
                    if (pick(2) == 0) {
                        v.reverse();
                        std::reverse(model.begin(), model.end());
                    }
                } else {
                    // Copies and moves of a vector with removals at its front behind it.
                    Vector<Probe*> copy(v);
                    ASSERT_TRUE(copy.equals(v));
                    Vector<Probe*> moved(std::move(v));
                    EXPECT_TRUE(v.empty());
                    Vector<Probe*> other;
                    // Gives the target an element of its own, which the assignment has to release;
                    // the count check at the end of the step would show a leftover reference.
                    other.pushBack(object);
                    other = moved;
                    EXPECT_TRUE(other.equals(copy));
                    // The move above left v empty, so both ways return the contents to v and leave
                    // moved with nothing.
                    if (pick(2) == 0)
                        v = std::move(moved);
                    else
                        v.swap(moved);
                    EXPECT_TRUE(moved.empty());
                    // One such step in 16 empties both lists, so that a run also has to grow again
                    // from nothing.
                    if (pick(16) == 0) {
                        v.clear();
                        model.clear();
                    }
                }

                // The size and order checks are assertions because later steps index the vector
                // with positions drawn from the model; once the two differ, going on would say
                // little.
                ASSERT_EQ(v.size(), model.size());
                ASSERT_TRUE(std::equal(v.begin(), v.end(), model.begin(), model.end()));
                ASSERT_TRUE(std::equal(v.rbegin(), v.rend(), model.rbegin(), model.rend()));
                EXPECT_EQ(v.front(), model.empty() ? nullptr : model.front());
                EXPECT_EQ(v.back(), model.empty() ? nullptr : model.back());
                EXPECT_EQ(v.at(model.size()), nullptr);
                for (Probe* p : objects) {
                    // For the model a, b, a the object a has held 2, so its index must be 0 and
                    // its count 3. An object found nowhere must give -1 and a count of 1.
                    const auto held = std::count(model.begin(), model.end(), p);
                    const auto first = std::find(model.begin(), model.end(), p);
                    EXPECT_EQ(v.getIndex(p), held ? first - model.begin() : -1) << p->name;
                    EXPECT_EQ(p->getReferenceCount(), 1u + static_cast<unsigned>(held)) << p->name;
                }
            }
        }
        // The vector is gone by now, but objects still has one reference to each probe, so none
        // may have died.
        EXPECT_EQ(destroyed, 0);
        for (Probe* p : objects) {
            EXPECT_EQ(p->getReferenceCount(), 1u) << "destruction releases every element";
            // Gives up the last references, so the counter must reach all six probes.
            p->release();
        }
        EXPECT_EQ(destroyed, kObjects);
    }
}

// ---- [Map] --------------------------------------------------------------------------------------

TEST(Map, ReferenceCountsAfterEachOperation)
{
    struct Case {
        const char* what;
        std::function<void(Map<std::string, Probe*>&, Trio&)> op; // runs on {"a": a, "b": b}
        std::vector<unsigned> counts;                             // a, b, c
        size_t size;
    };
    // Each row starts from counts {2, 2, 1} and two entries. Putting c under "a" releases the old
    // value, giving {1, 2, 2}, while a second key for a adds a reference, giving {3, 2, 1}. A null
    // value is refused and leaves the entry that "a" already has.
    const Case cases[] = {
        {"insert new key", [](auto& m, auto& t) { m.insert("c", t.c); }, {2, 2, 2}, 3},
        {"insert same value, same key", [](auto& m, auto& t) { m.insert("a", t.a); }, {2, 2, 1}, 2},
        {"insert other value, same key", [](auto& m, auto& t) { m.insert("a", t.c); }, {1, 2, 2}, 2},
        {"insert value under second key", [](auto& m, auto& t) { m.insert("x", t.a); }, {3, 2, 1}, 3},
        {"insert null", [](auto& m, auto&) { m.insert("a", nullptr); }, {2, 2, 1}, 2},
        {"erase key", [](auto& m, auto&) { EXPECT_TRUE(m.erase(std::string("a"))); }, {1, 2, 1}, 1},
        {"erase absent key", [](auto& m, auto&) { EXPECT_FALSE(m.erase(std::string("z"))); }, {2, 2, 1}, 2},
        {"erase iterator", [](auto& m, auto&) { m.erase(m.find("b")); }, {2, 1, 1}, 1},
        {"erase keys",
         [](auto& m, auto&) {
             // The unknown key "z" in the middle is passed over and must not stop the removal of
             // "b".
             m.erase(std::vector<std::string>{"a", "z", "b"});
         },
         {1, 1, 1},
         0},
        {"clear", [](auto& m, auto&) { m.clear(); }, {1, 1, 1}, 0},
        {"copy construction",
         [](auto& m, auto& t) {
             // One reference each from the test, m and the copy.
             Map<std::string, Probe*> copy(m);
             EXPECT_EQ(t.a->getReferenceCount(), 3u);
         },
         {2, 2, 1},
         2},
        {"copy assignment",
         [](auto& m, auto& t) {
             Map<std::string, Probe*> other;
             other.insert("c", t.c);
             other.insert("a", t.a);
             // The value a is in both maps, so it must survive the exchange; b is in the old one
             // only and falls to 1, and c gains a reference.
             m = other;
         },
         {2, 1, 2},
         2},
        {"self-assignment",
         [](auto& m, auto&) {
             auto& self = m;
             m = self;
         },
         {2, 2, 1},
         2},
        {"move assignment",
         [](auto& m, auto& t) {
             Map<std::string, Probe*> other;
             other.insert("c", t.c);
             // m drops a and b and takes over the one entry of other, so the size falls from 2 to
             // 1.
             m = std::move(other);
         },
         {1, 1, 2},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Trio t;
        {
            Map<std::string, Probe*> m;
            m.insert("a", t.a);
            m.insert("b", t.b);
            c.op(m, t);
            EXPECT_EQ(t.counts(), c.counts);
            EXPECT_EQ(m.size(), c.size);
        }
        EXPECT_EQ(t.counts(), (std::vector<unsigned>{1, 1, 1})) << "destruction releases every value";
        EXPECT_EQ(t.destroyed, 0);
    }
}

// Inserting the value a key already holds must retain before releasing the old value.
TEST(Map, ValueHeldOnlyByTheMapSurvivesReinsertionAndSelfAssignment)
{
    int destroyed = 0;
    Map<int, Probe*> m;
    auto* only = new Probe('x', &destroyed);
    m.insert(7, only);
    only->release();

    m.insert(7, only);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(only->getReferenceCount(), 1u);

    auto& self = m;
    m = self;
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(m.at(7), only);

    // Erasing removes the last reference, so the probe dies at once. The second erase finds no
    // such key and reports false.
    EXPECT_TRUE(m.erase(7));
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(m.erase(7));
}

TEST(Map, Lookups)
{
    Trio t;
    // The number adds no entries: the map is empty, and lookups in it give null.
    Map<std::string, Probe*> m(8);
    EXPECT_TRUE(m.empty());
    EXPECT_EQ(m.getRandomObject(), nullptr);
    EXPECT_EQ(m.at("a"), nullptr);

    m.insert("a", t.a);
    m.insert("b", t.b);
    m.insert("also a", t.a);
    EXPECT_EQ(m.at("b"), t.b);
    EXPECT_EQ(m.at("c"), nullptr);
    EXPECT_TRUE(m.contains("a"));
    EXPECT_FALSE(m.contains("c"));
    EXPECT_EQ(m.find("c"), m.end());
    ASSERT_NE(m.find("a"), m.end());
    EXPECT_EQ(m.find("a")->second, t.a);

    std::vector<std::string> keys = m.keys();
    // Sorted first, because the test does not rely on the order in which the map lists its keys.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "also a", "b"}));
    // Asking by value returns each key that holds it, here two for a, and an empty list for a
    // value not in the map.
    std::vector<std::string> keysOfA = m.keys(t.a);
    std::sort(keysOfA.begin(), keysOfA.end());
    EXPECT_EQ(keysOfA, (std::vector<std::string>{"a", "also a"}));
    EXPECT_TRUE(m.keys(t.c).empty());

    Probe* random = m.getRandomObject();
    EXPECT_TRUE(random == t.a || random == t.b);

    // The count shows that the iteration met three entries; the lookups alone would also pass if
    // some were left out.
    size_t visited = 0;
    for (const auto& entry : m) {
        EXPECT_EQ(m.at(entry.first), entry.second);
        ++visited;
    }
    EXPECT_EQ(visited, 3u);
}

// ---- [C arrays] ---------------------------------------------------------------------------------

TEST(CRefArray, GrowsByDoubling)
{
    Trio t;
    // Asking for capacity 0 still gives room for 7.
    ccRefArray* arr = ccRefArrayCreate(0);
    ASSERT_NE(arr, nullptr);
    EXPECT_EQ(arr->capacity, 7);
    EXPECT_EQ(arr->count, 0);
    for (int i = 0; i < 7; ++i)
        ccRefArrayAppendWithResize(arr, t.a);
    EXPECT_EQ(arr->capacity, 7);
    // The eighth element finds the array full, so the capacity doubles from 7 to 14. By then a has
    // the test's reference and seven from the array, hence 8.
    ccRefArrayAppendWithResize(arr, t.b);
    EXPECT_EQ(arr->capacity, 14);
    EXPECT_EQ(arr->count, 8);
    EXPECT_EQ(t.counts(), (std::vector<unsigned>{8, 2, 1}));
    // Releases every element and also sets the caller's pointer to null, which is why a second
    // call on the same variable does nothing.
    ccRefArrayFree(arr);
    EXPECT_EQ(arr, nullptr);
    EXPECT_EQ(t.counts(), (std::vector<unsigned>{1, 1, 1}));

    ccRefArray* full = ccRefArrayCreate(7);
    for (int i = 0; i < 7; ++i)
        ccRefArrayAppend(full, t.c);
    // Ten more on top of 7 need 17 places. One doubling gives only 14, so it has to double twice,
    // to 28.
    EXPECT_TRUE(ccRefArrayEnsureExtraCapacity(full, 10));
    EXPECT_EQ(full->capacity, 28);
    ccRefArrayFree(full);
    ccRefArrayFree(full); // already null: nothing happens
}

TEST(CRefArray, RemovalAndReferenceCounts)
{
    struct Case {
        const char* what;
        std::function<void(ccRefArray*, Trio&)> op; // runs on [a, b, a]
        std::string contents;
        std::vector<unsigned> counts;
    };
    // The starting array a, b, a has the counts {3, 2, 1}. Removing a takes out its first
    // occurrence only, leaving "ba" and one array reference to a. Indexes 3 and -1 lie outside and
    // must change nothing.
    const Case cases[] = {
        {"remove absent", [](auto* arr, auto& t) { ccRefArrayRemove(arr, t.c); }, "aba", {3, 2, 1}},
        {"remove present twice", [](auto* arr, auto& t) { ccRefArrayRemove(arr, t.a); }, "ba", {2, 2, 1}},
        {"remove keeping the reference",
         [](auto* arr, auto& t) {
             ccRefArrayRemove(arr, t.b, false);
             t.b->release(); // the caller took over the array's reference
         },
         "aa",
         {3, 1, 1}},
        {"remove at", [](auto* arr, auto&) { ccRefArrayRemoveAt(arr, 1); }, "aa", {3, 1, 1}},
        {"remove at bad index",
         [](auto* arr, auto&) { ccRefArrayRemoveAt(arr, 3), ccRefArrayRemoveAt(arr, -1); },
         "aba",
         {3, 2, 1}},
        {"remove all", [](auto* arr, auto&) { ccRefArrayRemoveAll(arr); }, "", {1, 1, 1}},
        {"append past capacity grows",
         [](auto* arr, auto& t) {
             // The array was made for three elements and already holds three, so this loop has
             // nothing to fill. The append below then doubles the capacity from 3 to 6.
             while (arr->count < arr->capacity)
                 ccRefArrayAppend(arr, t.c);
             ccRefArrayAppend(arr, t.c);
             EXPECT_EQ(arr->capacity, 6);
             ccRefArrayRemoveAll(arr);
         },
         "",
         {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Trio t;
        ccRefArray* arr = ccRefArrayCreate(3);
        ccRefArrayAppend(arr, t.a);
        ccRefArrayAppend(arr, t.b);
        ccRefArrayAppend(arr, t.a);
        EXPECT_EQ(ccRefArrayIndexOf(arr, t.b), 1);
        EXPECT_FALSE(ccRefArrayContains(arr, t.c));
        c.op(arr, t);
        std::string names;
        // The array stores its elements as Ref pointers. The cast holds because the rows add
        // nothing but probes.
        for (int i = 0; i < arr->count; ++i)
            names += static_cast<Probe*>(arr->items[i])->name;
        EXPECT_EQ(names, c.contents);
        EXPECT_EQ(t.counts(), c.counts);
        ccRefArrayFree(arr);
    }
}

// While an element's destructor runs, count no longer includes it.
TEST(CRefArray, CountIsConsistentWhileReleasedObjectsAreDestroyed)
{
    // Reads the count through the address of the test's own pointer, so that pointer must stay
    // valid and non-null until the last watcher has died.
    struct Watcher : Ref {
        ccRefArray** arr;
        std::vector<int>* seen;
        Watcher(ccRefArray** a, std::vector<int>* s) : arr(a), seen(s) {}
        ~Watcher() override { seen->push_back((*arr)->count); }
    };
    std::vector<int> seen;
    ccRefArray* arr = ccRefArrayCreate(0);
    for (int i = 0; i < 3; ++i) {
        auto* w = new Watcher(&arr, &seen);
        ccRefArrayAppend(arr, w);
        // Leaves the array as sole owner, so that removing a watcher runs its destructor.
        w->release();
    }
    // Of three elements two remain, and the dying one must already see 2.
    ccRefArrayRemoveAt(arr, 0);
    EXPECT_EQ(seen, (std::vector<int>{2}));
    // The count has to go down one element at a time, 1 and then 0. It must not stay at 2 until
    // all are released.
    ccRefArrayRemoveAll(arr);
    EXPECT_EQ(seen, (std::vector<int>{2, 1, 0}));
    ccRefArrayFree(arr);
}

TEST(CIntArray, InsertKeepsOneFreeSlotAndRemoveClosesTheGap)
{
    ccIntArray* arr = ccIntArrayCreate(0);
    ASSERT_NE(arr, nullptr);
    EXPECT_EQ(arr->capacity, 7);
    // Six values, 0 to 50 in tens, each put at the current end. The seventh place stays free, so
    // the capacity does not change yet.
    for (int i = 0; i < 6; ++i)
        ccIntArrayInsertAt(arr, i * 10, i);
    EXPECT_EQ(arr->capacity, 7);
    ccIntArrayInsertAt(arr, -1, 0); // 6 values in capacity 7: doubles before inserting
    EXPECT_EQ(arr->capacity, 14);
    EXPECT_EQ(arr->count, 7);

    ccIntArrayInsertAt(arr, 99, 8); // past count: ignored
    // The array is -1, 0, 10, 20, 30, 40, 50. Inserting 55 at index 3 puts it between 10 and 20,
    // and removing index 1 then takes out the 0 and moves the rest down, which leaves seven
    // values.
    ccIntArrayInsertAt(arr, 55, 3);
    ccIntArrayRemoveAt(arr, 1);
    ccIntArrayRemoveAt(arr, 8); // past the last: ignored
    std::vector<int> values(arr->items, arr->items + arr->count);
    EXPECT_EQ(values, (std::vector<int>{-1, 10, 55, 20, 30, 40, 50}));
    ccIntArrayFree(arr);
    ccIntArrayFree(nullptr);
}

// ---- [__String and the formatter] ---------------------------------------------------------------

TEST(LegacyString, FormattingIsCutAtTheBufferSize)
{
    // Longer than the formatters return: both cut the 200,000 characters to 102,399 and still
    // deliver a string, so a caller gets no error from them.
    const std::string longText(200000, 'x');
    __String* s = __String::createWithFormat("%s", longText.c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->string.size(), 102399u);
    EXPECT_EQ(StringUtils::format("%s", longText.c_str()).size(), 102399u);

    EXPECT_STREQ(__String::createWithFormat("%d-%s", 42, "x")->getCString(), "42-x");
    EXPECT_EQ(StringUtils::format("%d:%.2f", 7, 1.5), "7:1.50");
    EXPECT_EQ(StringUtils::format("%s", ""), "");
}

TEST(LegacyString, EqualityCompareAndClone)
{
    __String* hello = __String::create("hello");
    struct Case {
        const char* what;
        const Ref* other;
        bool equal;
    };
    // The dictionary shows that another kind of object is unequal instead of being read as a
    // string. The text with the embedded zero has 6 characters, so a comparison that stopped at
    // the first zero would wrongly take it for "hello".
    const Case cases[] = {
        {"null", nullptr, false},
        {"dictionary", __Dictionary::create(), false},
        {"same text", __String::create("hello"), true},
        {"prefix", __String::create("hell"), false},
        {"embedded zero", __String::create(std::string("hello\0", 6)), false},
        {"itself", hello, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hello->isEqual(c.other), c.equal) << c.what;

    // Only the sign of the result counts. Null is accepted and sorts before any text, as the
    // positive result shows.
    EXPECT_EQ(hello->compare("hello"), 0);
    EXPECT_LT(hello->compare("world"), 0);
    EXPECT_GT(hello->compare(nullptr), 0);

    __String* copy = hello->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, hello);
    EXPECT_TRUE(copy->isEqual(hello));
    // The clone is owed a release by the pool, so the caller must retain it to keep it and must
    // not release it otherwise.
    EXPECT_TRUE(PoolManager::getInstance()->getCurrentPool()->contains(copy));
}

// ---- [__Dictionary] -----------------------------------------------------------------------------

TEST(LegacyDictionary, SetObjectReferenceCountsAndOrder)
{
    Trio t;
    // Walks the element list from its head and joins the keys, so the order of insertion can be
    // compared as text.
    auto keysInOrder = [](const __Dictionary* d) {
        std::string keys;
        for (DictElement* e = d->elements; e; e = e->next())
            keys += e->strKey;
        return keys;
    };
    {
        __Dictionary* d = __Dictionary::create();
        // The pool owes a release for what create() returned. This extra reference is paid back by
        // the release() further down, and draining the pool then destroys the dictionary.
        d->retain();
        d->setObject(t.a, "x");
        d->setObject(t.b, "y");
        d->setObject(t.c, "z");
        // The first string key settles the kind of key for the whole dictionary; integer keys are
        // refused from then on.
        EXPECT_EQ(d->dictType, int(__Dictionary::kDictStr));
        EXPECT_EQ(t.counts(), (std::vector<unsigned>{2, 2, 2}));

        d->setObject(t.a, "x"); // same object, same key
        EXPECT_EQ(t.counts(), (std::vector<unsigned>{2, 2, 2}));
        EXPECT_EQ(keysInOrder(d), "xyz");

        // The value c is now under both "z" and "x", and with the test's reference its count is 3,
        // while a falls back to 1.
        d->setObject(t.c, "x"); // another object: old released, key moves to the end
        EXPECT_EQ(t.counts(), (std::vector<unsigned>{1, 2, 3}));
        EXPECT_EQ(keysInOrder(d), "yzx");
        EXPECT_EQ(d->objectForKey("x"), t.c);
        EXPECT_EQ(d->objectForKey("w"), nullptr);
        EXPECT_EQ(d->count(), 3u);

        d->setObject(t.a, intptr_t{5}); // the other kind of key: ignored
        EXPECT_EQ(d->count(), 3u);
        EXPECT_EQ(d->objectForKey(intptr_t{5}), nullptr);
        d->setObject(nullptr, "n");
        EXPECT_EQ(d->count(), 3u);

        // The dictionary can be used again after this, as the next setObject() shows. That value
        // is left inside on purpose for the destructor to release.
        d->removeAllObjects();
        EXPECT_EQ(d->elements, nullptr);
        EXPECT_EQ(t.counts(), (std::vector<unsigned>{1, 1, 1}));
        d->setObject(t.b, "y");
        d->release(); // the pool still owes one release
        drainPool();
    }
    EXPECT_EQ(t.counts(), (std::vector<unsigned>{1, 1, 1})) << "destruction releases every value";
    EXPECT_EQ(t.destroyed, 0);
}

TEST(LegacyDictionary, ValueHeldOnlyByTheDictionarySurvivesBeingSetAgain)
{
    int destroyed = 0;
    __Dictionary* d = __Dictionary::create();
    auto* only = new Probe('x', &destroyed);
    d->setObject(only, intptr_t{3});
    only->release();
    // The dictionary's reference is the only one. The object has to be retained before the old
    // entry is released, or it would be destroyed while being set.
    d->setObject(only, intptr_t{3});
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(d->objectForKey(intptr_t{3}), only);
    EXPECT_EQ(d->dictType, int(__Dictionary::kDictInt));
    drainPool();
    EXPECT_EQ(destroyed, 1) << "the dictionary's destruction released the last reference";
}

TEST(LegacyDictionary, IntegerKeysUseTheirFullWidthAndLongStringKeysTheirLast256Characters)
{
    Trio t;
    __Dictionary* ints = __Dictionary::create();
    // Sets the second-highest bit, 1 << 62 where intptr_t has 64 bits. There high + 1 and 1 share
    // their low 32 bits, so a key cut to 32 bits would make them one entry.
    const intptr_t high = static_cast<intptr_t>(1) << (sizeof(intptr_t) * 8 - 2);
    ints->setObject(t.a, intptr_t{1});
    ints->setObject(t.b, high + 1);
    EXPECT_EQ(ints->count(), 2u);
    EXPECT_EQ(ints->objectForKey(intptr_t{1}), t.a);
    EXPECT_EQ(ints->objectForKey(high + 1), t.b);

    __Dictionary* strings = __Dictionary::create();
    // 356 characters, of which only the last 256 count. The leading run of p is dropped, so the
    // 256 k alone find the same entry, and two long keys that differ only before that point would
    // collide.
    const std::string longKey = std::string(100, 'p') + std::string(256, 'k');
    strings->setObject(t.a, longKey);
    strings->setObject(t.b, longKey);
    EXPECT_EQ(strings->count(), 1u);
    EXPECT_EQ(strings->objectForKey(longKey), t.b);
    EXPECT_EQ(strings->objectForKey(std::string(256, 'k')), t.b);
    EXPECT_EQ(std::string(strings->elements->strKey), std::string(256, 'k'));
    // The second set replaced a in the string dictionary, so a is held only by ints, while b is
    // held by both.
    EXPECT_EQ(t.counts(), (std::vector<unsigned>{2, 3, 1}));
    drainPool();
    EXPECT_EQ(t.counts(), (std::vector<unsigned>{1, 1, 1}));
}

TEST(LegacyDictionary, CloneCopiesClonableValuesInInsertionOrder)
{
    Trio t;
    __Dictionary* d = __Dictionary::create();
    auto* one = new ClonableProbe("one");
    auto* two = new ClonableProbe("two");
    // Added before k1, so the expected key order can come only from insertion and not from sorting
    // the keys.
    d->setObject(two, "k2");
    d->setObject(t.a, "plain"); // not clonable: left out
    d->setObject(one, "k1");
    d->setObject(__String::create("text"), "k3");
    one->release();
    two->release();

    __Dictionary* copy = d->clone();
    ASSERT_NE(copy, nullptr);
    std::vector<std::string> keys;
    for (DictElement* e = copy->elements; e; e = e->next())
        keys.push_back(e->strKey);
    EXPECT_EQ(keys, (std::vector<std::string>{"k2", "k1", "k3"}));
    // The cast also proves that the value was cloned as its own type. The original is still alive
    // in d, so comparing the two addresses is meaningful.
    auto* clonedOne = dynamic_cast<ClonableProbe*>(copy->objectForKey("k1"));
    ASSERT_NE(clonedOne, nullptr);
    EXPECT_NE(clonedOne, one);
    EXPECT_EQ(clonedOne->label, "one");
    EXPECT_EQ(clonedOne->getReferenceCount(), 2u) << "held by the copy and owed by the pool";
    EXPECT_STREQ(static_cast<__String*>(copy->objectForKey("k3"))->getCString(), "text");

    // The clone has to take over the integer kind too, or a lookup by 9 would be refused.
    __Dictionary* ints = __Dictionary::create();
    ints->setObject(__String::create("nine"), intptr_t{9});
    __Dictionary* intCopy = ints->clone();
    EXPECT_EQ(intCopy->dictType, int(__Dictionary::kDictInt));
    EXPECT_NE(intCopy->objectForKey(intptr_t{9}), nullptr);
}

// ---- [__Array and the visitor] ------------------------------------------------------------------

TEST(LegacyArray, AddRemoveAndClone)
{
    Trio t;
    __Array* arr = __Array::create();
    ASSERT_NE(arr, nullptr);
    EXPECT_EQ(arr->data->capacity, 7);
    arr->addObject(t.a);
    arr->addObject(t.b);
    EXPECT_TRUE(arr->containsObject(t.a));
    EXPECT_FALSE(arr->containsObject(t.c));
    arr->removeObject(t.a);
    EXPECT_FALSE(arr->containsObject(t.a));
    EXPECT_EQ(t.counts(), (std::vector<unsigned>{1, 2, 1}));

    auto* cl = new ClonableProbe("first");
    arr->addObject(cl);
    cl->release();
    // A null element is stored like any other and takes up a place.
    arr->addObject(nullptr); // the clone stops here
    arr->addObject(__String::create("after the gap"));

    __Array* copy = arr->clone();
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->data->count, 1) << "b is not clonable; the copy ends at the null element";
    EXPECT_EQ(static_cast<ClonableProbe*>(copy->data->items[0])->label, "first");
    // The source has four elements, b, the probe, the null and the string, and the copy has room
    // for all four though only one was copied.
    EXPECT_EQ(copy->data->capacity, 4);

    arr->removeAllObjects();
    EXPECT_EQ(arr->data->count, 0);
    EXPECT_EQ(t.counts(), (std::vector<unsigned>{1, 1, 1}));
    __Array* empty = __Array::create()->clone();
    // Cloning an empty array gives room for 1, not the 7 that create() starts with.
    EXPECT_EQ(empty->data->capacity, 1);
}

TEST(LegacyContainers, AcceptVisitorDispatchesByKind)
{
    // Adds one letter per call, so the text shows which overload each object chose, in what order,
    // and that none was called twice.
    struct Recorder : DataVisitor {
        std::string seen;
        void visit(const __String*) override { seen += 's'; }
        void visit(const __Dictionary*) override { seen += 'd'; }
        void visit(const __Array*) override { seen += 'a'; }
    } recorder;
    __String::create("x")->acceptVisitor(recorder);
    __Dictionary::create()->acceptVisitor(recorder);
    __Array::create()->acceptVisitor(recorder);
    EXPECT_EQ(recorder.seen, "sda");
}
