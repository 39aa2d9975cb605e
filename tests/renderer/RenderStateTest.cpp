// Render state on llvmpipe: the ".material" words of state blocks, the default block's shadow of
// GL's blend, cull and depth state (checked against glGet*), restoring and binding, and the
// chain pass -> technique -> material applied top-down.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "GLReadBack.h"
#include "RendererTestSupport.h"
#include "foundation/base/Data.h"
#include "renderer/GLStateCache.h"
#include "renderer/Material.h"
#include "renderer/Pass.h"
#include "renderer/Properties.h"
#include "renderer/RenderState.h"
#include "renderer/Technique.h"
#include "renderer/Texture2D.h"

namespace {

using engine::RenderState;
using Block = engine::RenderState::StateBlock;
using renderertest::RendererGLTest;
using test::glUnsigned;

// The nine settings a block holds, as GL enums and booleans.
struct Settings {
    // The order of these members is part of the contract: glSettings(), blockSettings(), kNominal
    // and kChanged fill the struct by position. Two swapped booleans would still compile and
    // compare the wrong settings.
    bool blend;
    GLenum src, dst;
    bool cull;
    GLenum cullSide, frontFace;
    bool depthTest, depthWrite;
    GLenum depthFunc;

    // Covers all nine members. A setting added to the struct has to be added here as well, or a
    // mismatch in it goes unnoticed by the EXPECT_EQ checks.
    bool operator==(const Settings& o) const
    {
        return blend == o.blend && src == o.src && dst == o.dst && cull == o.cull && cullSide == o.cullSide &&
               frontFace == o.frontFace && depthTest == o.depthTest && depthWrite == o.depthWrite &&
               depthFunc == o.depthFunc;
    }
};

// gtest calls this when a comparison fails. Enums come out in hex as the GL headers write them, so
// GL_LEQUAL reads 203; std::dec at the end keeps the hex mode from leaking into later output.
std::ostream& operator<<(std::ostream& out, const Settings& s)
{
    return out << std::hex << "{blend " << s.blend << " " << s.src << "/" << s.dst << ", cull " << s.cull
               << " " << s.cullSide << " " << s.frontFace << ", depth " << s.depthTest << " write "
               << s.depthWrite << " func " << s.depthFunc << "}" << std::dec;
}

// Asks the driver itself, not the state cache or the default block, so the result can contradict
// either of them. Only the RGB blend factors are read; a difference in the alpha factors alone
// would not show.
Settings glSettings()
{
    GLboolean depthWrite = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
    return {
        glIsEnabled(GL_BLEND) == GL_TRUE,      glUnsigned(GL_BLEND_SRC_RGB),  glUnsigned(GL_BLEND_DST_RGB),
        glIsEnabled(GL_CULL_FACE) == GL_TRUE,  glUnsigned(GL_CULL_FACE_MODE), glUnsigned(GL_FRONT_FACE),
        glIsEnabled(GL_DEPTH_TEST) == GL_TRUE, depthWrite == GL_TRUE,         glUnsigned(GL_DEPTH_FUNC)};
}

// The casts work only because the block's enumerators carry the GL values. An enumerator numbered
// differently would show up as a mismatch with glSettings().
Settings blockSettings(const Block* b)
{
    return {b->isBlendEnabled(),
            static_cast<GLenum>(b->getBlendSrc()),
            static_cast<GLenum>(b->getBlendDst()),
            b->isCullFaceEnabled(),
            static_cast<GLenum>(b->getCullFaceSide()),
            static_cast<GLenum>(b->getFrontFace()),
            b->isDepthTestEnabled(),
            b->isDepthWriteEnabled(),
            static_cast<GLenum>(b->getDepthFunction())};
}

// The state in which a block's bits are 0. It is not GL's own initial state: a new context has
// blending and depth test off and depth writes on, the reverse of all three values here. That is
// why SetUp() has to establish it explicitly.
const Settings kNominal{true, GL_ONE, GL_ZERO, false, GL_BACK, GL_CCW, true, false, GL_LESS};

Block* shadow()
{
    // Read anew on each call, because RenderState::initialize() and finalize() change whether a
    // default block exists. Null means there is none.
    return Block::_defaultState;
}

// Every setting away from its default: blending off although the factors are not the defaults.
Block* makeChangedBlock()
{
    Block* block = Block::create();
    block->setBlend(false);
    block->setBlendFunc({GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA});
    block->setCullFace(true);
    block->setCullFaceSide(RenderState::CullFaceSide::FRONT);
    block->setState("frontFace", "CW");
    block->setDepthTest(false);
    block->setDepthWrite(true);
    block->setDepthFunction(RenderState::DepthFunction::GREATER);
    return block;
}

// What GL must hold once makeChangedBlock() is bound, so the two have to be edited together. All
// nine values differ from kNominal; one that matched it could not show whether bind() had applied
// it.
const Settings kChanged{false, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, true, GL_FRONT, GL_CW, false,
                        true,  GL_GREATER};

// GL in the nominal default state and a default block that shadows it; the block is made for the
// test when the director has not made one.
class RenderStateTest : public RendererGLTest {
protected:
    void SetUp() override
    {
        RendererGLTest::SetUp();
        // A fatal assertion in the base SetUp() returns only from that function. Without this
        // check the GL calls below would run even though the base setup had failed.
        if (HasFatalFailure())
            return;
        // GL is set by raw calls first and the default block is brought to the same values
        // afterwards. The tests compare the two, so they have to start out equal.
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ZERO);
        glDisable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CCW);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDepthFunc(GL_LESS);
        // Remembered for TearDown(): a block made here is destroyed there, while one that existed
        // before the test is only put back to plain values.
        _ownShadow = shadow() == nullptr;
        if (_ownShadow) {
            RenderState::initialize();
        } else {
            shadow()->setBlend(true);
            shadow()->setBlendFunc(engine::BlendFunc::DISABLE);
            shadow()->setCullFace(false);
            shadow()->setCullFaceSide(RenderState::CullFaceSide::BACK);
            shadow()->setState("frontFace", "CCW");
            shadow()->setDepthTest(true);
            shadow()->setDepthWrite(false);
            shadow()->setDepthFunction(RenderState::DepthFunction::LESS);
        }
        ASSERT_NE(shadow(), nullptr);
        // Bits mark values away from their defaults, so 0 confirms that the setters above cleared
        // whatever an earlier test had left. Tests that compare the shadow's bits rely on this
        // start.
        ASSERT_EQ(shadow()->getBits(), 0u);
    }

    void TearDown() override
    {
        glDisable(GL_BLEND);
        glCullFace(GL_BACK);
        glFrontFace(GL_CCW);
        glDepthFunc(GL_LESS);
        // gtest runs TearDown() even when SetUp() returned early. In that case _ownShadow is still
        // false and there may be no default block, hence the null check in the other branch.
        if (_ownShadow) {
            RenderState::finalize();
        } else if (shadow()) {
            // What the base fixture leaves GL in.
            shadow()->setBlend(false);
            shadow()->setCullFace(false);
            shadow()->setCullFaceSide(RenderState::CullFaceSide::BACK);
            shadow()->setState("frontFace", "CCW");
            shadow()->setDepthTest(false);
            shadow()->setDepthWrite(false);
            shadow()->setDepthFunction(RenderState::DepthFunction::LESS);
        }
        // Comes last, since the calls above still need what the base fixture set up.
        RendererGLTest::TearDown();
    }

    // Compares all nine settings, so a call that changes one setting and disturbs another is
    // caught too. It needs an existing default block, because blockSettings() dereferences it.
    static void expectShadowIsTrue() { EXPECT_EQ(blockSettings(shadow()), glSettings()); }

    // A material read from property-file text (its first namespace).
    static engine::Material* materialFromText(const std::string& text)
    {
        engine::Data data;
        data.copy(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
        // The property tree lives only until this function returns. The material is used long
        // after that, so it must have taken what it needs from the tree while being created.
        std::unique_ptr<engine::Properties> root(
            engine::Properties::createNonRefCountedFromData(data, "chain.material"));
        // Callers have to assert that the result is not null before they use it.
        if (!root)
            return nullptr;
        return engine::Material::createWithProperties(root->getNextNamespace());
    }

private:
    bool _ownShadow = false;
};

