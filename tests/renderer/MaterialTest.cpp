// Materials on llvmpipe: ".material" files read into techniques, passes, programs, uniform values,
// samplers and render-state blocks; bad files; cloning; pass hashes and the target node's program.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ProgramTestSupport.h"
#include "TestSupport.h"
#include "foundation/base/Data.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/Material.h"
#include "renderer/Pass.h"
#include "renderer/Properties.h"
#include "renderer/RenderState.h"
#include "renderer/Technique.h"
#include "renderer/Texture2D.h"
#include "scene/Node.h"

#include "renderer/TextureCache.h"

namespace {

using engine::GLProgramState;
using engine::Material;
using engine::Pass;
using engine::Technique;
using programtest::Pixel;
using Block = engine::RenderState::StateBlock;

// The position goes through untouched, so a quad given in clip space fills the view whatever
// matrix is passed to Pass::bind.
const char* const kVertex = R"(
attribute vec4 a_position;
void main() { gl_Position = a_position; }
)";

// Each kind of uniform value adds into the colour; alpha is always 1.
const char* const kFragment = R"(
uniform vec4 u_color;
uniform float u_red;
uniform vec2 u_rg;
uniform vec3 u_rgb;
uniform mat4 u_matrix;
void main()
{
    vec4 c = u_color + vec4(u_red, 0.0, 0.0, 0.0) + vec4(u_rg, 0.0, 0.0) + vec4(u_rgb, 0.0) + u_matrix[3];
    gl_FragColor = vec4(c.rgb, 1.0);
}
)";

// Constructing one is enough for it to be asked about bindings: the test that uses it makes no
// registration call, yet finds an entry in "seen" after binding a node.
class RecordingResolver : public GLProgramState::AutoBindingResolver {
public:
    // Returning true claims the binding as handled. Each request is stored as "uniform=binding",
    // for example "u_red=SOME_BINDING", so a test can compare names, order and number of requests
    // in one step.
    bool resolveAutoBinding(GLProgramState*, engine::Node*, const std::string& uniformName,
                            const std::string& autoBinding) override
    {
        seen.push_back(uniformName + "=" + autoBinding);
        return true;
    }
    std::vector<std::string> seen;
};

// A material whose target node can be set, as the mesh code does.
class TargetMaterial : public Material {
public:
    // autorelease() gives the reference from new to the autorelease pool, so callers do not
    // release the result, and must retain it if they need it after the pool is drained.
    static TargetMaterial* create()
    {
        auto* material = new TargetMaterial();
        material->autorelease();
        return material;
    }
    using Material::setTarget;
};

// Shaders in a scratch folder; programs built from files go into the program cache, which is
// destroyed after each test so that it leaves nothing behind.
class MaterialTest : public programtest::ProgramCachesGLTest {
protected:
    // The base SetUp has to come first and has to succeed. A fatal assertion inside it leaves only
    // that function, so HasFatalFailure() is asked here to keep the rest from running on a
    // half-made fixture.
    void SetUp() override
    {
        programtest::ProgramCachesGLTest::SetUp();
        if (HasFatalFailure())
            return;
        _vertex = _dir.write("color.vsh", kVertex);
        _fragment = _dir.write("color.fsh", kFragment);
    }

    // The shader namespace of the test's program with extra lines.
    std::string shader(const std::string& lines = "") const
    {
        // The block is indented to sit inside a pass. The extra lines go in just before the
        // closing brace, after the two shader paths, so each must bring its own newline, as in
        // "u_color = 1, 0, 0, 1\n"; without it the brace would land on the value's line.
        return "            shader\n            {\n"
               "                vertexShader = " +
               _vertex + "\n                fragmentShader = " + _fragment + "\n" + lines + "            }\n";
    }

    // The returned path is what the tests pass on to createWithFilename or write into a material
    // as a shader or image path.
    std::string file(const std::string& name, const std::string& text) const
    {
        return _dir.write(name, text);
    }

    // The colour the pass draws over the view.
    Pixel drawn(Pass* pass)
    {
        // Clearing first keeps a pixel from an earlier draw from being taken for this one. The
        // quad is drawn between bind and unbind, while the pass's program, uniforms and render
        // state are in force, and the middle pixel is read after that.
        programtest::clearView();
        pass->bind(engine::Mat4());
        drawFullViewQuad();
        pass->unbind();
        return programtest::readPixelAtNdc(0.0f, 0.0f);
    }

