// PUParticleSystem3D: creation and loading from scripts, components, run states, copies,
// preparation and pools, and the frame update.
//
// Sections: [Creation and loading] [Components] [Run states] [Copies] [Preparation and pools]
// [Frame]
#include "particles3d/PUParticleSystem3D.h"

#include <algorithm>
#include <set>

#include "foundation/base/Log.h"
#include "particles3d/PUAffector.h"
#include "particles3d/PUBehaviour.h"
#include "particles3d/PUEmitter.h"
#include "particles3d/PUMaterialCache.h"
#include "particles3d/PUObserver.h"
#include "particles3d/PURender.h"
#include "particles3d/PUScriptCompiler.h"
#include "particles3d/PUTranslateManager.h"
#include "platform/FileUtils.h"

namespace engine {

namespace {

// One list for the whole process, made on first use because it is a function-local static.
// Techniques share it, so a folder recorded by one load is skipped by later loads.
std::vector<std::string>& loadedMaterialFolders()
{
    static std::vector<std::string> folders;
    return folders;
}

// A technique holds the script-driven components only; the base lists store them by their base.
PUAffector* asPU(Particle3DAffector* affector)
{
    return static_cast<PUAffector*>(affector);
}

// Null for a child that is some other kind of node. Callers that walk _children depend on that to
// pass over such children.
PUParticleSystem3D* technique(Node* node)
{
    return dynamic_cast<PUParticleSystem3D*>(node);
}

PUParticle3D* record(Particle3D* particle)
{
    return static_cast<PUParticle3D*>(particle);
}

void releaseCarried(ParticleStore& store)
{
    // Retiring comes first because the loop below walks the free list alone; a record still active
    // would otherwise keep its carried object until destroyAll.
    store.retireAll();
    // Every carried copy goes before the first record does.
    for (Particle3D* particle : store.freeList())
        record(particle)->emittedObject = nullptr;
    store.destroyAll();
}

} // namespace

// ---- [Creation and loading] ---------------------------------------------------------------------

PUParticleSystem3D* PUParticleSystem3D::create()
{
    return createAutoreleased<PUParticleSystem3D>();
}

PUParticleSystem3D* PUParticleSystem3D::create(const std::string& filePath)
{
    // The nothrow form gives null when memory runs out, and the && then yields false without
    // calling init on a null pointer.
    auto* system = new (std::nothrow) PUParticleSystem3D();
    return autoreleaseOrDelete(system, system && system->initWithFilePath(filePath));
}

PUParticleSystem3D* PUParticleSystem3D::create(const std::string& filePath, const std::string& materialPath)
{
    auto* system = new (std::nothrow) PUParticleSystem3D();
    return autoreleaseOrDelete(system,
                               system && system->initWithFilePathAndMaterialPath(filePath, materialPath));
}

PUParticleSystem3D::PUParticleSystem3D()
{
    // createPools makes this many records for the plain pool unless the quota has been set to
    // something else before the first preparation.
    _particleQuota = 500;
}

// The order matters. unPrepare walks components and active records, so it runs while both still
// exist; listeners are told next, and after that the stores and the component lists are emptied.
PUParticleSystem3D::~PUParticleSystem3D()
{
    stopParticleSystem();
    unPrepare();
    // Listeners are not retained, and one may outlive this technique; its records still exist.
    const std::vector<PUListener*> listeners = _listeners;
    // Walks a copy of the list, because a listener may answer by calling removeListener, which
    // would invalidate an iterator into _listeners.
    for (PUListener* listener : listeners)
        listener->listenedSystemDestroyed(this);
    _particlePool.destroyAll();
    releaseEmittedStores();
    removeAllEmitter();
    removeAllObserver();
    removeAllBehaviourTemplate();
}

void PUParticleSystem3D::releaseEmittedStores()
{
    for (auto& entry : _emittedEmitterParticlePool)
        releaseCarried(entry.second);
    for (auto& entry : _emittedSystemParticlePool)
        releaseCarried(entry.second);
}

// Replaces the script's own directory with its sibling "materials". For "/res/fx/scripts/fire.pu",
// last is the slash before "fire.pu" and above the one before "scripts", so the result is
// "/res/fx/materials". A path with fewer than two usable slashes, such as "scripts/fire.pu", gives
// the relative "materials".
std::string PUParticleSystem3D::materialFolderOf(const std::string& fullPath)
{
    const size_t last = fullPath.rfind('/');
    // The test for 0 keeps last - 1 from wrapping round to npos, which would make the second
    // search find the same slash again.
    if (last == std::string::npos || last == 0)
        return "materials";
    const size_t above = fullPath.rfind('/', last - 1);
    if (above == std::string::npos)
        return "materials";
    return fullPath.substr(0, above + 1) + "materials";
}

const std::vector<std::string>& PUParticleSystem3D::getLoadedMaterialFolders()
{
    return loadedMaterialFolders();
}

bool PUParticleSystem3D::initWithFilePath(const std::string& filePath)
{
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(filePath);
    ENGINE_FAIL_IF(fullPath.empty(), false, "PUParticleSystem3D: %s: not found", filePath.c_str());
    const std::string folder = materialFolderOf(fullPath);
    auto& folders = loadedMaterialFolders();
    // Scripts that resolve to the same material folder cost one load between them: the second
    // script finds the folder in the list and goes straight on to compiling.
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
        // Looked at once whatever it holds; a folder that does not exist is not looked for again.
        if (FileUtils::getInstance()->isDirectoryExist(folder))
            PUMaterialCache::getInstance()->loadMaterialFolder(folder);
        folders.push_back(folder);
    }
    return initSystem(fullPath);
}

