// The ribbon-trail render and the beam render: their visual data per particle slot, the per-frame
// update of the chains and the draw.
//
// Sections: [Ribbon-trail render] [Beam render]
#include "particles3d/PUChainRenders.h"

#include <cstdlib>
#include <new>

#include "particles3d/PUDynamicAttribute.h"
#include "particles3d/PUParticleSystem3D.h"
#include "scene/Node.h"

namespace engine {

namespace {

// A unit random number in [0, 1] from the C library's stream.
float unitRandom()
{
    // Where RAND_MAX is 2147483647, the cast to float rounds the largest draw up to 2147483648, so
    // the result can be exactly 1.
    return static_cast<float>(std::rand()) * (1.0f / 2147483648.0f);
}

// The cast is unchecked: a render here must only be attached to a PUParticleSystem3D.
PUParticleSystem3D* techniqueOf(ParticleSystem3D* system)
{
    return static_cast<PUParticleSystem3D*>(system);
}

// Unbinds every record of the technique, live or free, from the data a render is about to free:
// records keep their binding across lives, and would point at freed data when used again.
void forgetVisualData(ParticleSystem3D* system)
{
    // Only the pointer in the record is cleared. The data itself belongs to the render's
    // allVisualData, which must still be alive or be released right after this.
    auto forget = [](const ParticleStore& store) {
        for (const ParticleStore::List* list : {&store.activeList(), &store.freeList()})
            for (Particle3D* record : *list)
                static_cast<PUParticle3D*>(record)->visualData = nullptr;
    };
    PUParticleSystem3D* technique = techniqueOf(system);
    forget(technique->getParticlePool());
    for (const auto& entry : technique->getEmittedEmitterParticlePool())
        forget(entry.second);
    for (const auto& entry : technique->getEmittedSystemParticlePool())
        forget(entry.second);
}

} // namespace

// ---- [Ribbon-trail render] ----------------------------------------------------------------------

void PURibbonTrailVisualData::setVisible(bool visible)
{
    // The flag pairs each addNode with one removeNode, so updateParticles may ask for visibility
    // on every draw without adding the node again.
    if (visible && !addedToTrail) {
        trail->addNode(node);
        addedToTrail = true;
    } else if (!visible && addedToTrail) {
        trail->removeNode(node);
        addedToTrail = false;
    }
}

PURibbonTrailRender* PURibbonTrailRender::create(const std::string& texFile)
{
    auto* render = createAutoreleased<PURibbonTrailRender>();
    if (render)
        render->texFile = texFile;
    return render;
}

PURibbonTrailRender::~PURibbonTrailRender()
{
    // unPrepare returns early when there is no system or no trail, so freeTrail runs again below.
    // A second run is harmless: the pointer is null and the lists are empty by then.
    if (particleSystem)
        unPrepare();
    freeTrail();
}

PURibbonTrailRender* PURibbonTrailRender::clone()
{
    // The texture name travels through create; the remaining settings are copied by
    // copyAttributesTo. The copy has no trail of its own until it is prepared.
    PURibbonTrailRender* copy = create(texFile);
    if (copy)
        copyAttributesTo(copy);
    return copy;
}

void PURibbonTrailRender::copyAttributesTo(PURibbonTrailRender* render) const
{
    PURender::copyAttributesTo(render);
    render->useVertexColours = useVertexColours;
    render->maxChainElements = maxChainElements;
    render->setTrailLength(trailLength);
    render->setTrailWidth(trailWidth);
    render->randomInitialColour = randomInitialColour;
    render->initialColour = initialColour;
    render->colourChange = colourChange;
}

void PURibbonTrailRender::prepare()
{
    if (!particleSystem)
        return;
    PUParticleSystem3D* technique = techniqueOf(particleSystem);
    technique->addListener(this);
    quota = technique->getParticleQuota();
    // The holder node is made once and kept across preparations, since freeTrail only empties it.
    // A technique without a parent gets no holder, and then no trail is built below.
    if (!childNode) {
        if (Node* parent = technique->getParent()) {
            childNode = Node::create();
            if (childNode)
                parent->addChild(childNode);
        }
    }
    if (!childNode || trail)
        return;
    // The capacity of 20 and the single chain are only starting values; the two setters below
    // replace them. The capacity is set first because the chain count is limited by what the
    // element slots leave for it.
    trail = new (std::nothrow) PURibbonTrail(texFile, 20, 1, true, true);
    if (!trail)
        return;
    trail->setMaxChainElements(maxChainElements);
    trail->setNumberOfChains(quota);
    // A length set on the render wins over the technique's default height, and either is scaled by
    // y: a length of 100 under a scale of 2 gives a trail of 200.
    trail->setTrailLength(rendererScale.y * (lengthSet ? trailLength : technique->getDefaultHeight()));
    trail->setUseVertexColours(useVertexColours);
    // The trail may hold fewer chains than the quota asks for; slots past them get no trail.
    const unsigned slots = std::min(quota, trail->getNumberOfChains());
    for (unsigned i = 0; i < slots; ++i) {
        Node* node = Node::create();
        // Running out of memory here or below ends the loop but keeps the slots already made.
        // Particles that find no free slot are then simply skipped by updateParticles.
        if (!node)
            break;
        childNode->addChild(node);
        auto* data = new (std::nothrow) PURibbonTrailVisualData(node, trail, i);
        if (!data)
            break;
        // allVisualData owns the object; freeVisualData and the particle records hold plain
        // pointers to it. Clearing allVisualData therefore invalidates both, which is why
        // forgetVisualData comes first in unPrepare.
        allVisualData.push_back(RefPtr<PURibbonTrailVisualData>::adopt(data));
        freeVisualData.push_back(data);
        if (randomInitialColour) {
            const float r = unitRandom();
            const float g = unitRandom();
            const float b = unitRandom();
            trail->setInitialColour(i, r, g, b, 1.0f);
        } else {
            trail->setInitialColour(i, initialColour);
        }
        trail->setColourChange(i, colourChange);
        trail->setInitialWidth(i, rendererScale.x * (widthSet ? trailWidth : technique->getDefaultWidth()));
    }
    // The slot nodes are children of childNode, so followed positions are taken into the space in
    // which the trail is laid.
    trail->setParentNode(childNode);
    trail->setDepthTest(depthTest);
    trail->setDepthWrite(depthWrite);
}

void PURibbonTrailRender::freeTrail()
{
    // The trail is deleted while the nodes it follows still exist; they are let go last, with the
    // children of childNode.
    if (trail)
        trail->setParentNode(nullptr);
    delete trail;
    trail = nullptr;
    allVisualData.clear();
    freeVisualData.clear();
    // The node stays with its parent, emptied, and is used again by the next preparation: this
    // runs while the system walks its children (starting, stopping) or lets one go, and taking
    // a child out of the list being walked would break that walk.
    if (childNode)
        childNode->removeAllChildren();
}

void PURibbonTrailRender::unPrepare()
{
    if (!particleSystem || !trail || !childNode)
        return;
    // The order matters: the listener goes first, so that no expiry reports to this render during
    // teardown, then the records lose their pointers, and only then is the data they pointed at
    // freed.
    techniqueOf(particleSystem)->removeListener(this);
    forgetVisualData(particleSystem);
    freeTrail();
}

void PURibbonTrailRender::setRendererScale(const Vec3& scale)
{
    PURender::setRendererScale(scale);
    if (!trail)
        return;
    trail->setTrailLength(trailLength * scale.y);
    for (unsigned i = 0; i < trail->getNumberOfChains(); ++i)
        trail->setInitialWidth(i, trailWidth * scale.x);
}

void PURibbonTrailRender::updateRender(PUParticle3D*, float deltaTime, bool)
{
    if (trail)
        trail->update(deltaTime);
}

// Binds a slot to each live particle that has none, moves the slot's node to the particle and
// shows it. Returns false only for a pool without live particles; true does not promise that a
// slot was found.
bool PURibbonTrailRender::updateParticles(const ParticleStore& pool)
{
    if (pool.activeCount() == 0)
        return false;
    for (Particle3D* record : pool.activeList()) {
        auto* particle = static_cast<PUParticle3D*>(record);
        if (!particle->visualData && !freeVisualData.empty()) {
            // Slots are taken from the back, so the highest index is handed out first.
            particle->visualData = freeVisualData.back();
            freeVisualData.pop_back();
        }
        auto* data = static_cast<PURibbonTrailVisualData*>(particle->visualData);
        if (!data)
            continue;
        // The node is moved before setVisible, so a node that joins the trail now is already at
        // its particle and not where an earlier life left it.
        data->node->setPosition3D(particle->position);
        if (particle->particleType == PUParticle3D::VISUAL && particle->ownDimensions)
            trail->setInitialWidth(data->index, particle->width);
        data->setVisible(true);
    }
    return true;
}

void PURibbonTrailRender::render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system)
{
    if (!visible || !trail || !system)
        return;
    PUParticleSystem3D* technique = techniqueOf(system);
    // The pools of emitted emitters and emitted systems draw on the same free slots as the main
    // pool. The |= below does not short-circuit, so every pool is updated even once one has
    // reported live particles.
    bool drawn = updateParticles(technique->getParticlePool());
    for (const auto& entry : technique->getEmittedEmitterParticlePool())
        drawn |= updateParticles(entry.second);
    for (const auto& entry : technique->getEmittedSystemParticlePool())
        drawn |= updateParticles(entry.second);
    if (drawn)
        trail->render(renderer, transform, system);
}

