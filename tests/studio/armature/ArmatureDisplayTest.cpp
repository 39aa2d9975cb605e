// Bone displays: sprite skins drawn at their bones' poses, switching by index and by name, nested
// armatures (and figures that would nest themselves), particle displays, hit tests, the blend
// rule and flipped skins, read back as pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ArmatureDisplayTestSupport.h"
#include "scene/particles/ParticleSystemQuad.h"
#include "studio/armature/ArmatureAnimation.h"
#include "studio/armature/Bone.h"
#include "studio/armature/BoneDisplayFactory.h"
#include "studio/armature/DisplayManager.h"
#include "studio/armature/Skin.h"

namespace {

using armaturetest::at;
using armaturetest::kBlack;
using armaturetest::kBlue;
using armaturetest::kGreen;
using armaturetest::kRed;
using armaturetest::kYellow;
using armaturetest::near;
using studio::Armature;
using studio::Bone;
using studio::DISPLAY_ARMATURE;
using studio::DISPLAY_PARTICLE;
using studio::DISPLAY_SPRITE;

// Adds nothing to its base; it gives these tests a suite name. A test registers figures by name,
// creates armatures from them, passes them through keep() and reads colours with at() inside the
// callback given to show(). The offsets for at() count from the shown node's origin, so a bone
// registered at (40, 0) is read at (40, 0).
class ArmatureDisplays : public armaturetest::ArmatureGLTest {};

// Arm at -40 with red, green and blue; leg at 40 with green; a bone under the arm 20 up.
void registerTwoBones()
{
    // Each bone entry reads name, parent name, x, y, z order, then its displays in index order. An
    // empty parent name makes a root bone. The hand's (0, 20) is relative to the arm, so it
    // appears at (-40, 20).
    armaturetest::registerFigure(
        "pair", {{"arm",
                  "",
                  -40,
                  0,
                  0,
                  {{DISPLAY_SPRITE, "red.png"}, {DISPLAY_SPRITE, "green.png"}, {DISPLAY_SPRITE, "blue.png"}}},
                 {"leg", "", 40, 0, 0, {{DISPLAY_SPRITE, "green.png"}}},
                 {"hand", "arm", 0, 20, 0, {{DISPLAY_SPRITE, "blue.png"}}}});
}

// The arm is driven through one step after another on a single armature, so each step starts from
// what the one before it left. The leg is never touched and has to stay green throughout.
TEST_F(ArmatureDisplays, SpriteDisplaysShowAtTheirBonesAndSwitchByIndexAndName)
{
    registerTwoBones();
    Armature* armature = keep(Armature::create("pair"));
    ASSERT_NE(armature, nullptr);
    Bone* arm = armature->getBone("arm");
    EXPECT_EQ(arm->getDisplayManager()->getDecorativeDisplayList().size(), 3u);
    EXPECT_EQ(arm->getDisplayManager()->getCurrentDisplayIndex(), 0) << "the first key's display";
    // A manager made for a bone that holds its data starts with the data's displays.
    EXPECT_EQ(studio::DisplayManager::create(arm)->getDecorativeDisplayList().size(), 3u);
    EXPECT_EQ(arm->getDisplayRenderNodeType(), DISPLAY_SPRITE);

    // One step: the change to make, then the colours expected at the arm's and the hand's original
    // places, (-40, 0) and (-40, 20). The places stay fixed even when a step moves the bones.
    struct Step {
        const char* what;
        std::function<void()> act;
        armaturetest::Pixel arm, hand;
    };
    // The order matters. Index 7 is past the three entries, so the green from index 1 has to
    // remain, and "none.png" likewise has to leave the blue that was picked by name. Hiding the
    // arm with -1 takes away only its own sprite, and the hand keeps its pose and stays blue.
    const Step steps[] = {
        {"the first frame's displays", [] {}, kRed, kBlue},
        {"index 1", [&] { arm->changeDisplayWithIndex(1, false); }, kGreen, kBlue},
        {"an index past the list keeps it", [&] { arm->changeDisplayWithIndex(7, false); }, kGreen, kBlue},
        {"by name", [&] { arm->changeDisplayWithName("blue.png", false); }, kBlue, kBlue},
        {"a name no entry has keeps it", [&] { arm->changeDisplayWithName("none.png", false); }, kBlue,
         kBlue},
        {"hidden", [&] { arm->changeDisplayWithIndex(-1, false); }, kBlack, kBlue},
        {"a moved parent bone carries its child",
         [&] {
             // Brings the arm back from hidden to red, so that the check after the loop can find
             // it at its new place.
             arm->changeDisplayWithIndex(0, false);
             // The position adds to the registered pose instead of replacing it: (-40, 0) plus (0,
             // -20) puts the arm at (-40, -20). The hand goes along from (-40, 20) to (-40, 0),
             // which is why this step expects blue at the arm's place and black at the hand's.
             arm->setPosition(0, -20);
             arm->setTransformDirty(true);
         },
         kBlue, kBlack},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        show({armature}, [&](int) {
            EXPECT_TRUE(near(at(-40, 0), step.arm));
            EXPECT_TRUE(near(at(40, 0), kGreen));
            EXPECT_TRUE(near(at(-40, 20), step.hand));
            // The gap between arm and leg has to stay empty, which would catch a sprite drawn at
            // the armature's origin instead of at its bone.
            EXPECT_TRUE(near(at(0, 0), kBlack));
        });
    }
    // The arm, moved 20 down, took the hand from 20 up to the arm's old place.
    show({armature}, [&](int) { EXPECT_TRUE(near(at(-40, -20), kRed)); });
}

// The second argument of changeDisplayWithIndex is the force flag. A forced index holds when the
// animation applies its key frames, and a later unforced change gives control back to them.
TEST_F(ArmatureDisplays, ForcedDisplaysHoldAgainstKeyFramesAndIndexesOutsideTheListAreIgnored)
{
    registerTwoBones();
    Armature* armature = keep(Armature::create("pair"));
    ASSERT_NE(armature, nullptr);
    studio::DisplayManager* manager = armature->getBone("arm")->getDisplayManager();

    // Index 2 differs from the key frame's index 0, so the update below would visibly reset it if
    // the force were ignored.
    manager->changeDisplayWithIndex(2, true);
    armature->getAnimation()->play("still");
    armature->update(1.0f / 60);
    EXPECT_EQ(manager->getCurrentDisplayIndex(), 2) << "a forced display outlives the key frame";
    // The index stays 2 and only the flag changes. This call is what lets the same play and update
    // now bring the display back to 0.
    manager->changeDisplayWithIndex(2, false);
    armature->getAnimation()->play("still");
    armature->update(1.0f / 60);
    EXPECT_EQ(manager->getCurrentDisplayIndex(), 0);

    // With three entries the valid indexes are 0 to 2. So 3 is the first one past the end, 100 is
    // far past it, and -2 lies below the -1 that stands for showing nothing. The list has to keep
    // its three entries after each attempt.
    const int outside[] = {3, 100, -2};
    for (int index : outside) {
        SCOPED_TRACE(index);
        manager->removeDisplay(index);
        EXPECT_EQ(manager->getDecorativeDisplayByIndex(index), nullptr);
        EXPECT_EQ(manager->getDecorativeDisplayList().size(), 3u);
    }
    // Removing the shown entry shows nothing.
    manager->removeDisplay(0);
    // Index 0 is shown at this point because the key frame restored it above. Removal does not
    // slide the display on to the next entry, although two are left.
    EXPECT_EQ(manager->getCurrentDisplayIndex(), -1);
    EXPECT_EQ(manager->getDisplayRenderNode(), nullptr);
    EXPECT_EQ(manager->getDecorativeDisplayList().size(), 2u);

    // visible only sticks once something is shown.
    studio::DisplayManager* empty = armature->getBone("leg")->getDisplayManager();
    // The leg still has its one entry; only the shown display is gone. With nothing shown,
    // setVisible(false) has no effect and isVisible() goes on returning true.
    empty->changeDisplayWithIndex(-1, false);
    empty->setVisible(false);
    EXPECT_TRUE(empty->isVisible());
}

// The leg's list grows from one entry to three here: a skin at index 1, a replacement at index 0,
// then display data at the end.
TEST_F(ArmatureDisplays, AddedDisplaysReplaceTheShownOneAtItsIndexOnly)
{
    registerTwoBones();
    Armature* armature = keep(Armature::create("pair"));
    ASSERT_NE(armature, nullptr);
    Bone* leg = armature->getBone("leg");

    studio::Skin* other = studio::Skin::createWithSpriteFrameName("blue.png");
    ASSERT_NE(other, nullptr);
    // The leg has a single entry, so index 1 equals the list's size and the skin is appended. The
    // shown index stays 0 and the pixel stays green.
    leg->addDisplay(other, 1);
    EXPECT_EQ(leg->getDisplayManager()->getCurrentDisplayIndex(), 0) << "another index only prepares it";
    show({armature}, [&](int) { EXPECT_TRUE(near(at(40, 0), kGreen)); });

    studio::Skin* replacement = studio::Skin::createWithSpriteFrameName("red.png");
    ASSERT_NE(replacement, nullptr);
    leg->addDisplay(replacement, 0);
    // The same pointer has to come back: a skin handed over as a node is used itself, not rebuilt
    // from its frame name.
    EXPECT_EQ(leg->getDisplayRenderNode(), replacement);
    show({armature}, [&](int) { EXPECT_TRUE(near(at(40, 0), kRed)) << "the shown one is replaced at once"; });

    // Display data added past the list appends a made entry.
    studio::SpriteDisplayData data;
    data.displayName = "green.png";
    // The list holds two entries here, so index 9 is not kept as given: the new entry lands at
    // index 2 and the size becomes 3.
    leg->addDisplay(&data, 9);
    ASSERT_EQ(leg->getDisplayManager()->getDecorativeDisplayList().size(), 3u);
    leg->changeDisplayWithIndex(2, false);
    // The data is a local variable of this test, so an entry that kept its address would depend on
    // an object that ends with the test body.
    EXPECT_NE(leg->getDisplayManager()->getDecorativeDisplayByIndex(2)->getDisplayData(), &data)
        << "the entry holds a copy";
    show({armature}, [&](int) { EXPECT_TRUE(near(at(40, 0), kGreen)); });
}

// The holder has a sprite at index 0 and the inner armature at index 1. Switching between them has
// to set and clear the link in both directions, the holder's child armature and the inner one's
// parent bone.
TEST_F(ArmatureDisplays, NestedArmaturesDrawInTheirParentBoneAndFollowItsMovements)
{
    armaturetest::registerFigure("inner", {{"fist", "", 20, 0, 0, {{DISPLAY_SPRITE, "red.png"}}}});
    armaturetest::registerFigure(
        "outer", {{"holder", "", -40, 10, 0, {{DISPLAY_SPRITE, "green.png"}, {DISPLAY_ARMATURE, "inner"}}}});
    Armature* outer = keep(Armature::create("outer"));
    ASSERT_NE(outer, nullptr);
    Bone* holder = outer->getBone("holder");
    // While the sprite is shown, the inner armature's fist must not be drawn, so its later place
    // at (-20, 10) is black.
    show({outer}, [&](int) {
        EXPECT_TRUE(near(at(-40, 10), kGreen));
        EXPECT_TRUE(near(at(-20, 10), kBlack));
    });

    holder->changeDisplayWithIndex(1, false);
    Armature* inner = holder->getChildArmature();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->getParentBone(), holder);
    EXPECT_EQ(holder->getDisplayRenderNodeType(), DISPLAY_ARMATURE);
    show({outer}, [&](int) {
        // The poses add up: the holder at (-40, 10) plus the fist at (20, 0) gives (-20, 10). The
        // holder's own place turns black because the sprite gave way to the armature.
        EXPECT_TRUE(near(at(-20, 10), kRed)) << "the inner bone at 20 from the holder";
        EXPECT_TRUE(near(at(-40, 10), kBlack));
    });

