// The progress transitions: one scene is drawn once into a window-sized render texture, and a
// ProgressTimer showing that snapshot sweeps it away over the live in scene (radial clockwise or
// counter-clockwise, horizontal, vertical, or from the edges to the centre), or, for InOut, grows
// the in scene's snapshot from the centre over the live scenes.
#pragma once

#include "scene/actions/TransitionScene.h"

namespace engine {

class ProgressTimer;
class RenderTexture;

// Child tag of the progress node.
constexpr int kTransitionProgressTag = 0xC001;

// Runs no animation of its own: it hands over at once.
class TransitionProgress : public TransitionScene {
public:
    static TransitionProgress* create(float t, Scene* scene);

    void onEnter() override;
    void onExit() override;

    // The node shown over the scenes, built on the snapshot's sprite; none here.
    virtual ProgressTimer* buildProgressNode(RenderTexture* texture);
    // Chooses the scene to take a snapshot of and the sweep's start and end percentages.
    virtual void setUpProgress();

protected:
    TransitionProgress() = default;

    void chooseDrawOrder() override;

    float _toPercentage = 0.0f;
    float _fromPercentage = 0.0f;
    Scene* _modifiedScene = nullptr;
};

class TransitionProgressRadialCCW : public TransitionProgress {
public:
    static TransitionProgressRadialCCW* create(float t, Scene* scene);

    ProgressTimer* buildProgressNode(RenderTexture* texture) override;

protected:
    TransitionProgressRadialCCW() = default;
};

class TransitionProgressRadialCW : public TransitionProgress {
public:
    static TransitionProgressRadialCW* create(float t, Scene* scene);

    ProgressTimer* buildProgressNode(RenderTexture* texture) override;

protected:
    TransitionProgressRadialCW() = default;
};

class TransitionProgressHorizontal : public TransitionProgress {
public:
    static TransitionProgressHorizontal* create(float t, Scene* scene);

    ProgressTimer* buildProgressNode(RenderTexture* texture) override;

protected:
    TransitionProgressHorizontal() = default;
};

class TransitionProgressVertical : public TransitionProgress {
public:
    static TransitionProgressVertical* create(float t, Scene* scene);

    ProgressTimer* buildProgressNode(RenderTexture* texture) override;

protected:
    TransitionProgressVertical() = default;
};

class TransitionProgressInOut : public TransitionProgress {
public:
    static TransitionProgressInOut* create(float t, Scene* scene);

    ProgressTimer* buildProgressNode(RenderTexture* texture) override;
    void setUpProgress() override;

protected:
    TransitionProgressInOut() = default;
    void chooseDrawOrder() override;
};

class TransitionProgressOutIn : public TransitionProgress {
public:
    static TransitionProgressOutIn* create(float t, Scene* scene);

    ProgressTimer* buildProgressNode(RenderTexture* texture) override;

protected:
    TransitionProgressOutIn() = default;
};

} // namespace engine
