// studio::timeline::Timeline: the key frames of one property of one node, the node named by an
// action tag. Its ActionTimeline moves it to a frame index either by jumping (gotoFrame: a binary
// search, entering only the covering frame) or by stepping forward while playing (stepToFrame: a
// walk from the last span, entering every passed event frame on the way).
//
// The frames are kept in ascending frame index: added frames go to their place in the order, so
// both searches always end. Main thread only.
#pragma once

#include <cstdint>

#include "foundation/base/Ref.h"
#include "foundation/base/Vector.h"
#include "studio/timeline/Frame.h"

namespace engine {
class Node;
}

namespace studio {
namespace timeline {

class ActionTimeline;

class Timeline : public engine::Ref {
public:
    static Timeline* create();
    ~Timeline() override;

    virtual void gotoFrame(int frameIndex);
    virtual void stepToFrame(int frameIndex);

    virtual const engine::Vector<Frame*>& getFrames() const { return _frames; }
    // After the frames of the same index already there.
    virtual void addFrame(Frame* frame);
    // At `index` when that keeps the order, otherwise at the frame's place in the order.
    virtual void insertFrame(Frame* frame, int index);
    virtual void removeFrame(Frame* frame);

    virtual void setActionTag(int tag) { _actionTag = tag; }
    virtual int getActionTag() const { return _actionTag; }

    // Gives the node to every frame held now.
    virtual void setNode(engine::Node* node);
    virtual engine::Node* getNode() const { return _node; }

    virtual void setActionTimeline(ActionTimeline* action) { _actionTimeline = action; }
    virtual ActionTimeline* getActionTimeline() const { return _actionTimeline; }

    // A new autoreleased timeline with the same tag and clones of the frames.
    virtual Timeline* clone() const;

    // Moves a held frame whose index changed back to its place.
    void keepInOrder(Frame* frame);

protected:
    Timeline();

    virtual void applyKeyFrame(unsigned int frameIndex);
    virtual void searchKeyFrame(unsigned int frameIndex);
    virtual void advanceKeyFrame(unsigned int frameIndex);

    // The current key frame becomes `frame`, which is entered with `next` at `frameIndex`.
    void enter(Frame* frame, Frame* next, unsigned int frameIndex);
    // Where a frame of this index goes: after every frame of an index not above it.
    size_t orderedPlace(unsigned int frameIndex) const;
    void forgetKeyFrame();

    engine::Vector<Frame*> _frames;
    Frame* _currentKeyFrame = nullptr;
    unsigned int _currentKeyFrameIndex = 0;
    int _fromIndex = 0;
    int _toIndex = 0;
    unsigned int _betweenDuration = 0;
    int _actionTag = 0;
    ActionTimeline* _actionTimeline = nullptr;
    engine::Node* _node = nullptr;
};

} // namespace timeline
} // namespace studio
