// TransitionPageTurn: the out scene's page curls away from its bottom-right corner and uncovers
// the in scene, or, backwards, the in scene's page turns back in over the out scene. Each scene
// is drawn through a grid node of the transition's own, the turning page always last.
#pragma once

#include "scene/actions/TransitionScene.h"

namespace engine {

class TransitionPageTurn : public TransitionScene {
public:
    static TransitionPageTurn* create(float t, Scene* scene, bool backwards);

    bool initWithDuration(float t, Scene* scene, bool backwards);

    // A page turn of the whole duration on that grid, played backwards for a backwards turn.
    ActionInterval* actionWithSize(const Size& vector);

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void onEnter() override;
    void onExit() override;

protected:
    TransitionPageTurn();
    ~TransitionPageTurn() override;

    void chooseDrawOrder() override;

    RefPtr<NodeGrid> _inSceneProxy;
    RefPtr<NodeGrid> _outSceneProxy;
    bool _back = true;
};

} // namespace engine