bool PUParticleSystem3D::initWithFilePathAndMaterialPath(const std::string& filePath,
                                                         const std::string& materialPath)
{
    FileUtils* files = FileUtils::getInstance();
    const std::string materialFullPath = files->fullPathForFilename(materialPath);
    // A material file that cannot be found is passed over and the technique still loads; a missing
    // script, below, is what makes the call fail. This route does not touch the list of loaded
    // folders.
    if (!materialFullPath.empty())
        PUMaterialCache::getInstance()->loadMaterialFile(materialFullPath);
    const std::string fullPath = files->fullPathForFilename(filePath);
    ENGINE_FAIL_IF(fullPath.empty(), false, "PUParticleSystem3D: %s: not found", filePath.c_str());
    return initSystem(fullPath);
}

// Expects a path already resolved by fullPathForFilename, as both callers pass. The compiler turns
// the script into nodes and the translator then fills this technique from them.
bool PUParticleSystem3D::initSystem(const std::string& filePath)
{
    bool firstCompile = false;
    const PUAbstractNodeList* nodes = PUScriptCompiler::getInstance()->compile(filePath, firstCompile);
    // A script that compiles to no nodes counts as a failure too, so the create call does not hand
    // back a technique with nothing in it.
    if (!nodes || nodes->empty())
        return false;
    PUTranslateManager::getInstance()->translateParticleSystem(this, nodes);
    return true;
}

// ---- [Components] -------------------------------------------------------------------------------

void PUParticleSystem3D::addEmitter(PUEmitter* emitter)
{
    // Null and an emitter already in the list are ignored. A second entry would make the frame
    // loops, which walk this list, ask the same emitter for particles twice per frame. The other
    // add methods keep the same rule.
    if (!emitter || std::find(_emitters.begin(), _emitters.end(), emitter) != _emitters.end())
        return;
    emitter->particleSystem = this;
    _emitters.push_back(emitter);
}

void PUParticleSystem3D::addObserver(PUObserver* observer)
{
    if (!observer || std::find(_observers.begin(), _observers.end(), observer) != _observers.end())
        return;
    _observers.push_back(observer);
    observer->particleSystem = this;
}

void PUParticleSystem3D::addBehaviourTemplate(PUBehaviour* behaviour)
{
    if (!behaviour || std::find(_behaviourTemplates.begin(), _behaviourTemplates.end(), behaviour) !=
                          _behaviourTemplates.end())
        return;
    _behaviourTemplates.push_back(behaviour);
    behaviour->particleSystem = this;
}

void PUParticleSystem3D::addListener(PUListener* listener)
{
    if (!listener || std::find(_listeners.begin(), _listeners.end(), listener) != _listeners.end())
        return;
    _listeners.push_back(listener);
}

// The listener gets no call when it is removed this way, unlike in removeAllListener. A pointer
// that was never added changes nothing.
void PUParticleSystem3D::removeListener(PUListener* listener)
{
    auto found = std::find(_listeners.begin(), _listeners.end(), listener);
    if (found != _listeners.end())
        _listeners.erase(found);
}

void PUParticleSystem3D::removeAllEmitter()
{
    _emitters.clear();
}

void PUParticleSystem3D::removeAllObserver()
{
    _observers.clear();
}

void PUParticleSystem3D::removeAllBehaviourTemplate()
{
    _behaviourTemplates.clear();
}

void PUParticleSystem3D::removeAllListener()
{
    // A listener keeps its pointer to this technique until it is told; dropped without a word (by
    // a copy onto this technique) it would still hold it, and reach it, after the technique went.
    const std::vector<PUListener*> listeners = _listeners;
    // The member list is emptied before the calls, so a removeListener made from inside a callback
    // finds nothing, and the loop runs over its own copy.
    _listeners.clear();
    for (PUListener* listener : listeners)
        listener->listenedSystemDestroyed(this);
}

// Names are not checked for uniqueness when components are added. With duplicates the one added
// first is returned, and null means no match; the affector and observer lookups work the same way.
PUEmitter* PUParticleSystem3D::getEmitter(const std::string& name) const
{
    for (PUEmitter* emitter : _emitters)
        if (emitter->name == name)
            return emitter;
    return nullptr;
}

PUAffector* PUParticleSystem3D::getAffector(const std::string& name) const
{
    for (Particle3DAffector* affector : _affectors)
        if (asPU(affector)->name == name)
            return asPU(affector);
    return nullptr;
}

PUObserver* PUParticleSystem3D::getObserver(const std::string& name) const
{
    for (PUObserver* observer : _observers)
        if (observer->name == name)
            return observer;
    return nullptr;
}

// Records go back to their stores for reuse and are not destroyed. The technique stays prepared
// and keeps its run state, so a running one can emit again in its next frame.
void PUParticleSystem3D::clearAllParticles()
{
    _particlePool.retireAll();
    for (auto& entry : _emittedEmitterParticlePool)
        entry.second.retireAll();
    for (auto& entry : _emittedSystemParticlePool)
        entry.second.retireAll();
}

// ---- [Run states] -------------------------------------------------------------------------------

