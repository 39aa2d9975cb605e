// Small components derived from the particle system's bases that write every hook they receive to
// a shared journal, and helpers that drive a technique frame by frame; the program's director and
// its fixtures folder.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DirectorEnvironment.h"
#include "TestSupport.h"
#include "particles3d/PUAffector.h"
#include "particles3d/PUBehaviour.h"
#include "particles3d/PUEmitter.h"
#include "particles3d/PUEventHandler.h"
#include "particles3d/PUObserver.h"
#include "particles3d/PUParticleSystem3D.h"
#include "particles3d/PURender.h"

namespace particletest {

using engine::PUParticle3D;

// The director, made once before the program's first test for every file that includes this.
inline const testing::Environment* const directorEnvironment = test::addDirectorEnvironment();

// The scripts, materials and textures the particle systems load.
inline std::string resDir()
{
    return test::fixturesDir() + "/particles3d/res";
}

// The static local of an inline function is one vector for the whole program, so recorders of
// different kinds append to the same list and a test can check the order of hooks across them.
// Entries stay until takeJournal or a caller removes them, so leftovers of one test would show up
// in the next.
inline std::vector<std::string>& journal()
{
    static std::vector<std::string> entries;
    return entries;
}

// Swapping with an empty local hands over the entries and leaves the journal empty, so the next
// call returns just what was noted in between. Taking it once after setup keeps the setup hooks
// out of later comparisons.
inline std::vector<std::string> takeJournal()
{
    std::vector<std::string> taken;
    taken.swap(journal());
    return taken;
}

// Entries whose text starts with `prefix`, in order.
inline std::vector<std::string> entriesStarting(const std::vector<std::string>& entries,
                                                const std::string& prefix)
{
    std::vector<std::string> found;
    // With start position 0, rfind can match at index 0 and nowhere later, so the prefix "a."
    // picks "a.emit" but not "ba.emit". An empty prefix picks every entry.
    for (const std::string& entry : entries)
        if (entry.rfind(prefix, 0) == 0)
            found.push_back(entry);
    return found;
}

// Emits `perFrame` particles each frame, each with `speed` along +x and `life` seconds to live.
class RecordingEmitter : public engine::PUEmitter {
public:
    // The reference made by new is given up through autorelease, so callers must not delete the
    // result. With the default perFrame of 0 the emitter records its hooks but asks for no
    // particles.
    static RecordingEmitter* create(const std::string& tag, unsigned perFrame = 0)
    {
        auto* emitter = new RecordingEmitter();
        emitter->tag = tag;
        emitter->perFrame = perFrame;
        emitter->autorelease();
        return emitter;
    }
    void note(const std::string& what) { journal().push_back(tag + "." + what); }
    // This hook goes on to the base after its note, while unPrepare and the notify hooks below
    // replace the base versions entirely.
    void prepare() override
    {
        note("prepare");
        PUEmitter::prepare();
    }
    void unPrepare() override { note("unPrepare"); }
    void notifyStart() override { note("notifyStart"); }
    void notifyStop() override { note("notifyStop"); }
    void notifyPause() override { note("notifyPause"); }
    void notifyResume() override { note("notifyResume"); }
    void preUpdateEmitter(float) override { note("preUpdate"); }
    void postUpdateEmitter(float) override { note("postUpdate"); }
    void updateEmitter(engine::Particle3D*, float) override { note("update"); }
    // The elapsed time is ignored, so the total depends on the number of frames and not on their
    // length. The cast keeps the low 16 bits: a perFrame of 65536 would ask for 0 particles.
    unsigned short calculateRequestedParticles(float) override
    {
        note("request");
        return static_cast<unsigned short>(perFrame);
    }
    // The base version is not called, so this sets just the fields below. The direction is not a
    // unit vector: its length is the speed, so by default it is (10, 0, 0) and the two emission
    // values are 10 as well.
    void initParticleForEmission(PUParticle3D* particle) override
    {
        note("emit");
        particle->position = position;
        particle->direction = engine::Vec3(speed, 0, 0);
        particle->emissionVelocity = speed;
        particle->emissionScaledDirectionLength = speed;
        // Both life fields get the same value, so the particle starts with its whole life ahead of
        // it, 1 second by default.
        particle->timeToLive = particle->totalTimeToLive = life;
        particle->parentEmitter = this;
    }
    // The tag and perFrame go through create, the base's attributes through copyAttributesTo, and
    // speed and life by hand; a field added to this class must be carried over here too. The copy
    // has the same tag, so the journal does not tell it from its source.
    RecordingEmitter* clone() override
    {
        auto* copy = create(tag, perFrame);
        copyAttributesTo(copy);
        copy->speed = speed;
        copy->life = life;
        return copy;
    }

