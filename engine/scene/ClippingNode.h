// ClippingNode: shows its children (and itself) only where its stencil node draws, or only where
// it does not when inverted. The stencil subtree is drawn into one bit of the stencil buffer per
// nesting level; with an alpha threshold below 1 only its pixels whose texture alpha is above the
// threshold count. The stencil follows the node's enter and exit but is not one of its children;
// it cannot be the node itself or one of its ancestors (refused with a log line, the old stencil
// kept), and a loop closed through it later is walked once round (`WalkGuard`). Main thread only.
#pragma once

#include <memory>

#include "scene/Node.h"
#include "scene/StencilClippingPass.h"

namespace engine {

class StencilStateManager;

class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);

    Node* getStencil() const { return _stencil; }
    void setStencil(Node* stencil);

    // Below 1, the stencil draws with an alpha-test program that keeps only pixels whose alpha is
    // above the threshold; the stencil and its descendants keep that program afterwards.
    float getAlphaThreshold() const;
    void setAlphaThreshold(float alphaThreshold);
    bool isInverted() const;
    void setInverted(bool inverted);

    virtual bool hasContent() const;
    virtual bool init(Node* stencil);

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onExitTransitionDidStart() override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void setCameraMask(unsigned short mask, bool applyChildren = true) override;
    bool init() override;

protected:
    ClippingNode();
    ~ClippingNode() override;

    RefPtr<Node> _stencil;
    std::unique_ptr<StencilStateManager> _stencilStateManager;

    StencilClippingPass _clippingPass;

private:
    ENGINE_DISALLOW_COPY_AND_ASSIGN(ClippingNode);
};

} // namespace engine