TEST(RenderStateBlock, SetStateReadsWordsAndSetsBitsOnlyAwayFromDefaults)
{
    // One word given to a fresh block, with the bits and the complete settings expected
    // afterwards. Listing all settings also shows that a word changes nothing but its own setting.
    struct Case {
        const char* key;
        const char* value;
        uint32_t bits;
        Settings settings;
    };
    const Settings n = kNominal;
    // Takes the settings by value, so each case edits its own copy and n stays nominal. For
    // "lequal" the result is kNominal with depthFunc replaced by GL_LEQUAL.
    auto with = [](Settings s, auto change) {
        change(s);
        return s;
    };
    // Enum words are matched in either case, unlike the booleans. An unknown blend factor is read
    // as GL_ONE, which is why it sets the function bit for blendDst, whose default is GL_ZERO.
    // Unknown cull sides and depth functions give the default, and an unknown key changes nothing.
    const Case cases[] = {
        // Booleans compare case-sensitively: only "true" is true.
        {"blend", "TRUE", Block::RS_BLEND, with(n, [](Settings& s) { s.blend = false; })},
        {"blend", "true", 0, n},
        {"blendSrc", "one", 0, n},
        {"blendDst", "ZERO", 0, n},
        {"blendDst", "ONE", Block::RS_BLEND_FUNC, with(n, [](Settings& s) { s.dst = GL_ONE; })},
        {"blendSrc", "src_alpha", Block::RS_BLEND_FUNC, with(n, [](Settings& s) { s.src = GL_SRC_ALPHA; })},
        {"blendSrc", "ONE_MINUS_CONSTANT_ALPHA", Block::RS_BLEND_FUNC,
         with(n, [](Settings& s) { s.src = GL_ONE_MINUS_CONSTANT_ALPHA; })},
        {"blendDst", "no such factor", Block::RS_BLEND_FUNC, with(n, [](Settings& s) { s.dst = GL_ONE; })},
        {"cullFace", "true", Block::RS_CULL_FACE, with(n, [](Settings& s) { s.cull = true; })},
        {"cullFaceSide", "front_and_back", Block::RS_CULL_FACE_SIDE,
         with(n, [](Settings& s) { s.cullSide = GL_FRONT_AND_BACK; })},
        {"cullFaceSide", "sideways", 0, n},
        {"frontFace", "cw", Block::RS_FRONT_FACE, with(n, [](Settings& s) { s.frontFace = GL_CW; })},
        {"frontFace", "CCW", 0, n},
        {"depthTest", "false", Block::RS_DEPTH_TEST, with(n, [](Settings& s) { s.depthTest = false; })},
        {"depthWrite", "true", Block::RS_DEPTH_WRITE, with(n, [](Settings& s) { s.depthWrite = true; })},
        {"depthFunc", "lequal", Block::RS_DEPTH_FUNC, with(n, [](Settings& s) { s.depthFunc = GL_LEQUAL; })},
        {"depthFunc", "ALWAYS", Block::RS_DEPTH_FUNC, with(n, [](Settings& s) { s.depthFunc = GL_ALWAYS; })},
        {"depthFunc", "sometimes", 0, n},
        {"stencil", "true", 0, n},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value);
        // A new block per case; with a shared one, the bits of earlier cases would add up and hide
        // what this word did.
        Block* block = Block::create();
        block->setState(c.key, c.value);
        EXPECT_EQ(block->getBits(), c.bits);
        EXPECT_EQ(blockSettings(block), c.settings);
    }

    // The function bit stays while either factor differs, and goes when both are back.
    Block* block = Block::create();
    // The factors go (SRC_ALPHA, ZERO), then (SRC_ALPHA, ONE_MINUS_SRC_ALPHA), then (ONE,
    // ONE_MINUS_SRC_ALPHA). The source is back at its default by then, but the destination still
    // differs, so the bit must survive.
    block->setState("blendSrc", "SRC_ALPHA");
    block->setState("blendDst", "ONE_MINUS_SRC_ALPHA");
    block->setState("blendSrc", "ONE");
    EXPECT_EQ(block->getBits(), Block::RS_BLEND_FUNC);
    block->setBlendFunc(engine::BlendFunc::DISABLE);
    EXPECT_EQ(block->getBits(), 0u);

    // Still dirty although every value is back at its default, so isDirty() cannot be used to ask
    // whether a block differs from the defaults; getBits() answers that.
    EXPECT_TRUE(block->isDirty());
    EXPECT_EQ(block->getHash(), 305419896u);
}

