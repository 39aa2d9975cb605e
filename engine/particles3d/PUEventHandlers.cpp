// The event handler kinds (do affector, enable component, expire, freeze, placement particle,
// scale, stop system) with the translators of their keywords.
//
// Sections: [DoAffector] [DoEnableComponent] [DoExpire, DoFreeze] [DoPlacementParticle] [DoScale]
// [DoStopSystem] [Kind translators]
#include "particles3d/PUEventHandlers.h"

#include <algorithm>

#include "particles3d/PUAffector.h"
#include "particles3d/PUComponentFactory.h"
#include "particles3d/PUEmitter.h"
#include "particles3d/PUObserver.h"
#include "particles3d/PUParticleSystem3D.h"

namespace engine {

namespace {

// The component `find` gives in the technique, else in the first of its parent's techniques that
// has one; `where` receives the technique it was found in.
template <typename Find>
auto findInSiblings(PUParticleSystem3D* technique, Find find, PUParticleSystem3D** where = nullptr)
    -> decltype(find(technique))
{
    if (!technique)
        return nullptr;
    // The technique's own component comes first, so it hides one of the same name in a sibling.
    if (auto* found = find(technique)) {
        if (where)
            *where = technique;
        return found;
    }
    // A technique without a parent has no siblings, so the search ends with its own components.
    PUParticleSystem3D* parent = technique->getParentParticleSystem();
    if (!parent)
        return nullptr;
    // Child order decides between siblings that share a name. The starting technique is among
    // these children and is asked a second time, which changes nothing as it has already answered
    // null.
    for (Node* child : parent->getChildren()) {
        // The parent may have children that are ordinary nodes; the cast gives null for those and
        // they are passed over.
        auto* sibling = dynamic_cast<PUParticleSystem3D*>(child);
        if (!sibling)
            continue;
        if (auto* found = find(sibling)) {
            if (where)
                *where = sibling;
            return found;
        }
    }
    return nullptr;
}

// Gives the handler that a property belongs to, through the object node that encloses the
// property. Null means there is no enclosing object, no handler made for it yet, or a handler of
// another kind than T.
template <typename T> T* handlerOf(PUAbstractNode* node)
{
    PUAbstractNode* object = node ? node->parent : nullptr;
    // static_cast checks nothing, so the context must really hold a PUEventHandler. The
    // dynamic_cast after it does the checking of the kind.
    return object && object->context ? dynamic_cast<T*>(static_cast<PUEventHandler*>(object->context))
                                     : nullptr;
}

} // namespace

// ---- [DoAffector] -------------------------------------------------------------------------------

PUDoAffectorEventHandler* PUDoAffectorEventHandler::create()
{
    return createAutoreleased<PUDoAffectorEventHandler>();
}

// Applies the named affector to the one particle that fired, as an extra step outside the
// affector's regular pass. The affector is looked up by name at every firing, so no pointer to it
// is kept that could go stale.
void PUDoAffectorEventHandler::handle(PUParticleSystem3D* technique, PUParticle3D* particle,
                                      float timeElapsed)
{
    if (!particle)
        return;
    PUAffector* affector =
        findInSiblings(technique, [this](PUParticleSystem3D* t) { return t->getAffector(affectorName); });
    if (!affector)
        return;
    // With prePost set, the affector's per-frame hooks run around this single particle. Ten
    // particles firing in one update therefore run both hooks ten times.
    if (prePost)
        affector->preUpdateAffector(timeElapsed);
    affector->updatePUAffector(particle, timeElapsed);
    if (prePost)
        affector->postUpdateAffector(timeElapsed);
}

PUDoAffectorEventHandler* PUDoAffectorEventHandler::clone()
{
    return puCloneOf(this);
}

// `handler` must be of this same kind, since the static_cast below is unchecked. The base part
// also copies parentObserver, so the copy names the source's observer until setParentObserver
// changes it.
void PUDoAffectorEventHandler::copyAttributesTo(PUEventHandler* handler)
{
    PUEventHandler::copyAttributesTo(handler);
    auto* other = static_cast<PUDoAffectorEventHandler*>(handler);
    other->affectorName = affectorName;
    other->prePost = prePost;
}

// ---- [DoEnableComponent] ------------------------------------------------------------------------

PUDoEnableComponentEventHandler* PUDoEnableComponentEventHandler::create()
{
    return createAutoreleased<PUDoEnableComponentEventHandler>();
}

// Switches the component to the fixed state in enableComponent; it doesn't toggle, so firing again
// asks for the same state. A name that matches nothing is ignored.
void PUDoEnableComponentEventHandler::handle(PUParticleSystem3D* technique, PUParticle3D*, float)
{
    if (!technique)
        return;
    switch (componentType) {
    case CT_TECHNIQUE: {
        PUParticleSystem3D* parent = technique->getParentParticleSystem();
        if (!parent)
            return;
        // Techniques are searched by name among the parent's children alone, without trying the
        // firing technique first as the other cases do. The first match is switched and the search
        // stops, and a technique may switch itself this way.
        for (Node* child : parent->getChildren()) {
            auto* sibling = dynamic_cast<PUParticleSystem3D*>(child);
            if (sibling && sibling->getName() == componentName) {
                sibling->setEnabled(enableComponent);
                return;
            }
        }
        return;
    }
    case CT_EMITTER:
        // Emitters go through the virtual setEnabled, so a kind can react to the change, whereas
        // an affector's flag is assigned directly.
        if (PUEmitter* emitter = findInSiblings(
                technique, [this](PUParticleSystem3D* t) { return t->getEmitter(componentName); }))
            emitter->setEnabled(enableComponent);
        return;
    case CT_AFFECTOR:
        if (PUAffector* affector = findInSiblings(
                technique, [this](PUParticleSystem3D* t) { return t->getAffector(componentName); }))
            affector->enabled = enableComponent;
        return;
    case CT_OBSERVER:
        if (PUObserver* observer = findInSiblings(
                technique, [this](PUParticleSystem3D* t) { return t->getObserver(componentName); }))
            observer->setEnabled(enableComponent);
        return;
    }
}

PUDoEnableComponentEventHandler* PUDoEnableComponentEventHandler::clone()
{
    return puCloneOf(this);
}

void PUDoEnableComponentEventHandler::copyAttributesTo(PUEventHandler* handler)
{
    PUEventHandler::copyAttributesTo(handler);
    auto* other = static_cast<PUDoEnableComponentEventHandler*>(handler);
    other->componentType = componentType;
    other->componentName = componentName;
    other->enableComponent = enableComponent;
}

// ---- [DoExpire, DoFreeze] -----------------------------------------------------------------------

PUDoExpireEventHandler* PUDoExpireEventHandler::create()
{
    return createAutoreleased<PUDoExpireEventHandler>();
}

// Expiry is requested by zeroing the remaining life. Nothing is freed or unlinked here, so
// handlers later in the list still receive the same particle.
void PUDoExpireEventHandler::handle(PUParticleSystem3D*, PUParticle3D* particle, float)
{
    if (particle)
        particle->timeToLive = 0;
}

PUDoExpireEventHandler* PUDoExpireEventHandler::clone()
{
    return puCloneOf(this);
}

PUDoFreezeEventHandler* PUDoFreezeEventHandler::create()
{
    return createAutoreleased<PUDoFreezeEventHandler>();
}

// Sets the flag at each firing and never clears it; no handler kind here thaws a particle.
void PUDoFreezeEventHandler::handle(PUParticleSystem3D*, PUParticle3D* particle, float)
{
    if (particle)
        particle->frozen = true;
}

PUDoFreezeEventHandler* PUDoFreezeEventHandler::clone()
{
    return puCloneOf(this);
}

// ---- [DoPlacementParticle] ----------------------------------------------------------------------

PUDoPlacementParticleEventHandler* PUDoPlacementParticleEventHandler::create()
{
    return createAutoreleased<PUDoPlacementParticleEventHandler>();
}

PUDoPlacementParticleEventHandler::~PUDoPlacementParticleEventHandler()
{
    // The technique would otherwise call a handler that no longer exists at its next emission. One
    // that went first (a root frees its techniques in order) has told this handler already.
    if (system)
        system->removeListener(this);
}

// Caps the count at the per-system record limit. The minimum is taken as size_t because the two
// types may differ, and narrowing it back loses nothing, as the result is never above `number`.
void PUDoPlacementParticleEventHandler::setNumberOfParticles(unsigned int number)
{
    numberOfParticles = static_cast<unsigned int>(std::min<size_t>(number, kMaxParticleRecordsPerSystem));
}

// Resets the three fields together, which keeps the rule that `found` implies a non-null system
// and emitter. It doesn't unregister the listener: a caller whose system is still alive must do
// that first, while the pointer is there.
void PUDoPlacementParticleEventHandler::forgetEmitter()
{
    system = nullptr;
    emitter = nullptr;
    found = false;
}

// Makes the named emitter emit at once and lends the new particles the state of the one that
// fired. The emitter is found once and cached; emitParticlesNow then reports new particles back to
// particleEmitted, which copies from baseParticle.
void PUDoPlacementParticleEventHandler::handle(PUParticleSystem3D* technique, PUParticle3D* particle, float)
{
    if (!particle)
        return;
    // An emitter its technique has dropped is searched for anew, as is one whose technique has
    // gone (listenedSystemDestroyed has already forgotten it).
    if (found) {
        const auto& emitters = system->getEmitters();
        // The cached emitter may already be destroyed, so its address is compared with the
        // technique's current list and never followed.
        if (std::find(emitters.begin(), emitters.end(), emitter) == emitters.end()) {
            // Has to come before forgetEmitter, which nulls `system`.
            system->removeListener(this);
            forgetEmitter();
        }
    }
    if (!found) {
        PUParticleSystem3D* where = nullptr;
        PUEmitter* named = findInSiblings(
            technique, [this](PUParticleSystem3D* t) { return t->getEmitter(forceEmitterName); }, &where);
        // On failure the cached fields stay empty, so the search is repeated at the next firing
        // and an emitter added later can still be found.
        if (!named)
            return;
        system = where;
        emitter = named;
        found = true;
    }
    // Registered at every firing, which the technique ignores while it holds the listener: a
    // handler that points at a technique is among its listeners, so that it is told when it goes.
    system->addListener(this);
    // particleEmitted has no argument for the source particle, so it is passed through this field.
    // It has to be set before the emission starts.
    baseParticle = particle;
    system->emitParticlesNow(emitter, numberOfParticles);
    // The handler stays registered and is also told of the technique's ordinary emissions. The
    // null makes particleEmitted ignore those, so they inherit nothing.
    baseParticle = nullptr;
}

// Called while the technique is going away, so its listener list is left alone and just the cached
// pointers are dropped. A technique other than the cached one changes nothing.
void PUDoPlacementParticleEventHandler::listenedSystemDestroyed(PUParticleSystem3D* technique)
{
    if (technique == system)
        forgetEmitter();
}

// Overwrites chosen starting values of a particle that has just been emitted with those of
// baseParticle. Particles from the technique's other emitters are skipped, as is everything
// reported outside handle().
void PUDoPlacementParticleEventHandler::particleEmitted(PUParticleSystem3D*, PUParticle3D* particle)
{
    if (!particle || !baseParticle || particle->parentEmitter != emitter)
        return;
    PUParticle3D* base = baseParticle;
    // Orientation, texture, colour and size are copied only between two visual particles;
    // position, direction, life and mass are copied for any type.
    const bool bothVisual =
        base->particleType == PUParticle3D::VISUAL && particle->particleType == PUParticle3D::VISUAL;
    if (inheritPosition) {
        particle->position = base->position;
        // The emission position becomes the base's current position, not the place where the base
        // itself was emitted, so the new particle counts as starting where it was placed.
        particle->emissionPosition = base->position;
    }
    // The current direction becomes the new emission direction, while the lengths and the emission
    // velocity are the values the base had recorded at its own emission.
    if (inheritDirection) {
        particle->direction = base->direction;
        particle->emissionDirection = base->direction;
        particle->emissionDirectionLength = base->emissionDirectionLength;
        particle->emissionVelocity = base->emissionVelocity;
        particle->emissionScaledDirectionLength = base->emissionScaledDirectionLength;
    }
    if (inheritOrientation && bothVisual) {
        particle->orientation = base->orientation;
        particle->emissionOrientation = base->emissionOrientation;
    }
    // Remaining life, total life and fraction are copied together so that they agree. A base with
    // 2 of its 5 seconds left gives a particle that also has 2 of 5 left, not a fresh one.
    if (inheritTimeToLive) {
        particle->timeToLive = base->timeToLive;
        particle->totalTimeToLive = base->totalTimeToLive;
        particle->timeFraction = base->timeFraction;
    }
    if (inheritMass)
        particle->mass = base->mass;
    // The frame is copied with its step, elapsed time and direction of play, so the animation
    // carries on from the same point as the base's.
    if (inheritTextureCoordinate && bothVisual) {
        particle->textureAnimationTimeStep = base->textureAnimationTimeStep;
        particle->textureAnimationElapsed = base->textureAnimationElapsed;
        particle->textureFrame = base->textureFrame;
        particle->textureFrameAscending = base->textureFrameAscending;
    }
    if (inheritColour && bothVisual) {
        particle->color = base->color;
        particle->emissionColor = base->emissionColor;
    }
    // setOwnDimensions takes all three sizes, so each of these calls passes the particle's present
    // values for the other two. With a base of 4, 6, 2, a particle of 1, 1, 1 and width and depth
    // inherited, the calls pass 4, 1, 1 and then 4, 1, 2.
    if (inheritParticleWidth && bothVisual)
        particle->setOwnDimensions(base->width, particle->height, particle->depth);
    if (inheritParticleHeight && bothVisual)
        particle->setOwnDimensions(particle->width, base->height, particle->depth);
    if (inheritParticleDepth && bothVisual)
        particle->setOwnDimensions(particle->width, particle->height, base->depth);
}

PUDoPlacementParticleEventHandler* PUDoPlacementParticleEventHandler::clone()
{
    return puCloneOf(this);
}

// The cached system, emitter, `found` and baseParticle are left out on purpose: they go with this
// handler's own listener registration. A copied `system` would be a pointer whose end the copy is
// never told about.
void PUDoPlacementParticleEventHandler::copyAttributesTo(PUEventHandler* handler)
{
    PUEventHandler::copyAttributesTo(handler);
    auto* other = static_cast<PUDoPlacementParticleEventHandler*>(handler);
    other->forceEmitterName = forceEmitterName;
    other->numberOfParticles = numberOfParticles;
    other->inheritPosition = inheritPosition;
    other->inheritDirection = inheritDirection;
    other->inheritOrientation = inheritOrientation;
    other->inheritTimeToLive = inheritTimeToLive;
    other->inheritMass = inheritMass;
    other->inheritTextureCoordinate = inheritTextureCoordinate;
    other->inheritColour = inheritColour;
    other->inheritParticleWidth = inheritParticleWidth;
    other->inheritParticleHeight = inheritParticleHeight;
    other->inheritParticleDepth = inheritParticleDepth;
}

// ---- [DoScale] ----------------------------------------------------------------------------------

PUDoScaleEventHandler* PUDoScaleEventHandler::create()
{
    return createAutoreleased<PUDoScaleEventHandler>();
}

// Scales by a share per second, so the change depends on the update time. Firing again works on
// the already changed value, so the effect compounds.
void PUDoScaleEventHandler::handle(PUParticleSystem3D*, PUParticle3D* particle, float timeElapsed)
{
    if (!particle)
        return;
    const float fraction = scaleFraction * timeElapsed;
    switch (scaleType) {
    case ST_TIME_TO_LIVE:
        // A positive fraction shortens life: scaleFraction 0.5 over 0.1 s gives 0.05, and 4 s left
        // become 3.8. A fraction of 1 takes it to 0, and a life already at 0 stays there. The
        // total life isn't touched.
        particle->timeToLive -= fraction * particle->timeToLive;
        return;
    case ST_VELOCITY:
        // Here a positive fraction speeds up instead. The length of `direction` carries the speed,
        // so with 0.05 a direction of (0, 2, 0) becomes (0, 2.1, 0) and its heading is kept.
        particle->direction += particle->direction * fraction;
        return;
    }
}

PUDoScaleEventHandler* PUDoScaleEventHandler::clone()
{
    return puCloneOf(this);
}

void PUDoScaleEventHandler::copyAttributesTo(PUEventHandler* handler)
{
    PUEventHandler::copyAttributesTo(handler);
    auto* other = static_cast<PUDoScaleEventHandler*>(handler);
    other->scaleFraction = scaleFraction;
    other->scaleType = scaleType;
}

// ---- [DoStopSystem] -----------------------------------------------------------------------------

PUDoStopSystemEventHandler* PUDoStopSystemEventHandler::create()
{
    return createAutoreleased<PUDoStopSystemEventHandler>();
}

void PUDoStopSystemEventHandler::handle(PUParticleSystem3D* technique, PUParticle3D*, float)
{
    // The stop goes to the parent system, not just to the technique that fired. A technique
    // without a parent is left running.
    if (technique && technique->getParentParticleSystem())
        technique->getParentParticleSystem()->stopParticleSystem();
}

PUDoStopSystemEventHandler* PUDoStopSystemEventHandler::clone()
{
    return puCloneOf(this);
}

// ---- [Kind translators] -------------------------------------------------------------------------

bool PUDoAffectorEventHandlerTranslator::translateChildProperty(PUScriptCompiler* compiler,
                                                                PUAbstractNode* node)
{
    PUPropertyAbstractNode* property = puValuedProperty(node);
    auto* handler = handlerOf<PUDoAffectorEventHandler>(node);
    if (!property || !handler)
        return false;
    // front() needs at least one value, which puValuedProperty has to guarantee for the property
    // it returns.
    const PUAbstractNode* first = property->values.front();
    if (property->name == "force_affector") {
        // Values are read into a local first, so a rejected one leaves the handler's setting
        // alone. False is returned both for a bad value and for an unknown keyword, unlike the
        // shared emitter settings, which claim the name either way.
        std::string name;
        if (!validateProperty(compiler, property, property->name, VALUE_STRING) || !readString(first, &name))
            return false;
        handler->affectorName = name;
        return true;
    }
    if (property->name == "pre_post") {
        bool flag = false;
        if (!validateProperty(compiler, property, property->name, VALUE_BOOL) || !readBool(first, &flag))
            return false;
        handler->prePost = flag;
        return true;
    }
    return false;
}

bool PUDoEnableComponentEventHandlerTranslator::translateChildProperty(PUScriptCompiler*,
                                                                       PUAbstractNode* node)
{
    PUPropertyAbstractNode* property = puValuedProperty(node);
    auto* handler = handlerOf<PUDoEnableComponentEventHandler>(node);
    // Expects exactly three values in fixed order: component kind, name, state, as in
    // `enable_component emitter_component Smoke false`. The count is checked first because the
    // iterator below is advanced twice without further tests.
    if (!property || !handler || property->name != "enable_component" || property->values.size() != 3)
        return false;
    auto value = property->values.cbegin();
    std::string word;
    if (!readString(*value, &word))
        return false;
    // A word outside this chain keeps the componentType the handler already has, and the name and
    // state are still read.
    if (word == "emitter_component")
        handler->componentType = CT_EMITTER;
    else if (word == "affector_component")
        handler->componentType = CT_AFFECTOR;
    else if (word == "observer_component")
        handler->componentType = CT_OBSERVER;
    else if (word == "technique_component")
        handler->componentType = CT_TECHNIQUE;
    std::string name;
    if (!readString(*++value, &name))
        return false;
    handler->componentName = name;
    bool state = false;
    if (!readBool(*++value, &state))
        return false;
    handler->enableComponent = state;
    return true;
}

bool PUDoPlacementParticleEventHandlerTranslator::translateChildProperty(PUScriptCompiler* compiler,
                                                                         PUAbstractNode* node)
{
    PUPropertyAbstractNode* property = puValuedProperty(node);
    auto* handler = handlerOf<PUDoPlacementParticleEventHandler>(node);
    if (!property || !handler)
        return false;
    const std::string& keyword = property->name;
    const PUAbstractNode* first = property->values.front();
    if (keyword == "force_emitter") {
        std::string name;
        if (!validateProperty(compiler, property, keyword, VALUE_STRING) || !readString(first, &name))
            return false;
        handler->forceEmitterName = name;
        return true;
    }
    if (keyword == "number_of_particles") {
        unsigned int number = 0;
        if (!validateProperty(compiler, property, keyword, VALUE_UINT) || !readUInt(first, &number))
            return false;
        // Goes through the setter, not the field, so that the script's number is capped.
        handler->setNumberOfParticles(number);
        return true;
    }
    // Maps the yes/no keywords to handler fields by member pointer. A new inherited value needs a
    // row here, a line in copyAttributesTo and its copying step in particleEmitted.
    const struct {
        const char* keyword;
        bool PUDoPlacementParticleEventHandler::*flag;
    } inherits[] = {
        {"inherit_position", &PUDoPlacementParticleEventHandler::inheritPosition},
        {"inherit_direction", &PUDoPlacementParticleEventHandler::inheritDirection},
        {"inherit_orientation", &PUDoPlacementParticleEventHandler::inheritOrientation},
        {"inherit_time_to_live", &PUDoPlacementParticleEventHandler::inheritTimeToLive},
        {"inherit_mass", &PUDoPlacementParticleEventHandler::inheritMass},
        {"inherit_texture_coord", &PUDoPlacementParticleEventHandler::inheritTextureCoordinate},
        {"inherit_colour", &PUDoPlacementParticleEventHandler::inheritColour},
        {"inherit_width", &PUDoPlacementParticleEventHandler::inheritParticleWidth},
        {"inherit_height", &PUDoPlacementParticleEventHandler::inheritParticleHeight},
        {"inherit_depth", &PUDoPlacementParticleEventHandler::inheritParticleDepth},
    };
    for (const auto& inherit : inherits) {
        if (keyword != inherit.keyword)
            continue;
        bool flag = false;
        // A matching keyword with an unusable value ends the search at once; the remaining rows
        // could not match it anyway.
        if (!validateProperty(compiler, property, keyword, VALUE_BOOL) || !readBool(first, &flag))
            return false;
        // The dot binds tighter than `->*`, so this reads the member pointer from the row and then
        // applies it to the handler.
        handler->*inherit.flag = flag;
        return true;
    }
    return false;
}

bool PUDoScaleEventHandlerTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    PUPropertyAbstractNode* property = puValuedProperty(node);
    auto* handler = handlerOf<PUDoScaleEventHandler>(node);
    if (!property || !handler)
        return false;
    const PUAbstractNode* first = property->values.front();
    if (property->name == "scale_fraction") {
        float fraction = 0;
        if (!validateProperty(compiler, property, property->name, VALUE_REAL) || !readFloat(first, &fraction))
            return false;
        // No range is applied here. A negative fraction reverses the effect in handle(): life
        // grows and speed drops.
        handler->scaleFraction = fraction;
        return true;
    }
    if (property->name == "scale_type") {
        std::string word;
        if (!validateProperty(compiler, property, property->name, VALUE_STRING) || !readString(first, &word))
            return false;
        // Both spellings of a scale type are accepted. Any other word is refused and scaleType
        // keeps its value, whereas an unknown component kind in `enable_component` is let through.
        if (word == "time_to_live" || word == "st_time_to_live")
            handler->scaleType = ST_TIME_TO_LIVE;
        else if (word == "velocity" || word == "st_velocity")
            handler->scaleType = ST_VELOCITY;
        else
            return false;
        return true;
    }
    return false;
}

} // namespace engine