    // googletest makes a new fixture object for each test, so each test has its own scratch
    // folder, and the two shader paths below point into it.
    test::TempDir _dir;
    std::string _vertex;
    std::string _fragment;
};

TEST_F(MaterialTest, FilesLoadTechniquesAndPassesWithTheFirstTechniqueCurrent)
{
    // Besides the two techniques, the text holds things the loader must pass over: a "stray" value
    // inside a technique, a "colour" value in the material, and an "extras" namespace with a
    // technique nested in it. The second pass of "lit" is empty and the first has no name, so
    // neither a name nor a shader is required of a pass.
    const std::string path = file(
        "boxes.material", "material boxes\n{\n"
                          "    technique lit\n    {\n"
                          "        pass\n        {\n" +
                              shader("                u_color = 1, 0, 0, 1\n") +
                              "        }\n"
                              "        pass\n        {\n        }\n"
                              "    }\n"
                              "    technique plain\n    {\n"
                              "        pass first\n        {\n" +
                              shader("                u_color = 0, 0, 1, 1\n") +
                              "        }\n"
                              "        stray = 1\n"
                              "    }\n"
                              "    extras\n    {\n        technique hidden\n        {\n        }\n    }\n"
                              "    colour = red\n"
                              "}\n");
    // The capture starts before the load, so the zero below says that the unknown values and the
    // unknown namespace are skipped without a log line.
    test::LogCapture capture;
    Material* material = Material::createWithFilename(path);
    EXPECT_EQ(capture.lineCount(), 0);
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->getName(), "boxes");
    ASSERT_EQ(material->getTechniqueCount(), 2);
    Technique* lit = material->getTechniqueByIndex(0);
    Technique* plain = material->getTechniqueByIndex(1);
    // An index one past the end gives null, so a caller may probe an index without comparing it
    // with the count first.
    EXPECT_EQ(material->getTechniqueByIndex(2), nullptr);
    EXPECT_EQ(material->getTechnique(), lit);
    EXPECT_EQ(lit->getName(), "lit");
    EXPECT_EQ(plain->getName(), "plain");
    // "hidden" sits inside "extras", not directly under the material. Finding it here would mean
    // that the loader searches nested namespaces for techniques.
    EXPECT_EQ(material->getTechniqueByName("hidden"), nullptr);
    ASSERT_EQ(lit->getPassCount(), 2);
    ASSERT_EQ(plain->getPassCount(), 1);
    EXPECT_NE(lit->getPassByIndex(0)->getGLProgramState(), nullptr);
    // An empty pass is still counted, but it holds no program state of its own. A caller must
    // therefore check for null before using the state of a loaded pass.
    EXPECT_EQ(lit->getPassByIndex(1)->getGLProgramState(), nullptr);
    // Going up from the pass ends at the material, which shows that loading linked the pass to its
    // technique and the technique to its material.
    EXPECT_EQ(lit->getPassByIndex(0)->getTopmost(nullptr), material);
    // Both passes share the program built from the two files.
    EXPECT_EQ(lit->getPassByIndex(0)->getGLProgramState()->getGLProgram(),
              plain->getPassByIndex(0)->getGLProgramState()->getGLProgram());

    // Both passes use one GL program, yet this one draws red and the one in "plain" draws blue.
    // The colour belongs to the pass's program state and is uploaded when the pass is bound, not
    // stored once for the program.
    EXPECT_EQ(drawn(material->getTechnique()->getPassByIndex(0)), (Pixel{255, 0, 0, 255}));
    material->setTechnique("plain");
    EXPECT_EQ(material->getTechnique(), plain);
    // An unknown name leaves the current technique as it was, so getTechnique() does not turn null
    // after a misspelt request.
    material->setTechnique("nothing");
    EXPECT_EQ(material->getTechnique(), plain);
    EXPECT_EQ(drawn(material->getTechnique()->getPassByIndex(0)), (Pixel{0, 0, 255, 255}));
}