// Nothing is needed at emission: updateParticles binds the slot and shows the node at the next
// render.
void PURibbonTrailRender::particleEmitted(PUParticleSystem3D*, PUParticle3D*) {}

void PURibbonTrailRender::particleExpired(PUParticleSystem3D*, PUParticle3D* particle)
{
    // The node leaves the trail, but the slot stays bound to the record and does not return to
    // freeVisualData. When the record lives again, updateParticles finds the same slot and shows
    // it.
    if (auto* data = static_cast<PURibbonTrailVisualData*>(particle->visualData))
        data->setVisible(false);
}

// ---- [Beam render] ------------------------------------------------------------------------------

void PUParticle3DBeamVisualData::setVisible(bool visible, float width)
{
    if (!billboardChain)
        return;
    // A beam is hidden by giving its elements zero width; they stay in the chain, so showing it
    // again needs no new elements. Position, colour and texture coordinate are read back and kept.
    const auto chain = static_cast<size_t>(chainIndex);
    for (size_t k = 0; k < billboardChain->getMaxChainElements(); ++k) {
        PUBillboardChain::ChainElement element = billboardChain->getChainElement(chain, k);
        element.width = visible ? width : 0.0f;
        billboardChain->updateChainElement(chain, k, element);
    }
}

PUBeamRender* PUBeamRender::create(const std::string& texFile)
{
    auto* render = createAutoreleased<PUBeamRender>();
    if (render)
        render->texFile = texFile;
    return render;
}