    // Speed reaches the child armature; switching away from it clears it.
    outer->getAnimation()->setSpeedScale(2.0f);
    holder->changeDisplayWithIndex(0, false);
    EXPECT_EQ(holder->getChildArmature(), nullptr);
    // The pointer was taken before the switch and is read after it, so the entry at index 1 has to
    // keep its armature while another entry is shown.
    EXPECT_EQ(inner->getParentBone(), nullptr);
}

// Displays in a list are built along with the armature, not when first shown, so a figure that
// names itself would nest without end at creation. Creation has to succeed all the same, leaving
// one entry empty and logging once.
TEST_F(ArmatureDisplays, ArmaturesThatWouldShowThemselvesGetAnEmptyDisplayAndOneLine)
{
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> shows; // figure, armature it shows
    };
    const Case cases[] = {
        {"itself", {{"loop", "loop"}}},
        {"a chain back to the first", {{"loop", "b"}, {"b", "c"}, {"c", "loop"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every figure has the red sprite at index 0 and the armature at index 1, so the nested
        // armature is never the display shown at first.
        for (const auto& figure : c.shows)
            armaturetest::registerFigure(
                figure.first,
                {{"bone", "", 0, 0, 0, {{DISPLAY_SPRITE, "red.png"}, {DISPLAY_ARMATURE, figure.second}}}});
        // Starts after the figures are registered, so the count covers what creating the armature
        // logs.
        test::LogCapture log;
        Armature* armature = Armature::create("loop");
        EXPECT_EQ(log.lineCount(), 1);
        ASSERT_NE(armature, nullptr);
        // The deepest figure's armature display is the one left empty.
        Armature* level = armature;
        // Walks down one nested armature for each figure after the first. For "loop" alone the
        // body never runs and the top armature is checked directly. For loop, b, c it runs twice
        // and ends at c, whose entry would show "loop" again and is therefore empty.
        for (size_t depth = 1; depth < c.shows.size(); ++depth) {
            studio::DecorativeDisplay* entry =
                level->getBone("bone")->getDisplayManager()->getDecorativeDisplayByIndex(1);
            ASSERT_NE(entry, nullptr);
            level = dynamic_cast<Armature*>(entry->getDisplay());
            ASSERT_NE(level, nullptr);
        }
        EXPECT_EQ(level->getBone("bone")->getDisplayManager()->getDecorativeDisplayByIndex(1)->getDisplay(),
                  nullptr);
        // An empty entry can still be selected, and it shows nothing.
        level->getBone("bone")->changeDisplayWithIndex(1, false);
        EXPECT_EQ(level->getBone("bone")->getDisplayRenderNode(), nullptr);
        // Both cases register a figure called "loop" with different contents, so the shared data
        // is dropped before the next one registers its own.
        studio::ArmatureDataManager::destroyInstance();
    }

    // A straight chain deeper than the cap stops at the cap with one line.
    const int depth = studio::kMaxNestedArmatureDepth + 2;
    for (int i = 0; i < depth; ++i)
        armaturetest::registerFigure(
            "level" + std::to_string(i),
            {{"bone", "", 0, 0, 0, {{DISPLAY_ARMATURE, "level" + std::to_string(i + 1)}}}});
    test::LogCapture log;
    EXPECT_NE(Armature::create("level0"), nullptr);
    EXPECT_EQ(log.lineCount(), 1);
}

// Every loop is combined with every way of giving a bone a display. A refusal has to leave the
// bone's list, its shown display and the reference count of the refused display as they were.
TEST_F(ArmatureDisplays, DisplaysThatLeadBackToTheirBoneAreRefusedWithOneLineAndTheOldOneKept)
{
    armaturetest::registerFigure("inner", {{"fist", "", 20, 0, 0, {{DISPLAY_SPRITE, "red.png"}}}});
    armaturetest::registerFigure(
        "outer", {{"holder", "", -40, 10, 0, {{DISPLAY_SPRITE, "green.png"}, {DISPLAY_ARMATURE, "inner"}}}});
    // Each case makes the figures it needs (kept by the test) and names the bone and the display
    // that would lead back to it.
    struct Loop {
        // What one loop hands to the checks: the bone that receives the display, and the display
        // from which that bone can already be reached.
        Bone* bone;
        engine::Node* display;
        engine::Node* scene; // what the frame shows
    };
    const struct {
        const char* what;
        std::function<Loop()> make;
    } loops[] = {
        {"its own armature",
         [this] {
             Armature* outer = keep(Armature::create("outer"));
             // The shortest loop through an armature: outer holds the holder, which would show
             // outer.
             return Loop{outer->getBone("holder"), outer, outer};
         }},
        {"the armature that shows its armature",
         [this] {
             Armature* outer = keep(Armature::create("outer"));
             outer->getBone("holder")->changeDisplayWithIndex(1, false);
             Armature* inner = outer->getBone("holder")->getChildArmature();
             // The loop runs over two levels: outer's holder shows inner, and inner's fist would
             // show outer. Index 1 has to be selected first, because getChildArmature() returns
             // the armature only while it is shown.
             return Loop{inner->getBone("fist"), outer, outer};
         }},
        {"an armature that its armature's list shows, without showing it now",
         [this] {
             Armature* first = keep(Armature::create("inner"));
             Armature* second = keep(Armature::create("inner"));
             // Index 1 is added behind the shown sprite at index 0, so second is in the list
             // without being shown. A search that followed only shown displays would miss this
             // loop, which a later switch to index 1 would close.
             first->getBone("fist")->addDisplay(second, 1);
             return Loop{second->getBone("fist"), first, first};
         }},
        {"a node holding its armature",
         [this] {
             engine::Node* holder = keep(engine::Node::create());
             Armature* inner = Armature::create("inner");
             // The way back leads through an ordinary child link here, so the search has to follow
             // node children as well as bone displays.
             holder->addChild(inner);
             return Loop{inner->getBone("fist"), holder, holder};
         }},
        {"the bone itself",
         [this] {
             Armature* inner = keep(Armature::create("inner"));
             return Loop{inner->getBone("fist"), inner->getBone("fist"), inner};
         }},
    };
    const struct {
        const char* how;
        std::function<void(Bone*, engine::Node*)> give;
        bool armaturesOnly;
    } ways[] = {
        {"added after its list", [](Bone* bone, engine::Node* display) { bone->addDisplay(display, 5); },
         false},
        {"added at the shown index", [](Bone* bone, engine::Node* display) { bone->addDisplay(display, 0); },
         false},
        {"set as its child armature",
         [](Bone* bone, engine::Node* display) { bone->setChildArmature(static_cast<Armature*>(display)); },
         true},
    };
    for (const auto& loop : loops) {
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(loop.what) + ", " + way.how);
            // Made anew for each way, so that a display wrongly accepted by one way cannot affect
            // the next.
            Loop made = loop.make();
            // Setting a child armature casts the display to Armature without a check, so the cases
            // whose display is a plain node or a bone have to be left out for that way.
            if (way.armaturesOnly && !dynamic_cast<Armature*>(made.display))
                continue;
            studio::DisplayManager* manager = made.bone->getDisplayManager();
            const size_t entries = manager->getDecorativeDisplayList().size();
            engine::Node* shown = made.bone->getDisplayRenderNode();
            // Taken before the attempt and compared after it: a refusal that had already retained
            // the display would leave the count one too high.
            const unsigned int held = made.display->getReferenceCount();
            // Begins once the figures are made, so a line logged while building them does not
            // count towards the one expected refusal.
            test::LogCapture log;
            way.give(made.bone, made.display);
            EXPECT_EQ(log.lineCount(), 1);
            EXPECT_EQ(manager->getDecorativeDisplayList().size(), entries);
            EXPECT_EQ(made.bone->getDisplayRenderNode(), shown) << "the shown display stays";
            // Each bone in the table shows a sprite when the display is offered, so it has no
            // child armature before the attempt and must have none after it.
            EXPECT_EQ(made.bone->getChildArmature(), nullptr);
            EXPECT_EQ(made.display->getReferenceCount(), held) << "nothing holds the display more";
            // There are no pixels to compare. Drawing has to come to an end, which it would not if
            // a loop had been let in.
            show({made.scene}, [](int) {});
        }
    }

    // A valid nested display is taken: an armature that leads nowhere back.
    Armature* first = keep(Armature::create("inner"));
    Armature* second = keep(Armature::create("inner"));
    test::LogCapture log;
    // Both armatures come from the same figure, yet this is no loop: what counts is the instance
    // reached, not the figure's name. Index 0 is the shown one, so second becomes the child
    // armature at once.
    first->getBone("fist")->addDisplay(second, 0);
    EXPECT_EQ(log.lineCount(), 0);
    EXPECT_EQ(first->getBone("fist")->getChildArmature(), second);
}