void PUParticleSystem3D::startParticleSystem()
{
    // Sets the state to STOP even when the technique was running, so the block below runs and a
    // second start acts as a full restart.
    stopParticleSystem();
    if (_state != State::RUNNING) {
        // Tears down whatever is left of the previous run at once, without waiting for the last
        // particles to die. It must come before the notifyStart calls, since it sends notifyStop
        // to the same components, and before scheduleUpdate, since it unschedules.
        finishStop();
        if (_render)
            _render->notifyStart();
        for (PUObserver* observer : _observers)
            observer->notifyStart();
        for (PUEmitter* emitter : _emitters)
            emitter->notifyStart();
        for (Particle3DAffector* affector : _affectors)
            asPU(affector)->notifyStart();
        scheduleUpdate();
        _state = State::RUNNING;
    }
    for (Node* child : _children) {
        if (PUParticleSystem3D* system = technique(child)) {
            // The link is set before the child starts. The record budget, the search for emission
            // loops and the motion code reach the other techniques through it.
            system->_parentParticleSystem = this;
            system->startParticleSystem();
        }
    }
}

// Marks the state and leaves the rest for later. emitParticles refuses to work in STOP, while
// update goes on moving the particles still alive and calls finishStop once none are left.
void PUParticleSystem3D::stopParticleSystem()
{
    _state = State::STOP;
    for (Node* child : _children)
        if (PUParticleSystem3D* system = technique(child))
            system->stopParticleSystem();
}

// The real end of a run, reached from update when the last particle is gone, or from
// startParticleSystem to clear an earlier run. Unscheduling here keeps an idle technique from
// being updated every frame.
void PUParticleSystem3D::finishStop()
{
    if (_render)
        _render->notifyStop();
    for (PUObserver* observer : _observers)
        observer->notifyStop();
    for (PUEmitter* emitter : _emitters)
        emitter->notifyStop();
    for (Particle3DAffector* affector : _affectors)
        asPU(affector)->notifyStop();
    unscheduleUpdate();
    unPrepare();
}

void PUParticleSystem3D::pauseParticleSystem()
{
    // A stopped technique stays stopped, since pausing acts on RUNNING alone. The children are
    // walked whatever the state here, because each of them keeps its own.
    if (_state == State::RUNNING) {
        for (PUEmitter* emitter : _emitters)
            emitter->notifyPause();
        for (Particle3DAffector* affector : _affectors)
            asPU(affector)->notifyPause();
        _state = State::PAUSE;
    }
    for (Node* child : _children)
        if (PUParticleSystem3D* system = technique(child))
            system->pauseParticleSystem();
}

void PUParticleSystem3D::resumeParticleSystem()
{
    // Acts on PAUSE alone, so resuming cannot restart a stopped technique; that takes
    // startParticleSystem, which also clears and notifies the components.
    if (_state == State::PAUSE) {
        for (PUEmitter* emitter : _emitters)
            emitter->notifyResume();
        for (Particle3DAffector* affector : _affectors)
            asPU(affector)->notifyResume();
        _state = State::RUNNING;
    }
    for (Node* child : _children)
        if (PUParticleSystem3D* system = technique(child))
            system->resumeParticleSystem();
}

// ---- [Copies] -----------------------------------------------------------------------------------

PUParticleSystem3D* PUParticleSystem3D::clone()
{
    // Copies this technique, then the techniques among its children, recursively. Children of
    // other kinds are left out.
    PUParticleSystem3D* system = create();
    if (!system)
        return nullptr;
    copyAttributesTo(system);
    for (Node* child : _children)
        if (PUParticleSystem3D* source = technique(child))
            if (PUParticleSystem3D* copy = source->clone())
                system->addChild(copy);
    return system;
}

// Empties the target first and then fills it with clones, so source and target share no emitter,
// affector, observer or behaviour. Live particles are not carried over: the target's stores are
// left empty until its next preparation.
void PUParticleSystem3D::copyAttributesTo(PUParticleSystem3D* system)
{
    system->removeAllEmitter();
    system->removeAllAffector();
    system->removeAllObserver();
    system->removeAllBehaviourTemplate();
    system->removeAllListener();
    system->_particlePool.destroyAll();
    for (auto& entry : system->_emittedEmitterParticlePool)
        releaseCarried(entry.second);
    for (auto& entry : system->_emittedSystemParticlePool)
        releaseCarried(entry.second);
    // The stores are empty now: the next preparation fills them again, or the target would never
    // emit another particle.
    system->_poolsCreated = false;

    system->setName(getName());
    // The copies held by particles are driven through forceUpdate and not by the scheduler, and
    // emitParticles gives nothing in STOP. They therefore need the running state of their source
    // to emit at all.
    system->_state = _state;
    if (PURender* render = getPURender())
        system->setRender(render->clone());
    system->_particleQuota = _particleQuota;
    system->_blend = _blend;
    system->_keepLocal = _keepLocal;
    system->_isEnabled = _isEnabled;
    for (Particle3DAffector* affector : _affectors)
        system->addAffector(asPU(affector)->clone());
    for (PUEmitter* emitter : _emitters)
        system->addEmitter(emitter->clone());
    for (PUObserver* observer : _observers)
        system->addObserver(observer->clone());
    for (PUBehaviour* behaviour : _behaviourTemplates)
        system->addBehaviourTemplate(behaviour->clone());
    system->_emittedEmitterQuota = _emittedEmitterQuota;
    system->_emittedSystemQuota = _emittedSystemQuota;
    // Makes the next forceUpdate run the full preparation over the components just cloned.
    system->_prepared = false;
    system->_particleSystemScaleVelocity = _particleSystemScaleVelocity;
    system->_defaultWidth = _defaultWidth;
    system->_defaultHeight = _defaultHeight;
    system->_defaultDepth = _defaultDepth;
    system->_maxVelocity = _maxVelocity;
    system->_maxVelocitySet = _maxVelocitySet;
    system->_matName = _matName;
    system->_isMarkedForEmission = _isMarkedForEmission;
    // Copies made for the pools are never added as children, so this pointer is their way to the
    // root, where records are counted and techniques are looked up by name.
    system->_parentParticleSystem = _parentParticleSystem;
}