PUBeamRender::~PUBeamRender()
{
    // As with the trail, unPrepare may return early, and freeBeam can run twice without harm.
    if (particleSystem)
        unPrepare();
    freeBeam();
}

PUBeamRender* PUBeamRender::clone()
{
    PUBeamRender* copy = create(texFile);
    if (copy)
        copyAttributesTo(copy);
    return copy;
}

void PUBeamRender::copyAttributesTo(PUBeamRender* render) const
{
    PURender::copyAttributesTo(render);
    // On a copy that has no chain yet the setter only stores the flag; prepare applies it to the
    // chain later.
    render->setUseVertexColours(useVertexColours);
    render->maxChainElements = maxChainElements;
    render->updateInterval = updateInterval;
    render->deviation = deviation;
    render->setNumberOfSegments(numberOfSegments);
    render->jump = jump;
    render->texCoordDirection = texCoordDirection;
}

void PUBeamRender::setUseVertexColours(bool use)
{
    useVertexColours = use;
    // Colours and texture coordinates exclude each other here: turning one on turns the other off.
    if (billboardChain) {
        billboardChain->setUseVertexColours(use);
        billboardChain->setUseTextureCoords(!use);
    }
}

void PUBeamRender::prepare()
{
    // Testing for the chain before addListener keeps a repeated call from registering the render a
    // second time.
    if (!particleSystem || billboardChain)
        return;
    PUParticleSystem3D* technique = techniqueOf(particleSystem);
    technique->addListener(this);
    quota = technique->getParticleQuota();
    billboardChain = new (std::nothrow) PUBillboardChain(texFile, 20, 1, true, true, true);
    if (!billboardChain)
        return;
    billboardChain->setDynamic(true);
    // The capacity first: the chain count is held to what the element slots leave for it.
    billboardChain->setMaxChainElements(maxChainElements);
    billboardChain->setNumberOfChains(quota);
    billboardChain->setTextureCoordDirection(texCoordDirection);
    // Passing the stored flag back through the setter brings the new chain in line with it,
    // replacing the true values given to the constructor.
    setUseVertexColours(useVertexColours);
    billboardChain->setOtherTextureCoordRange(0.0f, 1.0f);
    billboardChain->setDepthTest(depthTest);
    billboardChain->setDepthWrite(depthWrite);
    // Both values are read back because the chain may hold less than was asked. At 4096 elements
    // per chain, the 1048576 slots leave room for 256 chains, so a quota of 1000 yields 256 beams.
    const unsigned chains = billboardChain->getNumberOfChains();
    const unsigned elements = billboardChain->getMaxChainElements();
    const float width = rendererScale.x * technique->getDefaultWidth();
    for (unsigned i = 0; i < chains; ++i) {
        // Each chain is filled to capacity once. setVisible and render then overwrite elements by
        // index and never add any, so this must follow the two setters above, which empty the
        // chains.
        for (unsigned k = 0; k < elements; ++k)
            billboardChain->addChainElement(
                i,
                PUBillboardChain::ChainElement(Vec3(0, 0, 0), width, 0.0f, Vec4(1, 1, 1, 1), Quaternion()));
        auto* data = new (std::nothrow) PUParticle3DBeamVisualData(static_cast<int>(i), billboardChain);
        if (!data)
            break;
        allVisualData.push_back(RefPtr<PUParticle3DBeamVisualData>::adopt(data));
        freeVisualData.push_back(data);
    }
}