TEST_F(RenderStateTest, DefaultBlockFollowsGLChangesMadeOutsideTheRenderState)
{
    engine::GL::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    expectShadowIsTrue();
    // The cache takes GL_ONE, GL_ZERO as "no blending" and switches GL_BLEND off. The shadow has
    // to record that as well as whatever factors GL is left with.
    engine::GL::blendFunc(GL_ONE, GL_ZERO);
    expectShadowIsTrue();
    // Blending is on by default, so "off" is what sets the bit. The mask leaves the function bit
    // out of the check, since that depends on the factors GL still holds.
    EXPECT_EQ(shadow()->getBits() & Block::RS_BLEND, Block::RS_BLEND);

    // The fixture starts with the depth test on, so each of the three calls is a real change: off,
    // on, off.
    renderer()->setDepthTest(false);
    expectShadowIsTrue();
    renderer()->setDepthTest(true);
    expectShadowIsTrue();
    renderer()->setDepthTest(false);
    expectShadowIsTrue();
}

TEST_F(RenderStateTest, BindAppliesABlockAndRestorePutsBackWhatIsNotOverridden)
{
    Block* block = makeChangedBlock();
    block->bind();
    // Blending stays off although the state cache switches it on with the factors.
    EXPECT_EQ(glSettings(), kChanged);
    expectShadowIsTrue();
    // restore() works from these bits. A setting that bind() changed without marking it in the
    // default block would never be put back.
    EXPECT_EQ(shadow()->getBits(), block->getBits());

    // Everything overridden: nothing moves.
    Block::restore(block->getBits());
    // The argument of restore() names the settings to leave alone, because a later block is going
    // to set them. Passing every bit the block has leaves it nothing to do.
    EXPECT_EQ(glSettings(), kChanged);

    // Only culling and depth writes are kept at the block's values. The others return to their
    // defaults, for example the depth function from GL_GREATER to GL_LESS.
    Block::restore(Block::RS_CULL_FACE | Block::RS_DEPTH_WRITE);
    Settings expected = kNominal;
    expected.cull = true;
    expected.depthWrite = true;
    // Blending went back on, then the state cache's GL_ONE, GL_ZERO switched it off again; the
    // shadow says so.
    expected.blend = false;
    EXPECT_EQ(glSettings(), expected);
    expectShadowIsTrue();
    // The blend bit is still set because blending is off while its default is on. The function bit
    // is gone, as the factors are GL_ONE, GL_ZERO again.
    EXPECT_EQ(shadow()->getBits(), Block::RS_BLEND | Block::RS_CULL_FACE | Block::RS_DEPTH_WRITE);

    // This time blending does stay on: the factors are already at their defaults, so the state
    // cache is not asked to set them and does not switch blending off again.
    Block::restore(0);
    EXPECT_EQ(glSettings(), kNominal);
    expectShadowIsTrue();
    EXPECT_EQ(shadow()->getBits(), 0u);
}