// ---- [Preparation and pools] --------------------------------------------------------------------

PUParticleSystem3D* PUParticleSystem3D::getBudgetOwner()
{
    PUParticleSystem3D* owner = this;
    while (owner->_parentParticleSystem && owner->_parentParticleSystem != owner)
        owner = owner->_parentParticleSystem;
    return owner;
}

// Called at the start of each forceUpdate. The block runs once between two unPrepare calls; the
// rescaling after it runs on every call, because the scale of the node or of one above it may have
// changed since the last frame.
void PUParticleSystem3D::prepare()
{
    if (!_prepared) {
        if (PURender* render = getPURender())
            render->prepare();
        for (PUBehaviour* behaviour : _behaviourTemplates)
            behaviour->prepare();
        for (PUEmitter* emitter : _emitters)
            emitter->prepare();
        for (Particle3DAffector* affector : _affectors)
            asPU(affector)->prepare();
        // This flag outlives unPrepare, so a restarted technique reuses its records and does not
        // build the pools again. It is set before createPools, so a refused request is not tried
        // again on the next preparation either.
        if (!_poolsCreated) {
            _poolsCreated = true;
            createPools();
        }
        _prepared = true;
        _timeElapsedSinceStart = 0;
        // Starting from the current position makes _latestPositionDiff zero in a frame that
        // prepares the technique, so time spent unprepared does not show up as one large jump.
        _latestPosition = getDerivedPosition();
        if (_parentParticleSystem)
            _particleSystemScaleVelocity = _parentParticleSystem->getParticleSystemScaleVelocity();
    }
    if (!_emitters.empty())
        notifyRescaled(getDerivedScale());
}

bool PUParticleSystem3D::emitsItself(const std::string& emittedName) const
{
    // Follows the techniques that emitted techniques emit in turn, among the root's techniques by
    // name: reaching this technique again, or any name twice on one path, would make every copy
    // fill its pools with further copies without end.
    const PUParticleSystem3D* root = _parentParticleSystem;
    // Returns the first child of the root with that name. With no parent there is nothing to
    // search, and the answer then rests on the comparison of the emitted name with this
    // technique's own.
    auto findTechnique = [root](const std::string& name) -> const PUParticleSystem3D* {
        if (!root)
            return nullptr;
        for (Node* child : root->getChildren())
            if (const PUParticleSystem3D* system = technique(child))
                if (system->getName() == name)
                    return system;
        return nullptr;
    };
    // Gives the edges of the search: the names of techniques this one emits. Emitters that emit
    // particles or other emitters cannot extend the chain and are left out.
    auto emittedNames = [](const PUParticleSystem3D* system) {
        std::vector<std::string> names;
        for (PUEmitter* emitter : system->_emitters)
            if (emitter->emitsType == PUParticle3D::TECHNIQUE && !emitter->emitsName.empty())
                names.push_back(emitter->emitsName);
        return names;
    };
    // Depth-first over (technique name, index of the next emitted name to follow).
    std::vector<std::pair<std::string, std::vector<std::string>>> path;
    std::set<std::string> onPath{getName()};
    std::set<std::string> cleared;
    if (emittedName == getName())
        return true;
    const PUParticleSystem3D* first = findTechnique(emittedName);
    if (!first)
        return false;
    path.emplace_back(emittedName, emittedNames(first));
    onPath.insert(emittedName);
    while (!path.empty()) {
        // Both names refer into the last element of path. They must not be used after emplace_back
        // below, which may move the elements, and follow is a copy because pop_back destroys the
        // string it was read from.
        auto& [name, next] = path.back();
        if (next.empty()) {
            // Everything reachable from this name has been followed without a loop. Moving it to
            // cleared lets two techniques emit the same third one: if B emits C and D and both
            // emit E, the second visit to E is skipped and not taken for a loop.
            onPath.erase(name);
            cleared.insert(name);
            path.pop_back();
            continue;
        }
        const std::string follow = next.back();
        next.pop_back();
        // If A emits B and B emits A, the check made in A starts with A and B on the path, follows
        // B's single name A, finds it there and returns true.
        if (onPath.count(follow))
            return true;
        if (cleared.count(follow))
            continue;
        if (const PUParticleSystem3D* system = findTechnique(follow)) {
            onPath.insert(follow);
            path.emplace_back(follow, emittedNames(system));
        }
    }
    return false;
}