// The check made when a display is added cannot see links that are formed afterwards, so drawing
// itself has to cope with a loop.
TEST_F(ArmatureDisplays, ALoopClosedLaterByMovingNodesIsDrawnOnceRound)
{
    armaturetest::registerFigure("inner", {{"fist", "", 20, 0, 0, {{DISPLAY_SPRITE, "red.png"}}}});
    // The bone shows a plain node, which then takes the bone's armature as its child.
    engine::Node* holder = keep(engine::Node::create());
    Armature* inner = Armature::create("inner");
    // The holder has no children yet, so nothing leads back to the bone and the display is
    // accepted.
    inner->getBone("fist")->addDisplay(holder, 0);
    // Closes the loop: holder has inner as its child, and inner's fist shows holder.
    holder->addChild(inner);
    show({holder}, [](int) {});
    // Opens the loop again before the test ends, so that the two nodes no longer lead to each
    // other when they are let go.
    holder->removeChild(inner, true);
}

// A particle display is named by the path of its plist file, unlike sprites, which go by frame
// name.
TEST_F(ArmatureDisplays, ParticleDisplaysLinkToTheArmatureAndFollowTheBone)
{
    const std::string fire = test::fixturesDir() + "/armature/fire.plist";
    armaturetest::registerFigure("torch", {{"flame", "", 30, -10, 0, {{DISPLAY_PARTICLE, fire}}}});
    Armature* torch = keep(Armature::create("torch"));
    ASSERT_NE(torch, nullptr);
    Bone* flame = torch->getBone("flame");
    ASSERT_EQ(flame->getDisplayRenderNodeType(), DISPLAY_PARTICLE);
    auto* particles = dynamic_cast<engine::ParticleSystemQuad*>(flame->getDisplayRenderNode());
    ASSERT_NE(particles, nullptr);
    // The particle system knows the armature as its parent although the armature does not list it
    // among its children. Code that walks the children will therefore not come across it.
    EXPECT_EQ(particles->getParent(), torch);
    EXPECT_FALSE(torch->getChildren().contains(particles)) << "a parent link, not a child";
    // The particle system takes over the bone's place during the armature's update, so the
    // position is read only after one.
    torch->update(1.0f / 60);
    EXPECT_FLOAT_EQ(particles->getPositionX(), 30);
    EXPECT_FLOAT_EQ(particles->getPositionY(), -10);
    // The point is the flame's own place in world coordinates, where a sprite would be hit. A
    // particle display reports no hit even there.
    EXPECT_FALSE(
        flame->getDisplayManager()->containPoint(torch->convertToWorldSpace(engine::Vec2(30, -10)).x,
                                                 torch->convertToWorldSpace(engine::Vec2(30, -10)).y));
}