TEST_F(RenderStateTest, RestoreLeavesNoStaleBlendFactorsBehind)
{
    // Blending on and then off through the state cache: GL keeps the old factors while off.
    engine::GL::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Leaves GL with blending off and the alpha factors still in place. If restore() merely
    // re-enabled blending, those old factors would take effect.
    engine::GL::blendFunc(GL_ONE, GL_ZERO);
    Block::restore(0);
    expectShadowIsTrue();
    // Both outcomes are accepted: blending off, where the factors have no effect, or blending on
    // with factors that simply replace the target.
    if (glIsEnabled(GL_BLEND)) {
        EXPECT_EQ(glUnsigned(GL_BLEND_SRC_RGB), static_cast<GLenum>(GL_ONE));
        EXPECT_EQ(glUnsigned(GL_BLEND_DST_RGB), static_cast<GLenum>(GL_ZERO));
    }

    // And what is drawn is not blended.
    glDisable(GL_DEPTH_TEST);
    renderertest::clearTo(0.0f, 0.0f, 1.0f, 1.0f);
    renderertest::QuadSprite sprite;
    // Red with alpha 0 over a blue target tells the cases apart. With leftover SRC_ALPHA,
    // ONE_MINUS_SRC_ALPHA factors the quad would vanish and the pixel stay blue; unblended, it
    // becomes 255, 0, 0, 0.
    sprite.quad = renderertest::makeQuad(10, 10, 20, 20, engine::Color4B(255, 0, 0, 0));
    engine::GLProgramState* state = spriteState();
    ASSERT_NE(state, nullptr);
    GLuint white = texture(255, 255, 255, 255);
    sprite.queue(renderer(), white, state, engine::BlendFunc::DISABLE);
    renderer()->render();
    EXPECT_EQ(renderertest::readPixel(20, 20), (renderertest::Pixel{255, 0, 0, 0}));
}