void PUParticleSystem3D::createPools()
{
    // Added up in a wide type so that large quotas cannot wrap round and slip under the limit.
    // Quotas count per emitter: a particle quota of 500 and two emitters that each emit a
    // technique, with a system quota of 10, need 520 records.
    unsigned long long needed = _particleQuota;
    for (PUEmitter* emitter : _emitters) {
        if (!emitter->emitsEntity)
            continue;
        if (emitter->emitsType == PUParticle3D::TECHNIQUE)
            needed += _emittedSystemQuota;
        else if (emitter->emitsType == PUParticle3D::EMITTER)
            needed += _emittedEmitterQuota;
    }
    PUParticleSystem3D* owner = getBudgetOwner();
    // The request is met in full or not at all, and a refusal is logged once for the whole tree.
    // With empty stores takeFree has nothing to give, so the technique runs but shows no
    // particles.
    if (owner->_recordsMade + needed > kMaxParticleRecordsPerSystem) {
        if (!owner->_refusalReported)
            log("PUParticleSystem3D: %s: the quotas ask for more than %zu particle records, pools left empty",
                owner->getName().c_str(), kMaxParticleRecordsPerSystem);
        owner->_refusalReported = true;
        return;
    }
    // Charged before any record is made, because copy->prepare() below can enter createPools of
    // the copy, which checks its own needs against the total kept by its budget owner.
    owner->_recordsMade += needed;

    for (PUEmitter* emitter : _emitters) {
        if (emitter->emitsType != PUParticle3D::TECHNIQUE || !emitter->emitsEntity)
            continue;
        auto* emitted = static_cast<PUParticleSystem3D*>(emitter->emitsEntity);
        if (emitsItself(emitted->getName())) {
            if (!owner->_refusalReported)
                log("PUParticleSystem3D: %s: technique \"%s\" emits itself, its copies are not made",
                    owner->getName().c_str(), emitted->getName().c_str());
            owner->_refusalReported = true;
            continue;
        }
        // Keyed by the name of the emitted technique, while storeFor looks up by emitsName, so the
        // two must match for the records to be found. Two emitters that emit the same technique
        // share one store holding both shares.
        ParticleStore& store = _emittedSystemParticlePool[emitted->getName()];
        for (unsigned i = 0; i < _emittedSystemQuota; ++i) {
            auto* particle = new PUParticle3D();
            particle->particleType = PUParticle3D::TECHNIQUE;
            PUParticleSystem3D* copy = emitted->clone();
            particle->emittedObject = copy;
            particle->copyBehaviours(_behaviourTemplates);
            store.addFree(particle);
            // Builds the copy's own pools now and not in the frame that first emits it. The
            // recursion ends because techniques that lead back to themselves were skipped above.
            copy->prepare();
        }
    }
    for (PUEmitter* emitter : _emitters) {
        if (emitter->emitsType != PUParticle3D::EMITTER || !emitter->emitsEntity)
            continue;
        auto* emitted = static_cast<PUEmitter*>(emitter->emitsEntity);
        ParticleStore& store = _emittedEmitterParticlePool[emitted->name];
        for (unsigned i = 0; i < _emittedEmitterQuota; ++i) {
            auto* particle = new PUParticle3D();
            particle->particleType = PUParticle3D::EMITTER;
            PUEmitter* copy = emitted->clone();
            particle->emittedObject = copy;
            particle->copyBehaviours(_behaviourTemplates);
            store.addFree(particle);
        }
    }
    for (unsigned i = 0; i < _particleQuota; ++i) {
        auto* particle = new PUParticle3D();
        // Records get their behaviours from the templates when they are made. A template added
        // after the pools exist does not reach the records already in them.
        particle->copyBehaviours(_behaviourTemplates);
        _particlePool.addFree(particle);
    }
}

// Undoes prepare but keeps the records, which go back to the free lists. Does nothing when the
// technique is not prepared, so the destructor and finishStop may call it at any time.
void PUParticleSystem3D::unPrepare()
{
    if (!_prepared)
        return;
    if (PURender* render = getPURender())
        render->unPrepare();
    for (PUBehaviour* behaviour : _behaviourTemplates)
        behaviour->unPrepare();
    for (PUEmitter* emitter : _emitters)
        if (emitter->isEnabled())
            emitter->unPrepare();
    for (Particle3DAffector* affector : _affectors)
        if (affector->enabled)
            asPU(affector)->unPrepare();
    _particlePool.retireAll();
    for (auto& entry : _emittedEmitterParticlePool) {
        // Carried objects are reached through the active list, so they must be unprepared before
        // retireAll empties it.
        for (Particle3D* particle : entry.second.activeList())
            if (Ref* carried = record(particle)->emittedObject)
                static_cast<PUEmitter*>(carried)->unPrepare();
        entry.second.retireAll();
    }
    for (auto& entry : _emittedSystemParticlePool) {
        for (Particle3D* particle : entry.second.activeList())
            if (Ref* carried = record(particle)->emittedObject)
                static_cast<PUParticleSystem3D*>(carried)->unPrepare();
        entry.second.retireAll();
    }
    _prepared = false;
}

// ---- [Frame] ------------------------------------------------------------------------------------

void PUParticleSystem3D::update(float delta)
{
    // A technique marked for emission is a pattern for copies and does nothing when scheduled. Its
    // copies carry the same mark and are driven by forceUpdate, which does not make this test.
    if (!_isEnabled || _isMarkedForEmission || _state == State::PAUSE)
        return;
    // After a stop the frames go on while particles are alive, counting those inside carried
    // techniques. The first frame that finds none calls finishStop, which also ends the
    // scheduling.
    if (_state != State::STOP)
        forceUpdate(delta);
    else if (getAliveParticleCount() > 0)
        forceUpdate(delta);
    else
        finishStop();
}

void PUParticleSystem3D::forceUpdate(float delta)
{
    // Has to run before _latestOrientation is overwritten below, since it measures the turn from
    // the previous frame's orientation to the current one.
    if (!_emitters.empty())
        calulateRotationOffset();
    prepare();
    const Vec3 derived = getDerivedPosition();
    _latestPositionDiff = derived - _latestPosition;
    _latestPosition = derived;
    _latestOrientation = getDerivedOrientation();
    if (!_emitters.empty()) {
        // Emission comes before the update phases, so a particle emitted here is already seen by
        // them in the same frame, with EVENT_EMITTED still set. Emitters marked for emission are
        // skipped, as they are patterns for the carried copies.
        for (PUEmitter* emitter : _emitters)
            if (!emitter->markedForEmission)
                emitParticlesNowFor(emitter, delta);
        preUpdator(delta);
        updator(delta);
        postUpdator(delta);
    }
    _timeElapsedSinceStart += delta;
}

