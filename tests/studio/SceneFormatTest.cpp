// The .csb scene format: the engine's schema against buffers written by flatc from JSON and by a
// writer that places every field at the slot of the format's tables; the defaults that decide which
// scalars are stored; and broken copies, which the whole-buffer check refuses before any read.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "studio/readers/SceneBuffer.h"
#include "support/TestSupport.h"

namespace {

namespace csb = studio::csb;

std::string studioFixture(const std::string& name)
{
    return test::readFile(test::fixturesDir() + "/studio/" + name);
}

// An absent easing table prints nothing, whereas a stored one prints its type even when that is
// the default -1, so the dump keeps the two apart.
void dumpEasing(std::ostream& out, const csb::EasingData* easing)
{
    if (!easing)
        return;
    out << " ease " << easing->type();
    if (easing->points())
        for (const csb::Position* p : *easing->points())
            out << " (" << p->x() << "," << p->y() << ")";
}

// The frame tables are separate generated types without a common base, so this is a template: a
// kind fits if it has frameIndex, tween and easingData.
template <typename Kind> void dumpBase(std::ostream& out, const Kind* kind)
{
    out << " @" << kind->frameIndex() << (kind->tween() ? " tween" : " still");
    dumpEasing(out, kind->easingData());
}

// The quotes keep an empty string, printed as two quote marks, apart from an absent one, printed
// as a dash.
std::string quoted(const flatbuffers::String* s)
{
    return s ? "'" + s->str() + "'" : "-";
}

// Every field the timeline and animation tables hold, as text.
std::string dumpScene(const csb::CsbRoot* root)
{
    std::ostringstream out;
    // A missing texture list prints 0 but a missing list of pngs prints 99, so "pngs 0" in the
    // expected text proves that an empty list was really stored.
    out << "version " << quoted(root->version()) << " textures "
        << (root->textures() ? root->textures()->size() : 0) << " pngs "
        << (root->texturePngs() ? root->texturePngs()->size() : 99) << "\n";
    // Verification accepts absent optional fields, and this function reads many without a null
    // check. It needs a scene with a node tree that has at least one child, an action with
    // timelines, and an animation list.
    const csb::NodeTree* tree = root->nodeTree();
    out << "tree " << quoted(tree->classname()) << " children " << tree->children()->size() << " "
        << quoted(tree->children()->Get(0)->classname()) << "\n";
    const csb::NodeAction* action = root->action();
    out << "action " << action->duration() << " " << action->speed() << " "
        << quoted(action->currentAnimationName()) << "\n";
    for (const csb::TimeLine* timeline : *action->timeLines()) {
        out << quoted(timeline->property()) << " tag " << timeline->actionTag() << "\n";
        for (const csb::Frame* frame : *timeline->frames()) {
            // The kinds are tested one after another and not as alternatives: a frame that held
            // two would print both, and one that held none would leave a bare line break.
            if (const auto* f = frame->pointFrame()) {
                dumpBase(out, f);
                if (f->position())
                    out << " pos " << f->position()->x() << "," << f->position()->y();
            }
            if (const auto* f = frame->scaleFrame()) {
                dumpBase(out, f);
                out << " scale " << f->scale()->scaleX() << "," << f->scale()->scaleY();
            }
            if (const auto* f = frame->colorFrame()) {
                dumpBase(out, f);
                // The channels are single bytes, which a stream would print as characters; the
                // casts make them print as numbers.
                out << " argb " << int(f->color()->a()) << "," << int(f->color()->r()) << ","
                    << int(f->color()->g()) << "," << int(f->color()->b());
            }
            if (const auto* f = frame->textureFrame()) {
                dumpBase(out, f);
                out << " file " << quoted(f->textureFile()->path()) << " "
                    << quoted(f->textureFile()->plistFile()) << " " << f->textureFile()->resourceType();
            }
            if (const auto* f = frame->eventFrame()) {
                dumpBase(out, f);
                out << " event " << quoted(f->value());
            }
            if (const auto* f = frame->intFrame()) {
                dumpBase(out, f);
                out << " int " << f->value();
            }
            if (const auto* f = frame->boolFrame()) {
                dumpBase(out, f);
                out << " bool " << f->value();
            }
            if (const auto* f = frame->innerActionFrame()) {
                dumpBase(out, f);
                out << " inner " << f->innerActionType() << " " << quoted(f->currentAnimationName()) << " "
                    << f->singleFrameIndex();
            }
            if (const auto* f = frame->blendFrame()) {
                dumpBase(out, f);
                // Point and blend frames may lack their struct. Such a frame prints no more than
                // the common part, as in the expected line " @4 tween".
                if (f->blendFunc())
                    out << " blend " << f->blendFunc()->src() << "," << f->blendFunc()->dst();
            }
            out << "\n";
        }
    }
    for (const csb::AnimationInfoTable* info : *root->animationList())
        out << "animation " << quoted(info->name()) << " " << info->startIndex() << ".." << info->endIndex()
            << "\n";
    return out.str();
}

// Two writers may place the same data in different order, so the files are compared by what the
// accessors read and not byte by byte.
TEST(SceneFormat, FlatcAndSlotWrittenBuffersOfOneSceneReadAlike)
{
    const std::string made = studioFixture("timelines.csb");
    const std::string bySlot = studioFixture("timelines_slots.csb");
    const studio::SceneBytes madeBytes(made.data(), made.size());
    const studio::SceneBytes slotBytes(bySlot.data(), bySlot.size());
    // The roots point into scene data and own nothing, so the byte objects above have to outlive
    // every read in this test.
    const csb::CsbRoot* madeRoot = studio::verifiedSceneRoot(madeBytes);
    const csb::CsbRoot* slotRoot = studio::verifiedSceneRoot(slotBytes);
    ASSERT_NE(madeRoot, nullptr);
    ASSERT_NE(slotRoot, nullptr);
    const std::string dump = dumpScene(madeRoot);
    // Equal dumps alone would not reveal a schema mistake that misreads both files in the same
    // way, which is why fixed lines are looked up next.
    EXPECT_EQ(dump, dumpScene(slotRoot));
    // A few lines that only a right schema reads: colour alpha first, the inner action's fields
    // after its type, the bool frame's true default, the easing points.
    for (const char* line :
         {"version '3.10.0.0' textures 1 pngs 0\n", "action 60 1 'walk'\n",
          " @0 tween ease -1 argb 255,10,20,30\n", " @0 tween inner 1 'run' 6\n", " @5 tween bool 1\n",
          " @10 still ease -1 (0.1,0.2) (0.8,0.9) pos 30,-40\n", " @4 tween\n", "animation 'walk' 5..9\n"})
        EXPECT_NE(dump.find(line), std::string::npos) << line << "\nin\n" << dump;
}

TEST(SceneFormat, AnOptionTableWrittenBySlotReadsAsTheCommonOptions)
{
    const std::string bytes = studioFixture("defaults_slots.csb");
    const studio::SceneBytes scene(bytes.data(), bytes.size());
    const csb::CsbRoot* root = studio::verifiedSceneRoot(scene);
    ASSERT_NE(root, nullptr);
    // The pointer does not say which kind of options it leads to; that depends on the node's
    // class. It is therefore taken as a plain table first and checked against one expected kind.
    const auto* data = reinterpret_cast<const flatbuffers::Table*>(root->nodeTree()->options()->data());
    // Verifying the scene root and verifying the options are two steps. The typed reads below rely
    // on this second one, so a failure ends the test.
    ASSERT_TRUE(studio::verifySceneOptions<csb::WidgetOptions>(scene, data));
    // The same table is no layout-component table: its field 10 is a struct, not a string.
    EXPECT_FALSE(studio::verifySceneOptions<csb::LayoutComponentOptions>(scene, data));
    const auto* options = reinterpret_cast<const csb::WidgetOptions*>(data);
    EXPECT_EQ(options->name()->str(), "hero");
    EXPECT_EQ(options->actionTag(), 7);
    // The floats in this fixture, such as 30, 12.5 and 64, have exact binary forms, so plain
    // equality is enough.
    EXPECT_EQ(options->rotationSkew()->rotationSkewX(), 30.0f);
    EXPECT_EQ(options->rotationSkew()->rotationSkewY(), 45.0f);
    EXPECT_EQ(options->zOrder(), 2);
    EXPECT_FALSE(options->visible());
    EXPECT_EQ(options->alpha(), 128);
    EXPECT_EQ(options->tag(), 9);
    EXPECT_EQ(options->position()->x(), 12.5f);
    EXPECT_EQ(options->scale()->scaleY(), 3.0f);
    EXPECT_EQ(options->anchorPoint()->scaleY(), 1.0f);
    EXPECT_EQ(options->color()->a(), 200);
    EXPECT_EQ(options->color()->r(), 1);
    EXPECT_EQ(options->color()->b(), 3);
    EXPECT_EQ(options->size()->width(), 64.0f);
    // The two flips are given opposite values, as are ignoreSize and touchEnabled, so neighbouring
    // fields read from the wrong slot would show.
    EXPECT_FALSE(options->flipX());
    EXPECT_TRUE(options->flipY());
    EXPECT_FALSE(options->ignoreSize());
    EXPECT_TRUE(options->touchEnabled());
    EXPECT_EQ(options->customProperty()->str(), "user");
    EXPECT_EQ(options->callBackType()->str(), "Click");
    EXPECT_EQ(options->callBackName()->str(), "onTap");
    EXPECT_EQ(options->layoutComponent()->horizontalEdge()->str(), "LeftEdge");
    EXPECT_EQ(options->layoutComponent()->leftMargin(), 4.0f);
    EXPECT_FALSE(options->layoutComponent()->percentWidthEnabled());
}

// Whether field `slot` of the finished root table is stored.
template <typename Build> bool stores(Build build, flatbuffers::voffset_t slot)
{
    // Build receives the builder and returns the offset of the table it made, which becomes the
    // root. Only the presence of the field is asked, so the value never has to be read.
    flatbuffers::FlatBufferBuilder builder;
    builder.Finish(build(builder));
    const auto* table = flatbuffers::GetRoot<flatbuffers::Table>(builder.GetBufferPointer());
    // A vtable starts with two 16-bit sizes, 4 bytes in all, followed by one 16-bit entry per
    // field. Slot 4 is thus found at 4 + 2 * 4 = 12. The lookup gives 0 for a field that was not
    // stored, also when the vtable ends before its entry.
    return table->GetOptionalFieldOffset(static_cast<flatbuffers::voffset_t>(4 + 2 * slot)) != 0;
}

// The defaults are part of the format: a writer leaves out a scalar equal to its default and the
// reader fills it in, so changing a default in the schema would change the meaning of existing
// files.
TEST(SceneFormat, ScalarsEqualToTheirDefaultsAreLeftOutAndReadBackAsTheDefault)
{
    using Builder = flatbuffers::FlatBufferBuilder;
    // Slot 4 is the visible flag and slot 5 the alpha, counted from name at 0. False differs from
    // the default true and must be stored.
    EXPECT_TRUE(stores([](Builder& b) { return csb::CreateWidgetOptions(b, 0, 0, nullptr, 0, false); }, 4));
    EXPECT_FALSE(
        stores([](Builder& b) { return csb::CreateWidgetOptions(b, 0, 0, nullptr, 0, true, 255); }, 4));
    EXPECT_FALSE(
        stores([](Builder& b) { return csb::CreateWidgetOptions(b, 0, 0, nullptr, 0, true, 255); }, 5));
    EXPECT_FALSE(stores([](Builder& b) { return csb::CreateEasingData(b, -1); }, 0));
    // For easing the default is -1, so 0 is an ordinary value here and has to take up space.
    EXPECT_TRUE(stores([](Builder& b) { return csb::CreateEasingData(b, 0); }, 0));
    EXPECT_FALSE(stores([](Builder& b) { return csb::CreateBoolFrame(b, 0, true, true); }, 1));
    EXPECT_FALSE(stores([](Builder& b) { return csb::CreateBoolFrame(b, 0, true, true); }, 2));
    EXPECT_FALSE(stores([](Builder& b) { return csb::CreateNodeAction(b, 0, 0.0f); }, 1));

    // What a reader sees of a table that stores nothing.
    flatbuffers::FlatBufferBuilder builder;
    builder.Finish(csb::CreateWidgetOptions(builder));
    const auto* empty = flatbuffers::GetRoot<csb::WidgetOptions>(builder.GetBufferPointer());
    EXPECT_TRUE(empty->visible());
    EXPECT_EQ(empty->alpha(), 255);
    EXPECT_EQ(empty->name(), nullptr);
    EXPECT_EQ(empty->position(), nullptr);
    // The same empty table is read as two other kinds. That works because no field is stored, so
    // each type answers with its own defaults.
    const auto* easing = flatbuffers::GetRoot<csb::EasingData>(builder.GetBufferPointer());
    EXPECT_EQ(easing->type(), -1);
    const auto* boolFrame = flatbuffers::GetRoot<csb::BoolFrame>(builder.GetBufferPointer());
    EXPECT_TRUE(boolFrame->value());
    EXPECT_TRUE(boolFrame->tween());
}

// Covers three things: files prepared to be broken, a good file cut at many lengths, and a good
// file at an odd address, which must still pass.
TEST(SceneFormat, BrokenCopiesAreRefusedBeforeAnyRead)
{
    for (const char* name :
         {"cut", "empty", "root_outside", "huge_textures", "huge_timelines", "vtable_outside",
          "wrapped_offset", "deep_tree", "wrong_type", "struct_past_end"}) {
        const std::string bytes = studioFixture(std::string("hostile_") + name + ".csb");
        EXPECT_FALSE(studio::verifySceneBuffer(bytes.data(), bytes.size())) << name;
    }
    // Any cut into a good file's last string (which ends it, before up to 3 bytes of padding) is
    // refused, and the whole of it is not.
    const std::string good = studioFixture("timelines.csb");
    // The whole file must pass first, or the refusals in the loop would prove nothing about the
    // cuts.
    ASSERT_TRUE(studio::verifySceneBuffer(good.data(), good.size()));
    // The condition keeps at least 4 bytes cut off, since losing 3 or fewer might remove just
    // padding. It is written as an addition because good.size() - 3 would wrap around for a very
    // short file.
    for (size_t size = 0; size + 3 < good.size(); size += 7)
        EXPECT_FALSE(studio::verifySceneBuffer(good.data(), size)) << size;
    // An address that is not aligned reads through a copy.
    std::string shifted = "x" + good;
    // The pointer skips the added byte while the length stays that of the good file, so the
    // content is the same and only the alignment differs.
    EXPECT_TRUE(studio::verifySceneBuffer(shifted.data() + 1, good.size()));
}

} // namespace