// The first two sprites overlap: "under" is centred at 0 and "over" at 4 with a higher z. At x = 2
// both cover the point and "over" wins; at x = -3 only "under" does.
TEST_F(ArmatureDisplays, BoneAtPointIsTheTopmostSpriteUnderIt)
{
    armaturetest::registerFigure("stack", {{"under", "", 0, 0, 0, {{DISPLAY_SPRITE, "red.png"}}},
                                           {"over", "", 4, 0, 1, {{DISPLAY_SPRITE, "green.png"}}},
                                           {"apart", "", 40, 0, 0, {{DISPLAY_SPRITE, "blue.png"}}}});
    Armature* stack = keep(Armature::create("stack"));
    ASSERT_NE(stack, nullptr);
    const float cx = test::kGLViewWidth / 2, cy = test::kGLViewHeight / 2;
    show({stack}, [&](int) {
        EXPECT_TRUE(near(at(2, 0), kGreen)) << "the higher z draws on top";
        EXPECT_TRUE(near(at(-3, 0), kRed));
    });
    // Hit points are given in world coordinates. With the armature's origin at the centre of the
    // view, a bone's offset (dx, dy) lies at (cx + dx, cy + dy).
    stack->setPosition(cx, cy);
    // A step of zero brings the armature up to date without letting any animation time pass.
    stack->update(0);
    struct Case {
        float dx, dy;
        const char* bone;
    };
    // The point (40, 3) is still inside its sprite, while (0, 5) lies just above the two at the
    // centre and (20, 0) falls in the gap. A null name stands for no bone.
    const Case cases[] = {
        {2, 0, "over"}, {-3, 0, "under"}, {40, 3, "apart"}, {20, 0, nullptr}, {0, 5, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy));
        Bone* bone = stack->getBoneAtPoint(cx + c.dx, cy + c.dy);
        // Both sides turn null into "-", so a miss can be compared as text without reading a name
        // through a null bone.
        EXPECT_EQ(bone ? bone->getName() : std::string("-"), c.bone ? c.bone : "-");
    }
    stack->getBone("over")->getDisplayManager()->setVisible(false);
    // The point (2, 0) hit "over" in the table above. With that display hidden the search goes on
    // to the sprite beneath it instead of returning nothing.
    EXPECT_EQ(stack->getBoneAtPoint(cx + 2, cy)->getName(), "under") << "a hidden display is not hit";
}