TEST_F(RenderStateTest, BindingIssuesGLCallsOnlyForValuesNotAlreadyShadowed)
{
    Block* block = Block::create();
    block->setDepthWrite(true);
    block->setDepthFunction(RenderState::DepthFunction::EQUAL);
    block->bind();
    GLboolean mask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_EQ(mask, GL_TRUE);
    EXPECT_EQ(glUnsigned(GL_DEPTH_FUNC), static_cast<GLenum>(GL_EQUAL));

    // Behind the shadow's back: a second bind cannot see it, because it issues no call.
    glDepthMask(GL_FALSE);
    // Raw calls bypass the default block, which still says depth writes on and GL_EQUAL. These
    // values act as markers: if they survive, no GL call was issued.
    glDepthFunc(GL_NEVER);
    block->bind();
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_EQ(mask, GL_FALSE);
    EXPECT_EQ(glUnsigned(GL_DEPTH_FUNC), static_cast<GLenum>(GL_NEVER));

    // Nor does a restore whose overrides cover every changed setting.
    Block::restore(Block::RS_ALL_ONES);
    EXPECT_EQ(glUnsigned(GL_DEPTH_FUNC), static_cast<GLenum>(GL_NEVER));
    // One that does not, restores.
    Block::restore(0);
    // The shadow still has the depth function marked as changed, so this restore issues the call
    // and GL_NEVER is overwritten. From here on GL and the shadow agree again.
    EXPECT_EQ(glUnsigned(GL_DEPTH_FUNC), static_cast<GLenum>(GL_LESS));
    expectShadowIsTrue();

    // Blend factors one away from the shadow's (GL_ONE, GL_ZERO), either of the two, are set.
    const engine::BlendFunc oneAway[] = {{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}, {GL_SRC_ALPHA, GL_ZERO}};
    // Each pair shares one factor with the shadow. A check that skipped the call as soon as one
    // factor matched would miss both of them.
    for (const engine::BlendFunc& factors : oneAway) {
        SCOPED_TRACE(factors.src);
        Block* blending = Block::create();
        blending->setBlendFunc(factors);
        blending->bind();
        EXPECT_EQ(glUnsigned(GL_BLEND_SRC_RGB), factors.src);
        EXPECT_EQ(glUnsigned(GL_BLEND_DST_RGB), factors.dst);
        expectShadowIsTrue();
        // Puts the shadow back to GL_ONE, GL_ZERO for the next pair. Without it the second pair
        // would differ from the first in both factors and no longer test the single difference.
        Block::restore(0);
    }
    expectShadowIsTrue();
}