// An emitsName with no pool gets a new empty store from operator[], so such an emitter produces
// nothing and no caller needs a special case. Null is left for an emission type not handled here.
ParticleStore* PUParticleSystem3D::storeFor(PUEmitter* emitter)
{
    switch (emitter->emitsType) {
    case PUParticle3D::EMITTER:
        return &_emittedEmitterParticlePool[emitter->emitsName];
    case PUParticle3D::TECHNIQUE:
        return &_emittedSystemParticlePool[emitter->emitsName];
    case PUParticle3D::VISUAL:
        return &_particlePool;
    default:
        return nullptr;
    }
}

void PUParticleSystem3D::emitParticlesNowFor(PUEmitter* emitter, float delta)
{
    const unsigned requested = emitter->calculateRequestedParticles(delta);
    if (ParticleStore* store = storeFor(emitter))
        emitParticles(*store, emitter, requested, delta);
}

// Emits a given number on request, outside the emitter's own rate. With an elapsed time of 0 the
// particles are not spread along their directions, and a stopped technique still emits nothing.
void PUParticleSystem3D::emitParticlesNow(PUEmitter* emitter, unsigned requested)
{
    if (!_isEnabled || !emitter)
        return;
    if (ParticleStore* store = storeFor(emitter))
        emitParticles(*store, emitter, requested, 0.0f);
}

void PUParticleSystem3D::emitParticles(ParticleStore& store, PUEmitter* emitter, unsigned requested,
                                       float elapsedTime)
{
    if (_state == State::STOP)
        return;
    const Vec3 scale = getDerivedScale();
    Mat4 rotation;
    Mat4::createRotation(getDerivedOrientation(), &rotation);
    if (requested == 0)
        return;
    // Spreads the particles over the frame so that they do not leave in one clump. With 4
    // requested and 0.1 seconds elapsed, step is 0.025 and the offsets are 0, 0.025, 0.05 and
    // 0.075 seconds of travel.
    const float step = elapsedTime / requested;
    float offset = 0;
    for (unsigned i = 0; i < requested; ++i) {
        // When the store has no free record left, the rest of the request is dropped and not
        // carried over to the next frame.
        Particle3D* taken = store.takeFree();
        if (!taken)
            break;
        PUParticle3D* particle = record(taken);
        particle->timeFraction = 0;
        // Assigned and not added: a reused record may still hold EVENT_EXPIRED from its previous
        // life, which processParticle leaves in place.
        particle->eventFlags = PUParticle3D::EVENT_EMITTED;
        particle->frozen = false;
        for (PUBehaviour* behaviour : particle->behaviours)
            behaviour->initParticleForEmission(particle);
        emitter->initParticleForEmission(particle);
        // The emitter has just set the directions without the technique's rotation. They are
        // turned here, before the affectors and listeners, so those see the direction the particle
        // will really take.
        rotation.transformVector(&particle->direction);
        rotation.transformVector(&particle->emissionDirection);
        for (Particle3DAffector* affector : _affectors)
            if (affector->enabled)
                asPU(affector)->initParticleForEmission(particle);
        for (PUListener* listener : _listeners)
            listener->particleEmitted(this, particle);
        const Vec3& d = particle->direction;
        const float along = _particleSystemScaleVelocity * offset;
        // Done last, so the shift follows whatever direction the affectors and listeners have
        // left.
        particle->position += Vec3(d.x * scale.x, d.y * scale.y, d.z * scale.z) * along;
        offset += step;
    }
}

void PUParticleSystem3D::preUpdator(float delta)
{
    for (PUEmitter* emitter : _emitters)
        if (!emitter->hasFinished())
            emitter->preUpdateEmitter(delta);
    for (Particle3DAffector* affector : _affectors)
        if (affector->enabled)
            asPU(affector)->preUpdateAffector(delta);
    for (PUObserver* observer : _observers)
        if (observer->isEnabled())
            observer->preUpdateObserver(delta);
    // These casts rely on createPools having given the records of the two emitted stores their
    // object; a record without one must not be put into either store.
    for (auto& entry : _emittedEmitterParticlePool)
        for (Particle3D* particle : entry.second.activeList())
            static_cast<PUEmitter*>(record(particle)->emittedObject.get())->preUpdateEmitter(delta);
    for (auto& entry : _emittedSystemParticlePool)
        for (Particle3D* particle : entry.second.activeList())
            static_cast<PUParticleSystem3D*>(record(particle)->emittedObject.get())->preUpdator(delta);
}

void PUParticleSystem3D::postUpdator(float delta)
{
    for (PUEmitter* emitter : _emitters)
        if (emitter->isEnabled())
            emitter->postUpdateEmitter(delta);
    for (Particle3DAffector* affector : _affectors)
        if (affector->enabled)
            asPU(affector)->postUpdateAffector(delta);
    for (PUObserver* observer : _observers)
        if (observer->isEnabled())
            observer->postUpdateObserver(delta);
    for (auto& entry : _emittedEmitterParticlePool)
        for (Particle3D* particle : entry.second.activeList())
            static_cast<PUEmitter*>(record(particle)->emittedObject.get())->postUpdateEmitter(delta);
    for (auto& entry : _emittedSystemParticlePool)
        for (Particle3D* particle : entry.second.activeList())
            static_cast<PUParticleSystem3D*>(record(particle)->emittedObject.get())->postUpdator(delta);
}