void PUBeamRender::freeBeam()
{
    // The visual data still points at the chain at this moment, but is released right after
    // without being used.
    delete billboardChain;
    billboardChain = nullptr;
    allVisualData.clear();
    freeVisualData.clear();
}

void PUBeamRender::unPrepare()
{
    if (!particleSystem || !billboardChain)
        return;
    // Same order as for the trail: stop the callbacks, clear the pointers in the records, then
    // free what they pointed at.
    techniqueOf(particleSystem)->removeListener(this);
    forgetVisualData(particleSystem);
    freeBeam();
}

void PUBeamRender::particleEmitted(PUParticleSystem3D* system, PUParticle3D* particle)
{
    // Only visual particles get a beam, and one emitted when no slot is free goes without for its
    // whole life.
    if (particle->visualData || freeVisualData.empty() || particle->particleType != PUParticle3D::VISUAL)
        return;
    PUParticle3DBeamVisualData* data = freeVisualData.back();
    freeVisualData.pop_back();
    particle->visualData = data;
    data->setVisible(true, rendererScale.x * system->getDefaultWidth());
}

void PUBeamRender::particleExpired(PUParticleSystem3D*, PUParticle3D* particle)
{
    auto* data = static_cast<PUParticle3DBeamVisualData*>(particle->visualData);
    if (!data)
        return;
    data->setVisible(false, 0.0f);
    // Unlike the ribbon trail, the beam gives its slot back at once. The record's pointer must be
    // cleared with it: otherwise two records could share a slot, and particleEmitted would skip
    // this one.
    freeVisualData.push_back(data);
    particle->visualData = nullptr;
}