TEST_F(MaterialTest, UniformLinesAreSetByTheTypeOfTheirValue)
{
    // One uniform line of a material file and the middle pixel it must produce.
    struct Case {
        const char* line;
        Pixel expected;
    };
    // The count of numbers picks the uniform's type: one makes a float, two a vec2, three a vec3,
    // four a vec4 and sixteen a matrix. The matrix is read column by column, so its last four
    // numbers, 0,1,1,1, are column 3. The shader adds u_matrix[3] to uniforms that are still zero,
    // which gives green and blue: {0, 255, 255, 255}.
    const Case cases[] = {
        {"u_color = 0, 1, 0, 1", {0, 255, 0, 255}},
        {"u_red = 1.0", {255, 0, 0, 255}},
        {"u_rg = 1, 1", {255, 255, 0, 255}},
        {"u_rgb = 0, 0, 1", {0, 0, 255, 255}},
        {"u_matrix = 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,1,1,1", {0, 255, 255, 255}},
        // Values for uniforms the program lacks change nothing.
        {"u_absent = 1, 1, 1, 1", {0, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Every round writes the same file name, so the load must read the file again; a result
        // remembered by path would show the colour of the round before.
        const std::string path =
            file("uniform.material", "material m\n{\n    technique t\n    {\n"
                                     "        pass\n        {\n" +
                                         shader(std::string("                ") + c.line + "\n") +
                                         "        }\n    }\n}\n");
        Material* material = Material::createWithFilename(path);
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(drawn(material->getTechnique()->getPassByIndex(0)), c.expected);
    }

    // A word is an auto-binding, resolved once a node is bound to the state.
    RecordingResolver resolver;
    const std::string path = file("binding.material", "material m\n{\n    technique t\n    {\n"
                                                      "        pass\n        {\n" +
                                                          shader("                u_red = SOME_BINDING\n") +
                                                          "        }\n    }\n}\n");
    Material* material = Material::createWithFilename(path);
    ASSERT_NE(material, nullptr);
    engine::Node* node = engine::Node::create();
    // Loading alone has no node to resolve against. Binding one triggers the request, and the
    // single entry below shows that it is made once for the one binding.
    material->getTechnique()->getPassByIndex(0)->getGLProgramState()->setNodeBinding(node);
    EXPECT_EQ(resolver.seen, (std::vector<std::string>{"u_red=SOME_BINDING"}));
}

TEST_F(MaterialTest, RenderStateNamespacesSetTheBlockOfTheirLevel)
{
    // Each level sets a different key, so the bits read back tell which namespace reached which
    // block: depthFunc for the material, cullFace for technique "a", blend for its first pass. The
    // unknown key must leave no trace.
    const std::string path = file(
        "states.material", "material m\n{\n"
                           "    renderState\n    {\n        depthFunc = LEQUAL\n"
                           "        unknownKey = 1\n    }\n"
                           "    technique a\n    {\n"
                           "        renderState\n        {\n            cullFace = true\n        }\n"
                           "        pass\n        {\n"
                           "            renderState\n            {\n                blend = false\n"
                           "            }\n"
                           "        }\n"
                           // A namespace the pass does not know ends its reading there.
                           "        pass\n        {\n" +
                               shader() +
                               "            options\n            {\n            }\n"
                               "            renderState\n            {\n                depthWrite = true\n"
                               "            }\n"
                               "        }\n"
                               "    }\n"
                               "    technique b\n    {\n        pass\n        {\n        }\n    }\n"
                               "}\n");
    Material* material = Material::createWithFilename(path);
    ASSERT_NE(material, nullptr);
    Technique* a = material->getTechniqueByName("a");
    Technique* b = material->getTechniqueByName("b");
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->getPassCount(), 2);

    // getBits() tells which states a block sets itself. Equality, rather than a test of one bit,
    // also proves that "unknownKey" set nothing.
    EXPECT_EQ(material->getStateBlock()->getBits(), Block::RS_DEPTH_FUNC);
    EXPECT_EQ(material->getStateBlock()->getDepthFunction(), engine::RenderState::DepthFunction::LEQUAL);
    EXPECT_EQ(a->getStateBlock()->getBits(), Block::RS_CULL_FACE);
    // Technique "b" has no renderState, and its bits stay zero although the material sets
    // depthFunc. A parent's state is not copied down into a child's block.
    EXPECT_EQ(b->getStateBlock()->getBits(), 0u);
    // The file says "blend = false", and the bit is set all the same. A bit means that the state
    // was given, not that it is switched on; without it, an explicit "false" could not be told
    // from a missing line.
    EXPECT_EQ(a->getPassByIndex(0)->getStateBlock()->getBits(), Block::RS_BLEND);
    // In this pass the shader comes before the unknown "options" namespace and renderState after
    // it. What was read before the stop is kept, so there is a program state, while depthWrite
    // never reaches the block and its bits are zero. The order of namespaces in a pass therefore
    // matters.
    Pass* stopped = a->getPassByIndex(1);
    EXPECT_NE(stopped->getGLProgramState(), nullptr);
    EXPECT_EQ(stopped->getStateBlock()->getBits(), 0u);
}

TEST_F(MaterialTest, BadFilesGiveNoMaterialAndOneLogLine)
{
    // Opens 200 namespaces, each inside the one before, and closes none of them.
    std::string deep;
    for (int i = 0; i < 200; ++i)
        deep += "n\n{\n";
    struct Case {
        const char* name;
        std::string text;
    };
    // "a : b" makes one namespace inherit from another. The two inheritance cases form a circle,
    // once through a second material and once directly, and the load has to end with null instead
    // of following it forever. The last two cases are a text without a material namespace and a
    // text with nothing in it.
    const Case cases[] = {
        {"nested too deep", "material m\n{\n" + deep},
        {"include loop", "material a : b\n{\n}\nmaterial b : a\n{\n}\n"},
        {"includes itself", "material a : a\n{\n}\n"},
        {"no material", "colour = red\n"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case name becomes part of the file name, as in "bad-include loop.material", so the
        // paths contain spaces too, and the path searched for in the log belongs to this case
        // alone.
        const std::string path = file(std::string("bad-") + c.name + ".material", c.text);
        test::LogCapture capture;
        Material* material = Material::createWithFilename(path);
        const std::string logged = capture.take();
        EXPECT_EQ(material, nullptr);
        // Counting newlines counts log lines. Exactly one is asked for, so a bad file neither
        // fails in silence nor reports the same trouble at several levels; the next check wants
        // the path in it, so that the message leads to the file.
        EXPECT_EQ(static_cast<int>(std::count(logged.begin(), logged.end(), '\n')), 1) << logged;
        EXPECT_NE(logged.find(path), std::string::npos) << logged;
    }

    // A full path is taken as it is and read; a name the search paths do not resolve is not.
    {
        test::LogCapture capture;
        // The path lies in the scratch folder but nothing was written there. Being a full path it
        // gets as far as the read, which fails and logs one line, unlike the unresolved names
        // below, which give null and log nothing.
        EXPECT_EQ(Material::createWithFilename(_dir.file("missing.material")), nullptr);
        EXPECT_EQ(capture.lineCount(), 1);
    }
    test::LogCapture capture;
    EXPECT_EQ(Material::createWithFilename("no/such/file.material"), nullptr);
    EXPECT_EQ(Material::createWithFilename(""), nullptr);
    EXPECT_EQ(Material::createWithProperties(nullptr), nullptr);
    EXPECT_EQ(capture.lineCount(), 0);

    // Bytes that are no property text at all load as whatever the reader makes of them.
    std::string noise;
    // The bytes follow a fixed formula, so each run reads the same noise. 251 is prime and does
    // not divide 7919, so any 251 bytes in a row hold each value from 0 to 250 once: the file
    // starts with a zero byte, followed by 138, and both control bytes and bytes above 127 occur.
    for (int i = 0; i < 4096; ++i)
        noise += static_cast<char>((i * 7919) % 251);
    const std::string noisy = file("noise.material", noise);
    test::LogCapture noiseCapture;
    // The result is deliberately not checked, as either a material or null will do. What counts is
    // that the call returns and logs one line at most.
    Material::createWithFilename(noisy);
    EXPECT_LE(noiseCapture.lineCount(), 1);
}

TEST_F(MaterialTest, ShadersWithoutABuiltProgramLeaveThePassWithoutOne)
{
    // "nonsense" is not declared anywhere, so this shader is read from disk without trouble and
    // then fails to compile.
    const std::string broken = file("broken.fsh", "void main() { gl_FragColor = nonsense; }\n");
    // The first pass names no fragment shader, and the second names one that does not compile.
    // Both go on with a uniform line, which the loader must get past although there is no program
    // state to take the value.
    const std::string path =
        file("shaders.material", "material m\n{\n    technique t\n    {\n"
                                 "        pass\n        {\n"
                                 "            shader\n            {\n"
                                 "                vertexShader = " +
                                     _vertex +
                                     "\n                u_red = 1\n"
                                     "            }\n        }\n"
                                     "        pass\n        {\n"
                                     "            shader\n            {\n"
                                     "                vertexShader = " +
                                     _vertex + "\n                fragmentShader = " + broken +
                                     "\n                u_red = 1\n"
                                     "            }\n        }\n"
                                     "    }\n}\n");
    test::LogCapture capture;
    Material* material = Material::createWithFilename(path);
    // Takes the compile messages out of the capture. Their number is not checked, because the text
    // of a compile error is the driver's.
    capture.take();
    ASSERT_NE(material, nullptr);
    Technique* technique = material->getTechnique();
    // Both passes survive their failed shaders. The material loads with its full structure, and
    // only the program states are missing.
    ASSERT_EQ(technique->getPassCount(), 2);
    EXPECT_EQ(technique->getPassByIndex(0)->getGLProgramState(), nullptr);
    EXPECT_EQ(technique->getPassByIndex(1)->getGLProgramState(), nullptr);
    // Binding such a pass still applies its render state and draws nothing of its own.
    technique->getPassByIndex(0)->bind(engine::Mat4());
    technique->getPassByIndex(0)->unbind();
}

TEST_F(MaterialTest, ClonesCopyStructureAndStateButNotProgramStates)
{
    // The three levels carry different settings, depthFunc ALWAYS on the material, LEQUAL on the
    // second technique and cullFaceSide on its pass. A clone that mixed up the levels or merged
    // them would show the wrong bits or the wrong function.
    const std::string path = file(
        "clone.material", "material original\n{\n"
                          "    renderState\n    {\n        depthFunc = ALWAYS\n    }\n"
                          "    technique first\n    {\n        pass\n        {\n" +
                              shader("                u_color = 1, 0, 0, 1\n") +
                              "        }\n    }\n"
                              "    technique second\n    {\n"
                              "        renderState\n        {\n            depthFunc = LEQUAL\n        }\n"
                              "        pass\n        {\n" +
                              shader("                u_color = 0, 0, 1, 1\n") +
                              "            renderState\n            {\n"
                              "                cullFaceSide = FRONT\n            }\n"
                              "        }\n    }\n"
                              "}\n");
    Material* source = Material::createWithFilename(path);
    ASSERT_NE(source, nullptr);
    // Moves the current technique away from the first, which is the one a fresh load starts with.
    // Otherwise a clone that forgot to carry the choice over would pass unnoticed.
    source->setTechnique("second");

    Material* copy = source->clone();
    ASSERT_NE(copy, nullptr);
    // The material's own name is not carried over, while the technique names are, so lookups by
    // technique name work on the copy as on the source.
    EXPECT_EQ(copy->getName(), "");
    ASSERT_EQ(copy->getTechniqueCount(), 2);
    EXPECT_EQ(copy->getTechniqueByIndex(0)->getName(), "first");
    EXPECT_EQ(copy->getTechniqueByIndex(1)->getName(), "second");
    // The current technique has to be the copy's own second one. A pointer taken over from the
    // source would leave the two materials sharing a technique.
    EXPECT_EQ(copy->getTechnique(), copy->getTechniqueByIndex(1));
    EXPECT_EQ(copy->getStateBlock()->getDepthFunction(), engine::RenderState::DepthFunction::ALWAYS);
    EXPECT_EQ(copy->getStateBlock()->getBits(), Block::RS_DEPTH_FUNC);
    EXPECT_EQ(copy->getTechnique()->getStateBlock()->getBits(), Block::RS_DEPTH_FUNC);
    EXPECT_EQ(copy->getTechnique()->getStateBlock()->getDepthFunction(),
              engine::RenderState::DepthFunction::LEQUAL);
    // The blocks hold equal values but are separate objects, so changing the render state of one
    // material leaves the other alone.
    EXPECT_NE(copy->getTechnique()->getStateBlock(), source->getTechnique()->getStateBlock());
    // The first technique sets no state in the file, and its copy has no bits either. Cloning
    // copies each level's own settings and does not fold the material's depthFunc into the
    // techniques.
    EXPECT_EQ(copy->getTechniqueByIndex(0)->getStateBlock()->getBits(), 0u);

    Pass* sourcePass = source->getTechnique()->getPassByIndex(0);
    Pass* copyPass = copy->getTechnique()->getPassByIndex(0);
    ASSERT_NE(copyPass, nullptr);
    EXPECT_NE(copyPass, sourcePass);
    // The copied pass must lead up to the copy. If its parent were still the source's technique,
    // the walk would end at the source material.
    EXPECT_EQ(copyPass->getTopmost(nullptr), copy);
    EXPECT_EQ(copyPass->getStateBlock()->getBits(), Block::RS_CULL_FACE_SIDE);
    EXPECT_NE(copyPass->getStateBlock(), sourcePass->getStateBlock());
    ASSERT_NE(copyPass->getGLProgramState(), nullptr);
    // Each pass gets its own program state, so uniform values can differ, while the compiled
    // program underneath is shared and needs no second build.
    EXPECT_NE(copyPass->getGLProgramState(), sourcePass->getGLProgramState());
    EXPECT_EQ(copyPass->getGLProgramState()->getGLProgram(), sourcePass->getGLProgramState()->getGLProgram());

    // Only the copy's colour is changed. The copy is drawn first and leaves green in the shared
    // program, so the blue pixel after it also shows that the source uploads its own value again
    // when bound.
    copyPass->getGLProgramState()->setUniformVec4("u_color", engine::Vec4(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(drawn(copyPass), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(drawn(sourcePass), (Pixel{0, 0, 255, 255}));
}

TEST_F(MaterialTest, MaterialsAroundOneProgramStateAndPassHashes)
{
    // getOrCreateWithShaders takes the two paths and a string of defines, which is empty here. A
    // white u_color makes the pixel below depend on this state's value.
    GLProgramState* state = GLProgramState::getOrCreateWithShaders(_vertex, _fragment, "");
    ASSERT_NE(state, nullptr);
    state->setUniformVec4("u_color", engine::Vec4(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(Material::createWithGLStateProgram(nullptr), nullptr);
    Material* material = Material::createWithGLStateProgram(state);
    ASSERT_NE(material, nullptr);
    ASSERT_EQ(material->getTechniqueCount(), 1);
    Technique* technique = material->getTechnique();
    ASSERT_EQ(technique, material->getTechniqueByIndex(0));
    ASSERT_EQ(technique->getPassCount(), 1);
    Pass* pass = technique->getPassByIndex(0);
    // The pass holds the very state that was handed in, not a copy, so values set later on "state"
    // also change what this material draws.
    EXPECT_EQ(pass->getGLProgramState(), state);
    EXPECT_EQ(pass->getTopmost(nullptr), material);
    EXPECT_EQ(drawn(pass), (Pixel{255, 255, 255, 255}));

    const uint32_t program = state->getGLProgram()->getProgram();
    // The hash is an XOR of the program's GL name, the texture's name and a constant, with
    // 0xFFFFFFFF in the texture's place while no texture is set. For program 3 without a texture
    // that is 3 ^ 0xFFFFFFFF ^ 0x12345678 = 0xEDCBA984.
    EXPECT_EQ(pass->getHash(), program ^ 0xFFFFFFFFu ^ 0x12345678u);
    const unsigned char white[4] = {255, 255, 255, 255};
    // Made with new, so the test owns a reference and gives it back with release() once the
    // texture's name has been read for the last time.
    auto* texture = new engine::Texture2D();
    ASSERT_TRUE(
        texture->initWithData(white, 4, engine::Texture2D::PixelFormat::RGBA8888, 1, 1, engine::Size()));
    pass->setTexture(texture);
    // The hash was already asked for above, so this also shows that setTexture makes it follow the
    // new texture instead of repeating the earlier result. With program 3 and texture 5 it would
    // be 3 ^ 5 ^ 0x12345678 = 0x1234567E.
    EXPECT_EQ(pass->getHash(), program ^ texture->getName() ^ 0x12345678u);
    texture->release();

    // Adding changes neither parents nor the current technique.
    Technique* extra = Technique::create(nullptr);
    // "extra" was created without a material. addTechnique puts it in the list but does not link
    // it upward, so its topmost state is itself. The parent has to be given to create() if the
    // technique is to find its material.
    material->addTechnique(extra);
    EXPECT_EQ(material->getTechniqueCount(), 2);
    EXPECT_EQ(material->getTechnique(), technique);
    EXPECT_EQ(extra->getTopmost(nullptr), extra);
    Pass* loose = Pass::create(nullptr);
    // The same holds for passes: addPass leaves the parent as create() got it. Code that builds a
    // material by hand has to pass the parent at creation, as the next test does.
    technique->addPass(loose);
    EXPECT_EQ(technique->getPassCount(), 2);
    EXPECT_EQ(loose->getTopmost(nullptr), loose);
}

TEST_F(MaterialTest, APassWithoutProgramStateDrawsWithItsTargetNodes)
{
    // The material is built by hand with the parent given at each step, because adding sets none.
    // The pass needs that chain, pass to technique to material, to get to the node set as the
    // material's target.
    TargetMaterial* material = TargetMaterial::create();
    Technique* technique = Technique::create(material);
    material->addTechnique(technique);
    Pass* pass = Pass::create(technique);
    technique->addPass(pass);

    GLProgramState* state = GLProgramState::getOrCreateWithShaders(_vertex, _fragment, "");
    ASSERT_NE(state, nullptr);
    // The state is given to the node and never to the pass, so a red pixel can come only from the
    // pass falling back on the target's state when it has none of its own.
    state->setUniformFloat("u_red", 1.0f);
    engine::Node* node = engine::Node::create();
    node->setGLProgramState(state);
    material->setTarget(node);
    EXPECT_EQ(drawn(pass), (Pixel{255, 0, 0, 255}));
    // Takes the node off the material again, so that the material does not keep it as its target
    // after the test.
    material->setTarget(nullptr);
}

// 2 x 2 PNG images (RGBA, 8 bits) written by Python's zlib: one red, one green.
const unsigned char kRedPng[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49,
                                 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06,
                                 0x00, 0x00, 0x00, 0x72, 0xb6, 0x0d, 0x24, 0x00, 0x00, 0x00, 0x11, 0x49, 0x44,
                                 0x41, 0x54, 0x78, 0xda, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x84, 0x19, 0x60,
                                 0x0c, 0x00, 0x47, 0xca, 0x07, 0xf9, 0x1a, 0xb6, 0xf1, 0xa9, 0x00, 0x00, 0x00,
                                 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
const unsigned char kGreenPng[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d,
                                   0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02,
                                   0x08, 0x06, 0x00, 0x00, 0x00, 0x72, 0xb6, 0x0d, 0x24, 0x00, 0x00, 0x00,
                                   0x0e, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0x60, 0xf8, 0x0f, 0x85,
                                   0x30, 0x06, 0x00, 0x43, 0xce, 0x07, 0xf9, 0xea, 0xca, 0xac, 0x99, 0x00,
                                   0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

TEST_F(MaterialTest, SamplersLoadTexturesWithTheirParametersOnTheNextUnits)
{
    // The length is given because the image data contains zero bytes; a string built from the
    // pointer alone would end at the first of them and cut the file short.
    const std::string red =
        file("red.png", std::string(reinterpret_cast<const char*>(kRedPng), sizeof(kRedPng)));
    const std::string green =
        file("green.png", std::string(reinterpret_cast<const char*>(kGreenPng), sizeof(kGreenPng)));
    // Red comes from the first sampler and green from the second, so a yellow pixel needs both
    // textures loaded and each sampler set to the right unit. Each image is a single colour, so
    // the filter chosen does not affect the sampled value.
    const std::string samplers = file("samplers.fsh", R"(
uniform sampler2D u_texA;
uniform sampler2D u_texB;
void main()
{
    gl_FragColor = vec4(texture2D(u_texA, vec2(0.5)).r, texture2D(u_texB, vec2(0.5)).g, 0.0, 1.0);
}
)");
    // The samplers differ on purpose. u_texA asks for mipmaps and a repeating S axis and leaves
    // the rest to the defaults. u_missing names an image that does not exist, and the sampler
    // after it must still be read. u_texB has a known magFilter and the unknown word SOMETIMES for
    // minFilter, which must leave the default.
    const std::string path =
        file("samplers.material", "material m\n{\n    technique t\n    {\n"
                                  "        pass\n        {\n"
                                  "            shader\n            {\n"
                                  "                vertexShader = " +
                                      _vertex + "\n                fragmentShader = " + samplers +
                                      "\n"
                                      "                sampler u_texA\n                {\n"
                                      "                    path = " +
                                      red +
                                      "\n                    mipmap = TRUE\n"
                                      "                    wrapS = REPEAT\n                }\n"
                                      "                sampler u_missing\n                {\n"
                                      "                    path = no-such.png\n                }\n"
                                      "                sampler u_texB\n                {\n"
                                      "                    path = " +
                                      green +
                                      "\n                    magFilter = NEAREST\n"
                                      "                    minFilter = SOMETIMES\n                }\n"
                                      "            }\n        }\n    }\n}\n");
    engine::TextureCache* cache = director()->getTextureCache();
    ASSERT_NE(cache, nullptr);
    Material* material = Material::createWithFilename(path);
    ASSERT_NE(material, nullptr);
    Pass* pass = material->getTechnique()->getPassByIndex(0);
    ASSERT_NE(pass->getGLProgramState(), nullptr);
    // Drawing comes before the unit checks because the sampler units are uploaded to the program
    // when the pass is bound.
    EXPECT_EQ(drawn(pass), (Pixel{255, 255, 0, 255}));

    const GLuint program = pass->getGLProgramState()->getGLProgram()->getProgram();
    GLint unitA = -1;
    GLint unitB = -1;
    glGetUniformiv(program, glGetUniformLocation(program, "u_texA"), &unitA);
    glGetUniformiv(program, glGetUniformLocation(program, "u_texB"), &unitB);
    // Units go to samplers in file order, starting at 4 here. u_texB gets 5 and not 6, so the
    // sampler whose image failed to load did not use one up.
    EXPECT_EQ(unitA, 4);
    EXPECT_EQ(unitB, 5);

    // glGetTexParameteriv answers for the texture bound to the active unit. The bind goes through
    // the engine's GL functions, not plain glBindTexture, so that the engine's record of bound
    // textures stays in step with the driver.
    auto parameter = [](engine::Texture2D* texture, GLenum name) {
        engine::GL::bindTexture2D(texture->getName());
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
        return value;
    };
    // The paths are the ones the material used, so the cache returns the textures already loaded,
    // and the parameters read below are those the sampler blocks set. "cache" keeps them, and the
    // test takes no reference.
    engine::Texture2D* a = cache->addImage(red);
    engine::Texture2D* b = cache->addImage(green);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->hasMipmaps());
    // No minFilter is given for u_texA, and with mipmaps the default is GL_LINEAR_MIPMAP_NEAREST.
    // wrapS was set to REPEAT but wrapT was not, and it stays at GL_CLAMP_TO_EDGE, so the two axes
    // are independent.
    EXPECT_EQ(parameter(a, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_NEAREST);
    EXPECT_EQ(parameter(a, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(parameter(a, GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(parameter(a, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
    EXPECT_FALSE(b->hasMipmaps());
    // The unknown word for minFilter gives GL_LINEAR, the default without mipmaps, while the valid
    // magFilter in the same block still takes effect.
    EXPECT_EQ(parameter(b, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(parameter(b, GL_TEXTURE_MAG_FILTER), GL_NEAREST);

    // The texture cache belongs to the director and not to the program caches, so the two entries
    // are removed here by the path they were loaded under.
    cache->removeTextureForKey(red);
    cache->removeTextureForKey(green);
}

} // namespace