void PUParticleSystem3D::updator(float delta)
{
    // Both flags are shared by all the stores, so "first" means first in the frame and not first
    // in a store. Once a live particle has been handled, no later store sees firstActiveParticle
    // true.
    bool firstActiveParticle = true;
    bool firstParticle = true;
    processParticle(_particlePool, firstActiveParticle, firstParticle, delta);
    for (auto& entry : _emittedEmitterParticlePool)
        processParticle(entry.second, firstActiveParticle, firstParticle, delta);
    for (auto& entry : _emittedSystemParticlePool)
        processParticle(entry.second, firstActiveParticle, firstParticle, delta);
}

void PUParticleSystem3D::processParticle(ParticleStore& store, bool& firstActiveParticle, bool& firstParticle,
                                         float delta)
{
    const Vec3 scale = getDerivedScale();
    PURender* render = getPURender();
    // The position of the walk is kept inside the store, which is how retireCurrent can take out
    // the current record in mid-loop. Starting another walk of the same store from inside this
    // loop would move that position.
    for (Particle3D* taken = store.firstActive(); taken; taken = store.nextActive()) {
        PUParticle3D* particle = record(taken);
        // Compared before the time is taken off. With a delta of 0.02, a particle with 0.05 left
        // lives through two frames (0.03, then 0.01 left) and expires in the third.
        if (particle->timeToLive < delta) {
            particle->addEventFlags(PUParticle3D::EVENT_EXPIRED);
            initParticleForExpiration(particle, delta);
            // The record leaves the active list but is not destroyed, so the observers below can
            // still read it and see EVENT_EXPIRED.
            store.retireCurrent();
        } else {
            particle->process(delta);
            for (PUEmitter* emitter : _emitters)
                if (emitter->isEnabled() && !emitter->markedForEmission)
                    emitter->updateEmitter(particle, delta);
            for (Particle3DAffector* affector : _affectors)
                if (affector->enabled)
                    asPU(affector)->process(particle, delta, firstActiveParticle);
            if (render)
                render->updateRender(particle, delta, firstActiveParticle);
            if (_isEnabled && particle->emittedObject) {
                if (particle->particleType == PUParticle3D::TECHNIQUE) {
                    auto* carried = static_cast<PUParticleSystem3D*>(particle->emittedObject.get());
                    // The carried technique is no child of any node, so its place comes from the
                    // particle. The derived getters return these local values for techniques
                    // marked for emission.
                    carried->setPosition3D(particle->position);
                    carried->setRotationQuat(particle->orientation);
                    carried->forceUpdate(delta);
                } else if (particle->particleType == PUParticle3D::EMITTER) {
                    auto* carried = static_cast<PUEmitter*>(particle->emittedObject.get());
                    carried->position = particle->position;
                    // A carried emitter draws on this technique's own stores. The plain pool has
                    // already been walked by then, so visual particles emitted here are first
                    // processed in the next frame.
                    emitParticlesNowFor(carried, delta);
                }
            }
            firstActiveParticle = false;
            // Taken before the motion step, so it holds where the particle stood before this
            // frame's move.
            particle->latestPosition = particle->position;
            processMotion(particle, delta, scale, firstActiveParticle);
        }
        for (PUObserver* observer : _observers)
            if (observer->isEnabled())
                observer->updateObserver(particle, delta, firstParticle);
        // Drops EVENT_EMITTED and the other flags once the observers have seen them. The
        // new-particle treatment in processMotion therefore lasts for a single pass.
        particle->eventFlags &= PUParticle3D::EVENT_EXPIRED;
        particle->timeToLive -= delta;
        firstParticle = false;
    }
}

// The carried object stays attached to the record for its next use. Unpreparing a technique
// retires its particles, and its next forceUpdate prepares it afresh with the elapsed time at 0.
void PUParticleSystem3D::initParticleForExpiration(PUParticle3D* particle, float delta)
{
    if (particle->emittedObject) {
        if (particle->particleType == PUParticle3D::TECHNIQUE)
            static_cast<PUParticleSystem3D*>(particle->emittedObject.get())->unPrepare();
        else if (particle->particleType == PUParticle3D::EMITTER)
            static_cast<PUEmitter*>(particle->emittedObject.get())->unPrepare();
    }
    for (PUBehaviour* behaviour : particle->behaviours)
        behaviour->initParticleForExpiration(particle, delta);
    for (PUListener* listener : _listeners)
        listener->particleExpired(this, particle);
}