    std::string tag;
    unsigned perFrame = 0;
    float speed = 10.0f;
    float life = 1.0f;
};

// Leaves particles untouched and notes its hooks without calling the base versions. The tag also
// becomes the name, so one string identifies the affector in the journal and by name.
class RecordingAffector : public engine::PUAffector {
public:
    static RecordingAffector* create(const std::string& tag)
    {
        auto* affector = new RecordingAffector();
        affector->tag = tag;
        affector->name = tag;
        affector->autorelease();
        return affector;
    }
    void note(const std::string& what) { journal().push_back(tag + "." + what); }
    void prepare() override { note("prepare"); }
    void unPrepare() override { note("unPrepare"); }
    void notifyStart() override { note("notifyStart"); }
    void notifyStop() override { note("notifyStop"); }
    void notifyPause() override { note("notifyPause"); }
    void notifyResume() override { note("notifyResume"); }
    void preUpdateAffector(float) override { note("preUpdate"); }
    void postUpdateAffector(float) override { note("postUpdate"); }
    void initParticleForEmission(PUParticle3D*) override { note("emit"); }
    // The flag becomes part of the text: with tag "a" the entries read "a.process first" or
    // "a.process", and the prefix "a.process" finds both.
    void process(PUParticle3D*, float, bool first) override { note(first ? "process first" : "process"); }
    void updatePUAffector(PUParticle3D*, float) override { note("updatePUAffector"); }
    RecordingAffector* clone() override
    {
        auto* copy = create(tag);
        copyAttributesTo(copy);
        return copy;
    }
    std::string tag;
};

class RecordingObserver : public engine::PUObserver {
public:
    static RecordingObserver* create(const std::string& tag)
    {
        auto* observer = new RecordingObserver();
        observer->tag = tag;
        observer->name = tag;
        observer->autorelease();
        return observer;
    }
    void note(const std::string& what) { journal().push_back(tag + "." + what); }
    void notifyStart() override { note("notifyStart"); }
    void notifyStop() override { note("notifyStop"); }
    void preUpdateObserver(float) override { note("preUpdate"); }
    void postUpdateObserver(float) override { note("postUpdate"); }
    // Builds one entry from three independent conditions in a fixed order: with tag "o", a first
    // particle whose expired flag is set gives "o.observe first expired". This replaces the base
    // version and does not consult observe.
    void updateObserver(PUParticle3D* particle, float, bool first) override
    {
        note(std::string("observe") + (first ? " first" : "") +
             (particle->hasEventFlags(PUParticle3D::EVENT_EXPIRED) ? " expired" : "") +
             (particle->hasEventFlags(PUParticle3D::EVENT_EMITTED) ? " emitted" : ""));
        // Overwritten on each call, so after a frame it holds the value of the particle observed
        // last.
        lastTimeToLive = particle->timeToLive;
    }
    bool observe(PUParticle3D*, float) override { return false; }
    RecordingObserver* clone() override
    {
        auto* copy = create(tag);
        copyAttributesTo(copy);
        return copy;
    }
    std::string tag;
    float lastTimeToLive = 0;
};

// Counts its calls and notes each with the particle it was given ("null" for none).
class RecordingEventHandler : public engine::PUEventHandler {
public:
    static RecordingEventHandler* create(const std::string& tag)
    {
        auto* handler = new RecordingEventHandler();
        handler->tag = tag;
        handler->name = tag;
        handler->autorelease();
        return handler;
    }
    void handle(engine::PUParticleSystem3D* technique, PUParticle3D* particle, float) override
    {
        journal().push_back(tag + ".handle" + (particle ? "" : " null"));
        lastTechnique = technique;
        ++calls;
    }
    // The call count and the last technique are not carried over, so a cloned handler counts from
    // 0.
    RecordingEventHandler* clone() override
    {
        auto* copy = create(tag);
        copyAttributesTo(copy);
        return copy;
    }
    std::string tag;
    // A plain pointer for comparing; it does not keep the technique alive.
    engine::PUParticleSystem3D* lastTechnique = nullptr;
    int calls = 0;
};

// Draws nothing. Start and stop are passed on to PURender after the note, so the base still does
// its own part there, while the other hooks end here.
class RecordingRender : public engine::PURender {
public:
    static RecordingRender* create(const std::string& tag)
    {
        auto* render = new RecordingRender();
        render->tag = tag;
        render->autorelease();
        return render;
    }
    void note(const std::string& what) { journal().push_back(tag + "." + what); }
    void render(engine::Renderer*, const engine::Mat4&, engine::ParticleSystem3D*) override
    {
        note("render");
    }
    void notifyStart() override
    {
        note("notifyStart");
        PURender::notifyStart();
    }
    void notifyStop() override
    {
        note("notifyStop");
        PURender::notifyStop();
    }
    void prepare() override { note("prepare"); }
    void unPrepare() override { note("unPrepare"); }
    void updateRender(PUParticle3D*, float, bool) override { note("updateRender"); }
    RecordingRender* clone() override
    {
        auto* copy = create(tag);
        copyAttributesTo(copy);
        return copy;
    }
    std::string tag;
};

class RecordingBehaviour : public engine::PUBehaviour {
public:
    static RecordingBehaviour* create(const std::string& tag)
    {
        auto* behaviour = new RecordingBehaviour();
        behaviour->tag = tag;
        behaviour->autorelease();
        return behaviour;
    }
    void note(const std::string& what) { journal().push_back(tag + "." + what); }
    void prepare() override { note("prepare"); }
    void unPrepare() override { note("unPrepare"); }
    void updateBehaviour(PUParticle3D*, float) override { note("update"); }
    void initParticleForEmission(PUParticle3D*) override { note("emit"); }
    void initParticleForExpiration(PUParticle3D*, float) override { note("expire"); }
    RecordingBehaviour* clone() override
    {
        auto* copy = create(tag);
        copyAttributesTo(copy);
        ++clones;
        return copy;
    }
    std::string tag;
    // Shared by all behaviours and not reset here, so a test has to set it to 0 first or compare
    // it with the value from before the cloning. Calling create directly does not raise it.
    static inline int clones = 0;
};

// Keeps counts in place of journal entries, so attaching a listener does not change an expected
// list of hooks.
class RecordingListener : public engine::PUListener {
public:
    void particleEmitted(engine::PUParticleSystem3D*, PUParticle3D*) override { ++emitted; }
    void particleExpired(engine::PUParticleSystem3D*, PUParticle3D*) override { ++expired; }
    int emitted = 0;
    int expired = 0;
};

} // namespace particletest