TEST_F(RenderStateTest, PassesBindTheirChainTopDownAndOverrideTheirAncestors)
{
    // The depth function is set at three levels, so the result shows which one wins: LEQUAL on the
    // material, GREATER on technique a, ALWAYS on its second pass. Culling comes from the
    // technique alone and depth writes from the first pass alone.
    engine::Material* material =
        materialFromText("material m\n{\n"
                         "    renderState\n    {\n        depthFunc = LEQUAL\n    }\n"
                         "    technique a\n    {\n"
                         "        renderState\n        {\n"
                         "            depthFunc = GREATER\n            cullFace = true\n"
                         "        }\n"
                         "        pass\n        {\n"
                         "            renderState\n            {\n"
                         "                depthWrite = true\n            }\n"
                         "        }\n"
                         "        pass\n        {\n"
                         "            renderState\n            {\n"
                         "                depthFunc = ALWAYS\n            }\n"
                         "        }\n"
                         "    }\n"
                         "    technique b\n    {\n        pass\n        {\n        }\n    }\n"
                         "}\n");
    ASSERT_NE(material, nullptr);
    ASSERT_EQ(material->getTechniqueCount(), 2);
    engine::Technique* a = material->getTechniqueByName("a");
    engine::Technique* b = material->getTechniqueByName("b");
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->getPassCount(), 2);
    ASSERT_EQ(b->getPassCount(), 1);
    engine::Pass* a0 = a->getPassByIndex(0);
    engine::Pass* a1 = a->getPassByIndex(1);
    engine::Pass* b0 = b->getPassByIndex(0);

    // getTopmost() walks the chain downwards: null gives the root, and passing in a link gives the
    // one below it, until the pass itself yields null. Going in this order lets a lower block
    // override the ones above it.
    EXPECT_EQ(a0->getTopmost(nullptr), material);
    EXPECT_EQ(a0->getTopmost(material), a);
    EXPECT_EQ(a0->getTopmost(a), a0);
    EXPECT_EQ(a0->getTopmost(a0), nullptr);

    struct Step {
        engine::Pass* pass;
        GLenum depthFunc;
        bool cull;
        bool depthWrite;
    };
    const Step steps[] = {
        {a0, GL_GREATER, true, true},
        // Depth write goes back to its default: no block of this chain asks for it.
        {a1, GL_ALWAYS, true, false},
        // The technique's block belongs to its own passes only.
        {b0, GL_LEQUAL, false, false},
        {a0, GL_GREATER, true, true},
    };
    // The passes are bound without unbinding in between, so each bind has to undo what the
    // previous pass set and its own chain does not.
    for (const Step& step : steps) {
        step.pass->bind(engine::Mat4());
        const Settings gl = glSettings();
        EXPECT_EQ(gl.depthFunc, step.depthFunc);
        EXPECT_EQ(gl.cull, step.cull);
        EXPECT_EQ(gl.depthWrite, step.depthWrite);
        expectShadowIsTrue();
    }
    // One unbind after four binds is enough to reach the nominal state, since each bind already
    // removed the leftovers of the one before.
    a0->unbind();
    EXPECT_EQ(glSettings(), kNominal);
    expectShadowIsTrue();
}

// A material with a block at each level: technique a's two passes each ask for one more
// setting, technique b's pass for none.
const char* const kThreeLevelMaterial =
    "material m\n{\n"
    "    renderState\n    {\n        depthFunc = LEQUAL\n    }\n"
    "    technique a\n    {\n"
    "        renderState\n        {\n            cullFace = true\n        }\n"
    "        pass\n        {\n"
    "            renderState\n            {\n                depthWrite = true\n"
    "            }\n        }\n"
    "        pass\n        {\n"
    "            renderState\n            {\n                depthFunc = ALWAYS\n"
    "            }\n        }\n"
    "    }\n"
    "    technique b\n    {\n        pass\n        {\n        }\n    }\n"
    "}\n";