void PUBeamRender::updateRender(PUParticle3D* particle, float deltaTime, bool)
{
    auto* data = static_cast<PUParticle3DBeamVisualData*>(particle->visualData);
    if (!data || !particleSystem)
        return;
    const unsigned segments = std::min(numberOfSegments, MAX_BEAM_SEGMENTS);
    data->timeSinceLastUpdate -= deltaTime;
    // The timer counts down and new target points are chosen once it falls below zero, at most
    // once per call.
    if (data->timeSinceLastUpdate < 0.0f) {
        // The beam is kept relative to the system's position, the same origin that render
        // subtracts.
        const Vec3 end = particle->position - techniqueOf(particleSystem)->getDerivedPosition();
        for (unsigned i = 0; i < segments; ++i) {
            const float x = unitRandom() * 2.0f - 1.0f;
            const float y = unitRandom() * 2.0f - 1.0f;
            const float z = unitRandom() * 2.0f - 1.0f;
            Vec3 p;
            // The cross product with a random vector gives a sideways direction at right angles to
            // the beam; its length is dropped, so deviation alone sets how far the point strays
            // before scaling.
            Vec3::cross(end, Vec3(x, y, z), &p);
            p.normalize();
            // The targets start evenly spaced between the two ends: three segments put them at
            // 1/4, 1/2 and 3/4 of the beam, before the sideways offset.
            data->destinationHalf[i] =
                end * (static_cast<float>(i + 1) / static_cast<float>(segments + 1)) +
                Vec3(p.x * deviation * rendererScale.x, p.y * deviation * rendererScale.y,
                     p.z * deviation * rendererScale.z);
        }
        // Adding the interval, not assigning it, carries the overshoot over: with 0.02 left, a
        // step of 0.03 and an interval of 0.1, the timer goes to -0.01 and then 0.09.
        data->timeSinceLastUpdate += updateInterval;
    }
    for (unsigned i = 0; i < segments; ++i) {
        // With jump the points snap to their targets. Otherwise each covers the fraction deltaTime
        // of its remaining gap, so a step of 0.02 closes 2 percent of it and the beam drifts
        // smoothly.
        if (jump)
            data->half[i] = data->destinationHalf[i];
        else
            data->half[i] += (data->destinationHalf[i] - data->half[i]) * deltaTime;
    }
}

void PUBeamRender::render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system)
{
    // Only the main pool counts here; particles in the emitted pools get no curve from this
    // render.
    if (!visible || !billboardChain || !system || system->getParticlePool().activeCount() == 0)
        return;
    const Vec3 base = techniqueOf(system)->getDerivedPosition();
    const unsigned segments = std::min(numberOfSegments, MAX_BEAM_SEGMENTS);
    const unsigned elements = billboardChain->getMaxChainElements();
    PUHermiteSpline spline;
    for (Particle3D* record : system->getParticlePool().activeList()) {
        auto* particle = static_cast<PUParticle3D*>(record);
        auto* data = static_cast<PUParticle3DBeamVisualData*>(particle->visualData);
        if (!data)
            continue;
        const Vec3 end = particle->position - base;
        // One spline object serves all beams, so it is emptied for each. It runs from the system
        // through the bent points to the particle: two segments make four points.
        spline.clear();
        spline.addPoint(Vec3(0, 0, 0));
        for (unsigned i = 0; i < segments; ++i)
            spline.addPoint(data->half[i]);
        spline.addPoint(end);
        const auto chain = static_cast<size_t>(data->chainIndex);
        for (unsigned k = 0; k < elements; ++k) {
            // Reading the element first preserves what is not set below: its texture coordinate,
            // its orientation and, for a particle without its own dimensions, the width given at
            // emission.
            PUBillboardChain::ChainElement element = billboardChain->getChainElement(chain, k);
            if (particle->ownDimensions)
                element.width = particle->width * rendererScale.x;
            // The element index becomes the position along the curve: element 0 sits at the
            // system, and with 20 elements, element 10 is at 0.5.
            element.position = spline.interpolate(static_cast<float>(k) / static_cast<float>(elements));
            element.color = particle->color;
            billboardChain->updateChainElement(chain, k, element);
        }
    }
    // One call draws all beams together, after every bound particle has written its chain.
    billboardChain->render(renderer, transform, system);
}

} // namespace engine
