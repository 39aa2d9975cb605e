// studio::timeline::BoneNode: one bone of an editor skeleton made of ordinary scene nodes. Its
// children split into child bones (other bone nodes) and skins (any other node); it can show a
// debug rack (a kite along the bone's x axis), switch which skins are visible, and hands its blend
// function, colour and opacity to its skins. A bone inside a SkeletonNode leaves its skins and its
// rack to the skeleton, which draws them in one order across the whole skeleton.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/base/Vector.h"
#include "foundation/math/Geometry.h"
#include "renderer/CustomCommand.h"
#include "scene/Node.h"
#include "scene/TextureProtocol.h"

namespace studio {
namespace timeline {

class SkeletonNode;

class BoneNode : public engine::Node, public engine::BlendProtocol {
    friend class SkeletonNode;

public:
    static BoneNode* create();
    static BoneNode* create(int length);

    // ---- [Children] -----------------------------------------------------------------------------
    using engine::Node::addChild;
    void addChild(engine::Node* child, int localZOrder, int tag) override;
    void addChild(engine::Node* child, int localZOrder, const std::string& name) override;
    // A child that is not this node's is left alone. Removing all children at once does not
    // update the bone and skin lists.
    void removeChild(engine::Node* child, bool cleanup = true) override;

    virtual const engine::Vector<BoneNode*>& getChildBones() const { return _childBones; }
    virtual engine::Vector<BoneNode*>& getChildBones() { return _childBones; }
    virtual SkeletonNode* getRootSkeletonNode() const { return _rootSkeleton; }

    // Every bone below this one (not this one): parents before their children, the last child
    // bone of each bone first.
    engine::Vector<BoneNode*> getAllSubBones() const;
    // The skins of every bone of getAllSubBones, bone by bone (not this bone's own).
    engine::Vector<engine::Node*> getAllSubSkins() const;

    // ---- [Skins] --------------------------------------------------------------------------------
    virtual void addSkin(engine::Node* skin, bool display);
    virtual void addSkin(engine::Node* skin, bool display, bool hideOthers);
    virtual void displaySkin(engine::Node* skin, bool hideOthers);
    // Shows every skin of that name.
    virtual void displaySkin(const std::string& skinName, bool hideOthers);
    virtual engine::Vector<engine::Node*> getVisibleSkins() const;
    virtual const engine::Vector<engine::Node*>& getSkins() const { return _boneSkins; }
    virtual engine::Vector<engine::Node*>& getSkins() { return _boneSkins; }

    void setBlendFunc(const engine::BlendFunc& blendFunc) override;
    const engine::BlendFunc& getBlendFunc() const override { return _blendFunc; }

    // ---- [Debug rack] ---------------------------------------------------------------------------
    virtual void setDebugDrawEnabled(bool isDebugDraw) { _isRackShow = isDebugDraw; }
    virtual bool isDebugDrawEnabled() const { return _isRackShow; }
    // Length and width are kept as whole points.
    virtual void setDebugDrawLength(float length);
    virtual float getDebugDrawLength() const { return static_cast<float>(_rackLength); }
    virtual void setDebugDrawWidth(float width);
    virtual float getDebugDrawWidth() const { return static_cast<float>(_rackWidth); }
    virtual void setDebugDrawColor(const engine::Color4F& color);
    virtual engine::Color4F getDebugDrawColor() const { return _rackColor; }

    // The union box of the visible skins, in the bone's space; zero without one.
    virtual engine::Rect getVisibleSkinsRect() const;
    engine::Rect getBoundingBox() const override;

    // ---- [Node operations] ----------------------------------------------------------------------
    void setName(const std::string& name) override;
    void setLocalZOrder(int localZOrder) override;
    void setVisible(bool visible) override;
    void setContentSize(const engine::Size& contentSize) override;
    void setAnchorPoint(const engine::Vec2& anchorPoint) override;
    void sortAllChildren() override;
    void updateDisplayedColor(const engine::Color3B& parentColor) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override;
    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform,
               uint32_t parentFlags) override;
    bool init() override;

protected:
    BoneNode();
    ~BoneNode() override;

    void disableCascadeOpacity() override;
    void disableCascadeColor() override;
    void updateColor() override;

    virtual void onChildAdded(engine::Node* child);
    virtual void onChildRemoved(engine::Node* child);
    virtual void registerChildBone(BoneNode* bone);
    virtual void unregisterChildBone(BoneNode* bone);
    virtual void registerSkin(engine::Node* skin);
    virtual void unregisterSkin(engine::Node* skin);

    virtual void updateRackVertices();
    virtual void drawRack(const engine::Mat4& transform, uint32_t flags);
    // Queues the rack's draw command and projects its `count` corners through the model-view
    // transform into `projected` (the rack is drawn without a model-view matrix).
    void queueRack(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags,
                   const engine::Vec2* corners, engine::Vec3* projected, int count);
    // Draws `count` projected rack vertices in runs of `run` as the GL primitive `mode`, with
    // this node's program and blend function; one batch.
    void drawRackVertices(const engine::Mat4& transform, const engine::Vec3* vertices,
                          const engine::Color4F* colours, int count, int run, unsigned int mode);
    // Adds `bone`'s rack to its skeleton's batched racks.
    virtual void appendRackToBatch(BoneNode* bone);
    // Visits `bone`'s skins with the bone's model-view transform.
    virtual void visitBoneSkins(engine::Renderer* renderer, BoneNode* bone);

    // The renderer of the running director, or null.
    engine::Renderer* renderer() const;

    engine::CustomCommand _customCommand;
    engine::BlendFunc _blendFunc = engine::BlendFunc::forAlpha(false);
    bool _isRackShow = false;
    engine::Color4F _rackColor = engine::Color4F::WHITE;
    int _rackLength = 50;
    int _rackWidth = 20;
    engine::Vector<BoneNode*> _childBones;
    engine::Vector<engine::Node*> _boneSkins;
    SkeletonNode* _rootSkeleton = nullptr;

private:
    // Registers the child (once it is really this node's child) in the bone or skin list.
    template <typename Add> void addChildAndRegister(engine::Node* child, Add&& add);

    engine::Vec2 _squareVertices[4];
    engine::Color4F _squareColors[4];
    engine::Vec3 _noMVPVertices[4];

    ENGINE_DISALLOW_COPY_AND_ASSIGN(BoneNode);
};

} // namespace timeline
} // namespace studio