TEST_F(RenderStateTest, ABoundChainBindsEveryLaterChangeOfItsBlocksAndLinks)
{
    engine::Material* material = materialFromText(kThreeLevelMaterial);
    ASSERT_NE(material, nullptr);
    engine::Technique* a = material->getTechniqueByName("a");
    engine::Technique* b = material->getTechniqueByName("b");
    ASSERT_TRUE(a && b);
    engine::Pass* a0 = a->getPassByIndex(0);
    engine::Pass* b0 = b->getPassByIndex(0);
    ASSERT_TRUE(a0 && b0);
    // Unbinds after checking, so each call starts from default state and a value cannot pass
    // merely because the previous bind left it in GL.
    auto expectBound = [&](engine::Pass* pass, GLenum depthFunc, bool cull, bool depthWrite) {
        pass->bind(engine::Mat4());
        const Settings gl = glSettings();
        EXPECT_EQ(gl.depthFunc, depthFunc);
        EXPECT_EQ(gl.cull, cull);
        EXPECT_EQ(gl.depthWrite, depthWrite);
        expectShadowIsTrue();
        pass->unbind();
    };
    // Both passes are bound once before anything changes. Should a pass keep a combined result of
    // its chain, the steps below would expose it as out of date.
    expectBound(a0, GL_LEQUAL, true, true);
    expectBound(b0, GL_LEQUAL, false, false);
    {
        SCOPED_TRACE("the material's block changed");
        // The change is made two levels above the passes and must reach both of them, since
        // neither chain sets a depth function below the material.
        material->getStateBlock()->setDepthFunction(engine::RenderState::DepthFunction::NOTEQUAL);
        expectBound(a0, GL_NOTEQUAL, true, true);
        expectBound(b0, GL_NOTEQUAL, false, false);
    }
    {
        SCOPED_TRACE("the technique's block changed");
        // False is the default for culling, so this takes the setting out of the technique's
        // block. Technique b is not affected.
        a->getStateBlock()->setCullFace(false);
        expectBound(a0, GL_NOTEQUAL, false, true);
    }
    {
        SCOPED_TRACE("another block given to the pass");
        engine::RenderState::StateBlock* block = engine::RenderState::StateBlock::create();
        block->setDepthFunction(engine::RenderState::DepthFunction::EQUAL);
        // The old block goes with its depth write, so that setting falls back to off, while
        // GL_EQUAL now overrides the material's GL_NOTEQUAL.
        a0->setStateBlock(block);
        expectBound(a0, GL_EQUAL, false, false);
        // Changed after it was handed over: the pass has to refer to this very block, not to a
        // copy, and notice changes made to it later.
        block->setDepthWrite(true);
        expectBound(a0, GL_EQUAL, false, true);
    }
    {
        SCOPED_TRACE("a pass moved under the other technique");
        a->getStateBlock()->setCullFace(true);
        // The chain is now material, technique a, b0. The depth function still comes from the
        // material, and culling is gained from a; moving back to b loses it again.
        b0->setParent(a);
        expectBound(b0, GL_NOTEQUAL, true, false);
        b0->setParent(b);
        expectBound(b0, GL_NOTEQUAL, false, false);
    }
    // Changes of what GL holds, mirrored into the default block, change no chain.
    engine::GL::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Culling is expected to be on because the technique's block had it switched on again in the
    // previous step.
    expectBound(a0, GL_EQUAL, true, true);
    engine::GL::blendFunc(GL_ONE, GL_ZERO);
}