void PUParticleSystem3D::processMotion(PUParticle3D* particle, float delta, const Vec3& scale, bool)
{
    if (particle->frozen)
        return;
    // A particle just emitted is not moved this frame, as emitParticles has already placed it
    // along its path. The parent's rotation below still applies to it.
    const bool emittedNow = particle->hasEventFlags(PUParticle3D::EVENT_EMITTED);
    if (!emittedNow) {
        // Asks the emitter first, then this technique, then its parent, and stops at the first
        // that makes the particle local, so the shift is not applied twice.
        if (!particle->parentEmitter || !particle->parentEmitter->makeParticleLocal(particle))
            if (!makeParticleLocal(particle) && _parentParticleSystem)
                _parentParticleSystem->makeParticleLocal(particle);
    }
    PURender* render = getPURender();
    // The parent's turn is applied here when the parent keeps its particles local and this
    // technique does not.
    if (_parentParticleSystem && _parentParticleSystem->isKeepLocal() && !_keepLocal && render &&
        !render->skipRotationOffset)
        _parentParticleSystem->rotationOffset(particle->position);
    if (emittedNow)
        return;
    // Caps the speed and keeps the heading: direction is brought to length 1 and then to
    // _maxVelocity. The limit has no effect until _maxVelocitySet is true.
    if (_maxVelocitySet && particle->calculateVelocity() > _maxVelocity) {
        particle->direction.normalize();
        particle->direction *= _maxVelocity;
    }
    const Vec3& d = particle->direction;
    // The length of direction is the speed. With direction (0, 100, 0), a scale of 1, a velocity
    // factor of 1 and a delta of 0.02, the particle moves 2 units up the y axis.
    particle->position +=
        Vec3(d.x * scale.x, d.y * scale.y, d.z * scale.z) * (_particleSystemScaleVelocity * delta);
}

// A technique marked for emission answers with its own position, which processParticle sets from
// the particle that carries it. Others take the translation column of the world matrix, elements
// 12 to 14. Orientation and scale make the same choice.
Vec3 PUParticleSystem3D::getDerivedPosition()
{
    if (_isMarkedForEmission)
        return getPosition3D();
    const Mat4 world = getNodeToWorldTransform();
    return Vec3(world.m[12], world.m[13], world.m[14]);
}

Quaternion PUParticleSystem3D::getDerivedOrientation()
{
    if (_isMarkedForEmission)
        return getRotationQuat();
    Quaternion rotation;
    getNodeToWorldTransform().getRotation(&rotation);
    return rotation;
}

Vec3 PUParticleSystem3D::getDerivedScale()
{
    if (_isMarkedForEmission)
        return Vec3(getScaleX(), getScaleY(), getScaleZ());
    Vec3 scale;
    getNodeToWorldTransform().decompose(&scale, nullptr, nullptr);
    return scale;
}

void PUParticleSystem3D::calulateRotationOffset()
{
    // A carried copy turns about its parent's position and not its own, which moves with the
    // particle.
    if (_isMarkedForEmission && _parentParticleSystem)
        _rotationCentre = _parentParticleSystem->getDerivedPosition();
    else
        _rotationCentre = getDerivedPosition();
    Quaternion previous = _latestOrientation;
    previous.inverse();
    // The inverse undoes the old orientation and the current one is then applied. If the technique
    // stood at 30 degrees about an axis and now stands at 50 about the same axis, the delta is a
    // turn of 20.
    _rotationDelta = getDerivedOrientation() * previous;
}

// Turns a point about _rotationCentre by this frame's delta. With the centre at (1, 0, 0) and a
// quarter turn taking x to y, (3, 0, 0) has the offset (2, 0, 0), which becomes (0, 2, 0), so the
// point ends at (1, 2, 0).
void PUParticleSystem3D::rotationOffset(Vec3& pos)
{
    Mat4 rotation;
    Mat4::createRotation(_rotationDelta, &rotation);
    Vec3 offset = pos - _rotationCentre;
    rotation.transformVector(&offset);
    pos = _rotationCentre + offset;
}

// Passes the scale down to the components and to the active carried objects. Objects in the free
// lists are not reached; a technique copy works out its own scale when it next prepares with
// emitters.
void PUParticleSystem3D::notifyRescaled(const Vec3& scale)
{
    if (_render)
        _render->setRendererScale(scale);
    for (PUEmitter* emitter : _emitters)
        emitter->notifyRescaled(scale);
    for (Particle3DAffector* affector : _affectors)
        asPU(affector)->notifyRescaled(scale);
    for (PUObserver* observer : _observers)
        observer->notifyRescaled(scale);
    for (auto& entry : _emittedEmitterParticlePool)
        for (Particle3D* particle : entry.second.activeList())
            static_cast<PUEmitter*>(record(particle)->emittedObject.get())->notifyRescaled(scale);
    for (auto& entry : _emittedSystemParticlePool)
        for (Particle3D* particle : entry.second.activeList())
            static_cast<PUParticleSystem3D*>(record(particle)->emittedObject.get())->notifyRescaled(scale);
}

void PUParticleSystem3D::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    if (!_isEnabled || getAliveParticleCount() <= 0)
        return;
    if (_render)
        _render->render(renderer, transform, this);
    // Carried techniques are outside the node tree, so nothing else would draw them. Each call
    // makes its own test and returns at once for a copy with no live particles.
    for (auto& entry : _emittedSystemParticlePool)
        for (Particle3D* particle : entry.second.activeList())
            static_cast<PUParticleSystem3D*>(record(particle)->emittedObject.get())
                ->draw(renderer, transform, flags);
}

// Counts carried objects as particles and adds the contents of carried techniques. With 3 plain
// particles, 1 carried emitter and 2 carried techniques of 5 particles each, the result is 3 + 1 +
// 2 + 10 = 16. update relies on this to keep a stopped technique going until the nested particles
// are gone too.
int PUParticleSystem3D::getAliveParticleCount() const
{
    size_t count = _particlePool.activeCount();
    for (const auto& entry : _emittedEmitterParticlePool)
        count += entry.second.activeCount();
    for (const auto& entry : _emittedSystemParticlePool) {
        count += entry.second.activeCount();
        for (Particle3D* particle : entry.second.activeList())
            count += static_cast<PUParticleSystem3D*>(record(particle)->emittedObject.get())
                         ->getAliveParticleCount();
    }
    return static_cast<int>(count);
}

} // namespace engine