// Light lies over base at the same place, so its blend shows in the pixel at (0, 0). Duo is red on
// its left half and green on its right, which makes a flip visible at 38 and 41, either side of
// its centre at 40.
TEST_F(ArmatureDisplays, SkinsBlendByTheBoneThenTheArmatureAndFlipTheirCorners)
{
    armaturetest::registerFigure("glow", {{"base", "", 0, 0, 0, {{DISPLAY_SPRITE, "green.png"}}},
                                          {"light", "", 0, 0, 1, {{DISPLAY_SPRITE, "red.png"}}},
                                          {"duo", "", 40, 0, 0, {{DISPLAY_SPRITE, "duo.png"}}}});
    Armature* glow = keep(Armature::create("glow"));
    ASSERT_NE(glow, nullptr);
    auto* light = static_cast<studio::Skin*>(glow->getBone("light")->getDisplayRenderNode());
    auto* duo = static_cast<studio::Skin*>(glow->getBone("duo")->getDisplayRenderNode());

    show({glow}, [&](int) {
        EXPECT_TRUE(near(at(0, 0), kRed));
        EXPECT_TRUE(near(at(38, 0), kRed));
        EXPECT_TRUE(near(at(41, 0), kGreen));
    });
    EXPECT_EQ(light->getBlendFunc(), engine::BlendFunc::forAlpha(false))
        << "a texture without premultiplied alpha under the default blending";

    // The source is scaled by its alpha and added to what is there: opaque red (1, 0, 0) over
    // green (0, 1, 0) gives (1, 1, 0), yellow. Plain alpha blending would leave red.
    const engine::BlendFunc additive{GL_SRC_ALPHA, GL_ONE};
    glow->getBone("light")->setBlendFunc(additive);
    duo->setFlippedX(true);
    show({glow}, [&](int) {
        EXPECT_TRUE(near(at(0, 0), kYellow)) << "red added over green";
        EXPECT_TRUE(near(at(38, 0), kGreen)) << "the corners are mirrored";
        EXPECT_TRUE(near(at(41, 0), kRed));
    });
    EXPECT_EQ(light->getBlendFunc(), additive);

    const engine::BlendFunc armatureBlend{GL_ONE, GL_ZERO};
    // With the bone's additive blend gone, the armature's blend set on the next line is the one
    // that reaches the skin.
    glow->getBone("light")->setBlendFunc(engine::BlendFunc::forAlpha(true));
    glow->setBlendFunc(armatureBlend);
    // No pixels are checked, but the frame is still needed: the skin's blend is read after it has
    // been drawn with the new settings.
    show({glow}, [&](int) {});
    EXPECT_EQ(light->getBlendFunc(), armatureBlend);

    // The armature's colour and opacity reach its bones.
    glow->setColor(engine::Color3B(10, 20, 30));
    // The three colour channels and the opacity all have different values, so a swapped or dropped
    // one would show in the comparison.
    glow->setOpacity(40);
    EXPECT_EQ(glow->getBone("light")->getDisplayedColor(), engine::Color3B(10, 20, 30));
    EXPECT_EQ(glow->getBone("light")->getDisplayedOpacity(), 40);
}

} // namespace