TEST_F(RenderStateTest, AnOwedUnbindingLeavesGLAsUnbindingWouldAtEveryBindAndWhenSettled)
{
    engine::Material* chain = materialFromText(kThreeLevelMaterial);
    // The counterpart of makeChangedBlock() as text: its one pass moves all nine settings away
    // from their defaults, so going to or from it touches every one of them.
    engine::Material* changed =
        materialFromText("material c\n{\n    technique t\n    {\n        pass\n        {\n"
                         "            renderState\n            {\n"
                         "                blend = false\n                blendSrc = SRC_ALPHA\n"
                         "                blendDst = ONE_MINUS_SRC_ALPHA\n                cullFace = true\n"
                         "                cullFaceSide = FRONT\n                frontFace = CW\n"
                         "                depthTest = false\n                depthWrite = true\n"
                         "                depthFunc = GREATER\n"
                         "            }\n        }\n    }\n}\n");
    ASSERT_TRUE(chain && changed);
    engine::Pass* a0 = chain->getTechniqueByName("a")->getPassByIndex(0);
    engine::Pass* a1 = chain->getTechniqueByName("a")->getPassByIndex(1);
    engine::Pass* b0 = chain->getTechniqueByName("b")->getPassByIndex(0);
    engine::Pass* c0 = changed->getTechnique()->getPassByIndex(0);
    ASSERT_TRUE(a0 && a1 && b0 && c0);
    // The sequence covers two passes of one technique, passes of different techniques and
    // materials, the same pass twice in a row, and the all-changing c0 entered from and left for
    // different passes.
    engine::Pass* const order[] = {a0, a1, c0, b0, a0, a0, c0, a1, b0};

    // Each pass bound and unbound in turn: what GL holds at each bind and at the end.
    std::vector<Settings> atBind;
    // This run is the reference. Its entries are matched by index below, so both loops have to go
    // through the same order.
    for (engine::Pass* pass : order) {
        pass->bind(engine::Mat4());
        atBind.push_back(glSettings());
        pass->unbind();
    }
    const Settings atEnd = glSettings();
    ASSERT_EQ(atEnd, kNominal);

    // The same with each unbinding owed to the next bind, and the last one settled.
    for (size_t i = 0; i < std::size(order); ++i) {
        SCOPED_TRACE(i);
        order[i]->bind(engine::Mat4());
        EXPECT_EQ(glSettings(), atBind[i]);
        expectShadowIsTrue();
        // GL may still hold this pass's values after the call. The next bind has to remove them
        // itself, and the comparison with atBind shows whether it did.
        order[i]->unbindLater();
    }
    // No bind follows the last pass, so its unbinding has to be carried out here. Otherwise GL
    // would keep b0's GL_LEQUAL instead of the default GL_LESS.
    engine::Pass::settleUnbind();
    EXPECT_EQ(glSettings(), atEnd);
    expectShadowIsTrue();
    EXPECT_EQ(shadow()->getBits(), 0u);
    // Nothing is owed any more.
    glDepthFunc(GL_NEVER);
    // The raw GL_NEVER is a marker once more: a second settling that still set the depth function
    // would replace it.
    engine::Pass::settleUnbind();
    EXPECT_EQ(glUnsigned(GL_DEPTH_FUNC), static_cast<GLenum>(GL_NEVER));
    // Undone with a raw call as well, because the default block never learned of GL_NEVER and
    // already says GL_LESS.
    glDepthFunc(GL_LESS);
}

TEST_F(RenderStateTest, BindingBindsOnlyTheStatesOwnTexture)
{
    engine::Material* material = materialFromText(
        "material m\n{\n    technique t\n    {\n        pass\n        {\n        }\n    }\n}\n");
    ASSERT_NE(material, nullptr);
    engine::Pass* pass = material->getTechnique()->getPassByIndex(0);
    ASSERT_NE(pass, nullptr);

    const unsigned char pixel[4] = {255, 255, 255, 255};
    auto* own = new engine::Texture2D();
    auto* ancestors = new engine::Texture2D();
    ASSERT_TRUE(
        own->initWithData(pixel, 4, engine::Texture2D::PixelFormat::RGBA8888, 1, 1, engine::Size(1, 1)));
    ASSERT_TRUE(ancestors->initWithData(pixel, 4, engine::Texture2D::PixelFormat::RGBA8888, 1, 1,
                                        engine::Size(1, 1)));
    material->setTexture(ancestors);
    // Unbinds through the state cache, so that cache and GL agree on 0 before the pass is bound.
    engine::GL::bindTexture2D(0);

    pass->bind(engine::Mat4());
    // The material has a texture but the pass has none. Unlike the state blocks, textures are not
    // inherited down the chain, so the binding stays 0.
    EXPECT_EQ(glUnsigned(GL_TEXTURE_BINDING_2D), 0u);
    pass->setTexture(own);
    pass->bind(engine::Mat4());
    EXPECT_EQ(glUnsigned(GL_TEXTURE_BINDING_2D), own->getName());
    // One reference comes from new and one from setTexture(); binding must not add another.
    EXPECT_EQ(own->getReferenceCount(), 2u);
    pass->unbind();

    // Gives back only the reference obtained from new. The pass still holds its own and drops it
    // independently of this test.
    own->release();
    ancestors->release();
}

} // namespace
