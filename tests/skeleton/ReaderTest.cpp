// The atlas and skeleton readers against the committed fixtures (tests/fixtures/skeleton/
// make_skeleton_fixtures.py): pages, regions and their texture rectangles, every attachment and
// timeline kind, scale rules and the defaults of absent keys, each failure with its text,
// animations left out alone, page names that leave the atlas's folder, pages that do not load,
// and text cut at every point.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "DrawingGLTest.h"
#include "SkeletonTestSupport.h"

namespace {

using skeletontest::fixture;
using skeletontest::FixtureAtlas;
using skeletontest::read;

class SkeletonReader : public test::DrawingGLTest {};

TEST_F(SkeletonReader, AtlasPagesAndRegionsFromTheFixture)
{
    FixtureAtlas fixtureAtlas;
    const spAtlas* atlas = fixtureAtlas.atlas;
    ASSERT_NE(atlas, nullptr);
    const spAtlasPage* page1 = atlas->pages;
    ASSERT_NE(page1, nullptr);
    const spAtlasPage* page2 = page1->next;
    ASSERT_NE(page2, nullptr);
    EXPECT_EQ(page2->next, nullptr);
    EXPECT_STREQ(page1->name, "page1.png");
    EXPECT_EQ(page1->width, 64);
    EXPECT_EQ(page1->height, 32);
    EXPECT_EQ(page1->format, SP_ATLAS_RGBA8888);
    EXPECT_EQ(page1->minFilter, SP_ATLAS_NEAREST);
    EXPECT_EQ(page1->uWrap, 0);
    EXPECT_EQ(page2->width, 32); // no size line: the texture's
    EXPECT_EQ(page2->height, 16);
    EXPECT_EQ(page2->magFilter, SP_ATLAS_LINEAR);
    EXPECT_EQ(page2->uWrap, SP_ATLAS_REPEAT); // "xy": only the first letter counts
    EXPECT_EQ(page2->vWrap, SP_ATLAS_CLAMPTOEDGE);
    EXPECT_NE(page1->rendererObject, nullptr);

    const spAtlasRegion* yellow = spAtlas_findRegion(atlas, "yellow");
    ASSERT_NE(yellow, nullptr);
    EXPECT_EQ(yellow->rotate, 1);
    EXPECT_FLOAT_EQ(yellow->u, 0.75f);
    EXPECT_FLOAT_EQ(yellow->u2, (48.0f + 8) / 64);
    EXPECT_FLOAT_EQ(yellow->v2, 16.0f / 32);
    EXPECT_EQ(yellow->index, 7);
    EXPECT_EQ(yellow->originalWidth, 16);

    const spAtlasRegion* green = spAtlas_findRegion(atlas, "green");
    ASSERT_NE(green->splits, nullptr);
    ASSERT_NE(green->pads, nullptr);
    EXPECT_EQ(green->splits[3], 5);
    EXPECT_EQ(green->pads[0], 1);
    const spAtlasRegion* white = spAtlas_findRegion(atlas, "white");
    EXPECT_NE(white->splits, nullptr);
    EXPECT_EQ(white->pads, nullptr);
    EXPECT_EQ(white->page, page2);
    EXPECT_FLOAT_EQ(spAtlas_findRegion(atlas, "cyan")->u, 0.5f);
    EXPECT_EQ(spAtlas_findRegion(atlas, "absent"), nullptr);
}

TEST_F(SkeletonReader, PageNamesStayInTheAtlasFolderAndPagesMustLoad)
{
    test::TempDir outside;
    outside.write("secret.png", test::readFile(fixture("page1.png")));
    test::TempDir dir;
    dir.write("pages/ok.png", test::readFile(fixture("page1.png")));
    ASSERT_EQ(symlink(outside.file("secret.png").c_str(), dir.file("link.png").c_str()), 0);
    const std::string header = "\nsize: 64, 32\nformat: RGBA8888\nfilter: Nearest, Nearest\nrepeat: none\n";
    const struct {
        const char* page;
        const char* says;
    } cases[] = {
        {"../secret.png", "is refused"},
        {"pages/../../secret.png", "is refused"},
        {"/etc/passwd", "is refused"},
        {"link.png", "is refused"},
        {"missing.png", "does not load"},
        {"pages/ok.png\n\nmissing.png", "does not load"}, // the second page: the first is released
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        std::string text = std::string(c.page) + header;
        if (std::string(c.page).find('\n') != std::string::npos)
            text = "pages/ok.png" + header + "\nmissing.png" + header;
        const std::string path = dir.write("test.atlas", text);
        test::LogCapture capture;
        EXPECT_EQ(spAtlas_createFromFile(path.c_str(), nullptr), nullptr);
        const std::string logged = capture.take();
        EXPECT_NE(logged.find(c.says), std::string::npos) << logged;
        EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
    }
    // A filter line of one element leaves the second empty, and an empty value matches every name.
    const std::string shortFilter =
        dir.write("short.atlas", "pages/ok.png\nformat: RGB565\nfilter: Nearest\nrepeat: none\n");
    spAtlas* shortAtlas = spAtlas_createFromFile(shortFilter.c_str(), nullptr);
    ASSERT_NE(shortAtlas, nullptr);
    EXPECT_EQ(shortAtlas->pages->format, SP_ATLAS_RGB565);
    EXPECT_EQ(shortAtlas->pages->minFilter, SP_ATLAS_NEAREST);
    EXPECT_EQ(shortAtlas->pages->magFilter, SP_ATLAS_MIPMAP_LINEAR_LINEAR);
    spAtlas_dispose(shortAtlas);

    // Past a region's split and pad lines, an orig line of one element leaves the height 0, and a
    // line with no value breaks the region off.
    const std::string region = "pages/ok.png" + header + "r\n  rotate: false\n  xy: 0, 0\n  size: 4, 4\n" +
                               "  split: 1, 1, 1, 1\n  pad: 1, 1, 1, 1\n";
    spAtlas* oneElement = spAtlas_createFromFile(
        dir.write("one.atlas", region + "  orig: 9\n  offset: 0, 0\n  index: -1\n").c_str(), nullptr);
    ASSERT_NE(oneElement, nullptr);
    EXPECT_EQ(oneElement->regions->originalWidth, 9);
    EXPECT_EQ(oneElement->regions->originalHeight, 0);
    spAtlas_dispose(oneElement);
    {
        test::LogCapture capture;
        EXPECT_EQ(
            spAtlas_createFromFile(
                dir.write("novalue.atlas", region + "  orig 9, 9\n  offset: 0, 0\n  index: -1\n").c_str(),
                nullptr),
            nullptr);
        EXPECT_EQ(capture.lineCount(), 1);
    }

    // A name under the folder loads.
    const std::string good = dir.write("good.atlas", "pages/ok.png" + header);
    spAtlas* atlas = spAtlas_createFromFile(good.c_str(), nullptr);
    EXPECT_NE(atlas, nullptr);
    spAtlas_dispose(atlas);
}

TEST_F(SkeletonReader, AtlasTextCutAnywhereFailsCleanlyOrKeepsWholeRegions)
{
    const std::string text = test::readFile(fixture("hero.atlas"));
    const std::string directory = test::fixturesDir() + "/skeleton";
    for (size_t cut = 0; cut < text.size(); ++cut) {
        test::LogCapture capture;
        spAtlas* atlas = spAtlas_create(text.data(), static_cast<int>(cut), directory.c_str(), nullptr);
        const int lines = capture.lineCount();
        if (atlas) {
            EXPECT_EQ(lines, 0) << cut;
            for (const spAtlasRegion* region = atlas->regions; region; region = region->next)
                EXPECT_NE(region->page->rendererObject, nullptr);
        } else {
            EXPECT_EQ(lines, 1) << cut;
        }
        spAtlas_dispose(atlas);
    }
}

TEST_F(SkeletonReader, EveryAttachmentAndTimelineKindOfTheFixture)
{
    FixtureAtlas fixtureAtlas;
    spSkeletonJson* json = spSkeletonJson_create(fixtureAtlas.atlas);
    spSkeletonData* data = spSkeletonJson_readSkeletonDataFile(json, fixture("hero.json").c_str());
    ASSERT_NE(data, nullptr) << json->error;
    EXPECT_EQ(json->error, nullptr);
    spSkeletonJson_dispose(json);

    EXPECT_STREQ(data->hash, "h4sh");
    EXPECT_FLOAT_EQ(data->width, 200);
    EXPECT_EQ(data->boneCount, 6);
    EXPECT_EQ(data->bones[2]->parent, data->bones[1]);
    EXPECT_EQ(data->bones[5]->inheritScale, 0);
    EXPECT_EQ(data->ikConstraintCount, 1);
    EXPECT_EQ(data->ikConstraints[0]->bendDirection, -1);
    EXPECT_FLOAT_EQ(data->ikConstraints[0]->mix, 1);
    ASSERT_EQ(data->slotCount, 6);
    const int blends[6] = {0, 1, 2, 3, 0, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(data->slots[i]->blendMode, blends[i]) << i;
    EXPECT_FLOAT_EQ(data->slots[5]->r, 1); // "COLOR": keys are case-blind
    EXPECT_FLOAT_EQ(data->slots[5]->g, 0);
    EXPECT_FLOAT_EQ(data->slots[5]->a, 128 / 255.0f);
    EXPECT_EQ(data->skinCount, 2);
    ASSERT_NE(data->defaultSkin, nullptr);

    spSkin* skin = data->defaultSkin;
    auto* green = reinterpret_cast<spRegionAttachment*>(spSkin_getAttachment(skin, 1, "green"));
    ASSERT_NE(green, nullptr);
    EXPECT_EQ(green->super.type, SP_ATTACHMENT_REGION);
    EXPECT_FLOAT_EQ(green->scaleX, 2);
    EXPECT_FLOAT_EQ(green->rotation, 90);
    auto* mesh = reinterpret_cast<spMeshAttachment*>(spSkin_getAttachment(skin, 2, "blue-mesh"));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->super.type, SP_ATTACHMENT_MESH);
    EXPECT_STREQ(mesh->path, "blue");
    EXPECT_EQ(mesh->verticesCount, 8);
    EXPECT_EQ(mesh->trianglesCount, 6);
    EXPECT_EQ(mesh->hullLength, 4);
    EXPECT_EQ(mesh->edgesCount, 8);
    EXPECT_FLOAT_EQ(mesh->uvs[0], 0.5f); // regionU of blue, at region u 0
    EXPECT_FLOAT_EQ(mesh->uvs[1], 0.5f); // region v 1 is the bottom of a 16-high region on 32
    auto* skinned =
        reinterpret_cast<spSkinnedMeshAttachment*>(spSkin_getAttachment(skin, 3, "yellow-skinned"));
    ASSERT_NE(skinned, nullptr);
    EXPECT_EQ(skinned->super.type, SP_ATTACHMENT_SKINNED_MESH);
    EXPECT_EQ(skinned->uvsCount, 8);
    EXPECT_EQ(skinned->bonesCount, 4 * 3);
    EXPECT_EQ(skinned->weightsCount, 4 * 6);
    EXPECT_EQ(skinned->bones[2], 5);
    EXPECT_EQ(skinned->regionRotate, 1);
    auto* box = reinterpret_cast<spBoundingBoxAttachment*>(spSkin_getAttachment(skin, 4, "hit"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->verticesCount, 6);
    EXPECT_NE(spSkin_getAttachment(data->skins[1], 5, "white"), nullptr);

    EXPECT_EQ(data->eventCount, 2);
    EXPECT_STREQ(spSkeletonData_findEvent(data, "step")->stringValue, "light");
    ASSERT_EQ(data->animationCount, 2);
    const spAnimation* walk = spSkeletonData_findAnimation(data, "walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_FLOAT_EQ(walk->duration, 1.5f);
    int kinds[11] = {};
    for (int i = 0; i < walk->timelineCount; ++i)
        ++kinds[walk->timelines[i]->type];
    for (int type = 0; type < 11; ++type)
        EXPECT_EQ(kinds[type], 1) << "timeline type " << type;
    // The second IK key has no "bendPositive": it bends positive, not the constraint's negative way.
    for (int i = 0; i < walk->timelineCount; ++i) {
        if (walk->timelines[i]->type != SP_TIMELINE_IKCONSTRAINT)
            continue;
        auto* ik = reinterpret_cast<const spIkConstraintTimeline*>(walk->timelines[i]);
        ASSERT_EQ(ik->framesCount, 2 * 3);
        EXPECT_FLOAT_EQ(ik->frames[4], 0.5f);
        EXPECT_FLOAT_EQ(ik->frames[5], 1);
    }
    // The deform's second key holds (5, 5) at offset 2 over the setup vertices.
    for (int i = 0; i < walk->timelineCount; ++i) {
        if (walk->timelines[i]->type != SP_TIMELINE_FFD)
            continue;
        auto* ffd = reinterpret_cast<const spFFDTimeline*>(walk->timelines[i]);
        EXPECT_EQ(ffd->frameVerticesCount, 8);
        EXPECT_FLOAT_EQ(ffd->frameVertices[1][2], 8 + 5);
        EXPECT_FLOAT_EQ(ffd->frameVertices[1][0], -8);
        EXPECT_FLOAT_EQ(ffd->frameVertices[0][2], 8);
    }
    spSkeletonData_dispose(data);
}

TEST_F(SkeletonReader, ScaleMultipliesLengthsOnlyAndAbsentKeysTakeDefaults)
{
    FixtureAtlas fixtureAtlas;
    auto loaded =
        read("{'skeleton':{'hash':'h'},"
             "'bones':[{'name':'root','x':3,'length':4,'rotation':30,'scaleX':1.5},"
             "{'name':'bare','parent':'root'}],"
             "'slots':[{'name':'s','bone':'root'},{'name':'t','bone':'bare'}],"
             "'skins':{'default':{'s':{'r':{'path':'red','x':1,'scaleX':1}},"
             "'t':{'q':{'path':'red'},'m':{'type':'mesh','path':'blue','vertices':[0,0,1,0,1,1],"
             "'uvs':[0,0,1,0,1,1],'triangles':[0,1,2]},'k':{'type':'skinnedmesh','path':'blue',"
             "'vertices':[1,0,0,0,1,1,0,1,0,1,1,0,1,1,1],'uvs':[0,0,1,0,1,1],'triangles':[0,1,2]}}}},"
             "'events':{'ev':{}},'ik':[{'name':'pull','bones':['bare'],'target':'root'}],"
             "'animations':{'a':{'bones':{'root':{'translate':[{'time':0,'x':1}],"
             "'scale':[{'time':0,'y':2}],'rotate':[{'time':0}]}},'ik':{'pull':[{'time':0}]}}}}",
             fixtureAtlas.atlas, 2);
    ASSERT_NE(loaded->data, nullptr) << loaded->error;
    const spBoneData* bone = loaded->data->bones[0];
    EXPECT_FLOAT_EQ(bone->x, 6);
    EXPECT_FLOAT_EQ(bone->length, 8);
    EXPECT_FLOAT_EQ(bone->rotation, 30);
    EXPECT_FLOAT_EQ(bone->scaleX, 1.5f);
    auto* region =
        reinterpret_cast<spRegionAttachment*>(spSkin_getAttachment(loaded->data->defaultSkin, 0, "r"));
    EXPECT_FLOAT_EQ(region->width, 64); // the default 32, scaled
    EXPECT_FLOAT_EQ(region->height, 64);
    EXPECT_FLOAT_EQ(region->x, 2);
    EXPECT_FLOAT_EQ(region->scaleX, 1);

    // A bone, a region, a mesh, an event and a skeleton entry that give no values.
    const spBoneData* bare = loaded->data->bones[1];
    const float bones[] = {bare->length, bare->x, bare->y, bare->rotation, bare->scaleX, bare->scaleY};
    const float bareBone[] = {0, 0, 0, 0, 1, 1};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(bones[i], bareBone[i]) << "bone value " << i;
    EXPECT_EQ(bare->inheritScale, 1);
    EXPECT_EQ(bare->inheritRotation, 1);
    EXPECT_EQ(bare->flipX, 0);
    EXPECT_EQ(bare->flipY, 0);
    auto* q = reinterpret_cast<spRegionAttachment*>(spSkin_getAttachment(loaded->data->defaultSkin, 1, "q"));
    ASSERT_NE(q, nullptr);
    const float regions[] = {q->x, q->y, q->rotation, q->scaleX, q->scaleY, q->width, q->height};
    const float bareRegion[] = {0, 0, 0, 1, 1, 64, 64};
    for (int i = 0; i < 7; ++i)
        EXPECT_FLOAT_EQ(regions[i], bareRegion[i]) << "region value " << i;
    auto* m = reinterpret_cast<spMeshAttachment*>(spSkin_getAttachment(loaded->data->defaultSkin, 1, "m"));
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(m->width, 64);
    EXPECT_FLOAT_EQ(m->height, 64);
    auto* k =
        reinterpret_cast<spSkinnedMeshAttachment*>(spSkin_getAttachment(loaded->data->defaultSkin, 1, "k"));
    ASSERT_NE(k, nullptr);
    EXPECT_FLOAT_EQ(k->width, 64);
    EXPECT_FLOAT_EQ(k->height, 64);
    ASSERT_EQ(loaded->data->eventCount, 1);
    EXPECT_EQ(loaded->data->events[0]->intValue, 0);
    EXPECT_FLOAT_EQ(loaded->data->events[0]->floatValue, 0);
    EXPECT_EQ(loaded->data->events[0]->stringValue, nullptr);
    EXPECT_FLOAT_EQ(loaded->data->width, 0);
    EXPECT_FLOAT_EQ(loaded->data->height, 0);
    // A slot and an IK constraint that give no values.
    const spSlotData* t = loaded->data->slots[1];
    const float slotColor[] = {t->r, t->g, t->b, t->a, q->r, q->g, q->b, q->a};
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(slotColor[i], 1) << "slot and region colour " << i;
    EXPECT_EQ(t->attachmentName, nullptr);
    EXPECT_EQ(t->blendMode, 0);
    ASSERT_EQ(loaded->data->ikConstraintCount, 1);
    EXPECT_EQ(loaded->data->ikConstraints[0]->bendDirection, 1);
    EXPECT_FLOAT_EQ(loaded->data->ikConstraints[0]->mix, 1);

    // Frames: translate scaled, scale not; absent values are 0 (a scale to nothing), an IK key
    // without values lets go (mix 0) and bends positive.
    const spAnimation* a = loaded->data->animations[0];
    auto timeline = [&](spTimelineType type) -> const spTimeline* {
        for (int i = 0; i < a->timelineCount; ++i)
            if (a->timelines[i]->type == type)
                return a->timelines[i];
        return nullptr;
    };
    const struct {
        spTimelineType type;
        int index;
        float value;
    } keys[] = {{SP_TIMELINE_TRANSLATE, 1, 2},
                {SP_TIMELINE_TRANSLATE, 2, 0},
                {SP_TIMELINE_SCALE, 1, 0},
                {SP_TIMELINE_SCALE, 2, 2},
                {SP_TIMELINE_ROTATE, 1, 0}};
    for (const auto& key : keys) {
        auto* base = reinterpret_cast<const spBaseTimeline*>(timeline(key.type));
        ASSERT_NE(base, nullptr) << "timeline type " << key.type;
        EXPECT_FLOAT_EQ(base->frames[key.index], key.value)
            << "timeline type " << key.type << ", " << key.index;
    }
    auto* ik = reinterpret_cast<const spIkConstraintTimeline*>(timeline(SP_TIMELINE_IKCONSTRAINT));
    ASSERT_NE(ik, nullptr);
    EXPECT_FLOAT_EQ(ik->frames[1], 0);
    EXPECT_FLOAT_EQ(ik->frames[2], 1);
}

// A skeleton with bones root and arm, slots s (on arm) and t, and event ev; `skins` and
// `animations` fill in the rest.
std::string skeleton(const std::string& skins, const std::string& animations = "{}")
{
    return "{'bones':[{'name':'root'},{'name':'arm','parent':'root'}],"
           "'slots':[{'name':'s','bone':'arm'},{'name':'t','bone':'root'}],'events':{'ev':{}},"
           "'skins':" +
           skins + ",'animations':" + animations + "}";
}

const std::string kMesh = "{'default':{'s':{'m':{'type':'mesh','path':'blue','vertices':[0,0,1,0,1,1],"
                          "'uvs':[0,0,1,0,1,1],'triangles':[0,1,2]}}}}";

TEST_F(SkeletonReader, NumbersPastTheFloatRangeReadAsZero)
{
    FixtureAtlas fixtureAtlas;
    std::string mesh = kMesh;
    mesh.replace(mesh.find("[0,0,1,0"), 8, "[0,0,1e39,-2");
    auto loaded = read(skeleton(mesh), fixtureAtlas.atlas);
    ASSERT_NE(loaded->data, nullptr) << loaded->error;
    auto* m = reinterpret_cast<spMeshAttachment*>(spSkin_getAttachment(loaded->data->defaultSkin, 0, "m"));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->vertices[2], 0.0f);
    EXPECT_EQ(m->vertices[3], -2.0f);
}

TEST_F(SkeletonReader, FailuresSayWhatWasWrong)
{
    FixtureAtlas fixtureAtlas;
    const struct {
        std::string json;
        const char* error;
    } cases[] = {
        {"{'bones':[{'name':'a','parent':'b'}]}", "Parent bone not found: b"},
        {"{'bones':[{'name':'a'}],'ik':[{'name':'k','bones':['x'],'target':'a'}]}", "IK bone not found: x"},
        {"{'bones':[{'name':'a'}],'ik':[{'name':'k','bones':['a'],'target':'y'}]}",
         "Target bone not found: y"},
        {"{'bones':[{'name':'a'}],'slots':[{'name':'s','bone':'z'}]}", "Slot bone not found: z"},
        {"{'bones':[{}]}", "Missing key: name"},
        {skeleton("{'default':{'s':{'q':{'type':'sprite'}}}}"), "Unknown attachment type: sprite"},
        {skeleton("{'default':{'s':{'q':{'path':'nowhere'}}}}"), "Region not found: nowhere"},
        {skeleton("{'default':{'s':{'q':{'type':5}}}}"), "Region not found: q"}, // not a word: a region
        {skeleton("{'default':{'s':{'q':{'name':7,'path':null}}}}"), "Region not found: q"},
        {skeleton("{'default':{'s':{'m':{'type':'mesh','path':'blue','vertices':[0,0,1,0,1,1],"
                  "'uvs':[0,0,1,0,1,1],'triangles':[0,1,3]}}}}"),
         "Triangle index out of range: m"},
        {skeleton("{'default':{'s':{'m':{'type':'mesh','path':'blue','vertices':[0,0,1,0,1,1],"
                  "'uvs':[0,0,1,0],'triangles':[0,1,2]}}}}"),
         "Too few uvs: m"},
        {skeleton("{'default':{'s':{'m':{'type':'skinnedmesh','path':'blue','vertices':[1,2,0,0,1],"
                  "'uvs':[0,0],'triangles':[]}}}}"),
         "Bone index out of range: m"},
        {skeleton("{'default':{'s':{'m':{'type':'skinnedmesh','path':'blue','vertices':[1,0,0,0,1,1],"
                  "'uvs':[0,0],'triangles':[]}}}}"),
         "Skinned mesh vertices do not decode: m"},
        {skeleton("{'default':{'s':{'m':{'type':'skinnedmesh','path':'blue','vertices':[2000000000,0,0,0,1],"
                  "'uvs':[0,0],'triangles':[]}}}}"),
         "Skinned mesh vertices do not decode: m"},
        {skeleton("{'default':{'s':{'m':{'type':'skinnedmesh','path':'blue','vertices':[1,0,0,0,1],"
                  "'uvs':[0,0,1,1],'triangles':[0]}}}}"),
         "Skinned mesh vertices do not decode: m"},
        {"{'bones':[", "Invalid skeleton JSON: "},
        {"{'bones':[1 2]}", "Invalid skeleton JSON: 2]}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        auto loaded = read(c.json, fixtureAtlas.atlas);
        EXPECT_EQ(loaded->data, nullptr);
        EXPECT_EQ(loaded->error, c.error);
    }

    spSkeletonJson* json = spSkeletonJson_create(fixtureAtlas.atlas);
    EXPECT_EQ(spSkeletonJson_readSkeletonDataFile(json, "no/such/file.json"), nullptr);
    EXPECT_STREQ(json->error, "Unable to read skeleton file: no/such/file.json");
    spSkeletonJson_dispose(json);
}

TEST_F(SkeletonReader, AFaultInOneAnimationLeavesThatAnimationOut)
{
    FixtureAtlas fixtureAtlas;
    const struct {
        const char* animation;
        const char* error;
    } cases[] = {
        {"{'slots':{'zz':{'color':[]}}}", "Slot not found: zz"},
        {"{'slots':{'s':{'tint':[]}}}", "Invalid timeline type for a slot: tint"},
        {"{'bones':{'zz':{'rotate':[]}}}", "Bone not found: zz"},
        {"{'bones':{'arm':{'Rotate':[]}}}", "Invalid timeline type for a bone: Rotate"},
        {"{'ffd':{'default':{'s':{'zz':[]}}}}", "Attachment not found: zz"},
        {"{'ffd':{'nope':{'s':{'m':[]}}}}", "Attachment not found: m"},
        {"{'ffd':{'default':{'s':{'m':[{'offset':5,'vertices':[1,2]}]}}}}", "FFD vertices out of range: m"},
        {"{'ffd':{'default':{'s':{'m':[{'offset':-1,'vertices':[1]}]}}}}", "FFD vertices out of range: m"},
        {"{'drawOrder':[{'offsets':[{'slot':'zz','offset':0}]}]}", "Slot not found: zz"},
        {"{'drawOrder':[{'offsets':[{'slot':'s','offset':5}]}]}", "Draw order offset out of range: s"},
        {"{'drawOrder':[{'offsets':[{'slot':'s','offset':-1}]}]}", "Draw order offset out of range: s"},
        {"{'drawOrder':[{'offsets':[{'slot':'t','offset':-1},{'slot':'s','offset':1}]}]}",
         "Draw order offset out of range: s"},
        {"{'events':[{'name':'zz'}]}", "Event not found: zz"},
        {"{'ik':{'k':[{'mix':1}]}}", "IK constraint not found: k"},
        {"{'bones':{'arm':{'rotate':[{'time':0,'curve':[0.1,0.2,0.3]},{'time':1}]}}}",
         "Curve needs four numbers: bad"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.animation);
        const std::string animations =
            std::string("{'good':{'bones':{'arm':{'rotate':[{'time':0,'angle':5}]}}},'bad':") + c.animation +
            ",'after':{'events':[{'time':1,'name':'ev'}]}}";
        auto loaded = read(skeleton(kMesh, animations), fixtureAtlas.atlas);
        ASSERT_NE(loaded->data, nullptr) << loaded->error;
        EXPECT_EQ(loaded->error, c.error);
        EXPECT_EQ(loaded->data->animationCount, 2);
        EXPECT_EQ(spSkeletonData_findAnimation(loaded->data, "bad"), nullptr);
        EXPECT_NE(spSkeletonData_findAnimation(loaded->data, "good"), nullptr);
        EXPECT_NE(spSkeletonData_findAnimation(loaded->data, "after"), nullptr);
    }

    // Offsets over slots a, b, c: b moved by one gives a, c, b.
    auto ordered = read("{'bones':[{'name':'r'}],'slots':[{'name':'a','bone':'r'},{'name':'b','bone':'r'},"
                        "{'name':'c','bone':'r'}],'animations':{'o':{'draworder':[{'offsets':[{'slot':'b',"
                        "'offset':1}]}]}}}");
    ASSERT_NE(ordered->data, nullptr) << ordered->error;
    ASSERT_EQ(ordered->data->animationCount, 1);
    auto* timeline = reinterpret_cast<spDrawOrderTimeline*>(ordered->data->animations[0]->timelines[0]);
    EXPECT_EQ(timeline->drawOrders[0][0], 0);
    EXPECT_EQ(timeline->drawOrders[0][1], 2);
    EXPECT_EQ(timeline->drawOrders[0][2], 1);
}

TEST_F(SkeletonReader, AHundredThousandBoneChainReadsAndPosesWhole)
{
    // Each bone is the previous one's child, one to its right. A slot, an IK constraint on the
    // last two bones and a timeline per bone name bones, and the skeleton finds every parent and
    // the constraint's share of the bones: each of those is one lookup, not a walk.
    constexpr int bones = 100000;
    const auto name = [](int i) { return "'b" + std::to_string(i) + "'"; };
    std::string json = "{'bones':[";
    for (int i = 0; i < bones; ++i)
        json += (i ? ",{'name':" : "{'name':") + name(i) + (i ? ",'parent':" + name(i - 1) : "") + ",'x':1}";
    json += "],'slots':[{'name':'s','bone':" + name(bones - 1) + "}],'ik':[{'name':'k','bones':[" +
            name(bones - 2) + "," + name(bones - 1) + "],'target':'b0'}],'animations':{'a':{'bones':{";
    for (int i = 0; i < bones; ++i)
        json += (i ? "," : "") + name(i) + ":{'rotate':[{'time':0,'angle':0}]}";
    json += "}}}}";

    auto loaded = read(json);
    ASSERT_NE(loaded->data, nullptr) << loaded->error;
    ASSERT_EQ(loaded->data->boneCount, bones);
    EXPECT_EQ(loaded->data->bones[bones - 1]->parent, loaded->data->bones[bones - 2]);
    EXPECT_EQ(loaded->data->slots[0]->boneData, loaded->data->bones[bones - 1]);
    ASSERT_EQ(loaded->data->animationCount, 1);
    EXPECT_EQ(loaded->data->animations[0]->timelineCount, bones);
    EXPECT_EQ(
        reinterpret_cast<spRotateTimeline*>(loaded->data->animations[0]->timelines[bones - 1])->boneIndex,
        bones - 1);

    spSkeleton* skeleton = loaded->skeleton;
    ASSERT_NE(skeleton, nullptr);
    EXPECT_EQ(skeleton->bones[bones - 1]->parent, skeleton->bones[bones - 2]);
    EXPECT_EQ(skeleton->slots[0]->bone, skeleton->bones[bones - 1]);
    ASSERT_EQ(skeleton->boneCacheCount, 2);
    EXPECT_EQ(skeleton->boneCacheCounts[0], bones) << "every bone is posed before the constraint";
    EXPECT_EQ(skeleton->boneCacheCounts[1], 2) << "the constraint's two bones again after it";
    spSkeleton_updateWorldTransform(skeleton);
    EXPECT_FLOAT_EQ(skeleton->bones[bones - 3]->worldX, static_cast<float>(bones - 2));
}

TEST_F(SkeletonReader, SkeletonTextCutAnywhereFailsCleanly)
{
    FixtureAtlas fixtureAtlas;
    const std::string text = test::readFile(fixture("hero.json"));
    spSkeletonJson* json = spSkeletonJson_create(fixtureAtlas.atlas);
    for (size_t cut = 0; cut + 1 < text.size(); cut += 7) {
        const std::string part = text.substr(0, cut);
        spSkeletonData* data = spSkeletonJson_readSkeletonData(json, part.c_str());
        EXPECT_EQ(data, nullptr) << cut;
        EXPECT_NE(json->error, nullptr);
        spSkeletonData_dispose(data);
    }
    spSkeletonJson_dispose(json);
}

} // namespace
