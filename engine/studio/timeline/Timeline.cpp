// studio::timeline::Timeline: its frames, the jump and the step to a frame index, and cloning.
#include "studio/timeline/Timeline.h"

#include <new>

namespace studio {
namespace timeline {

Timeline* Timeline::create()
{
    return engine::autoreleaseOrDelete(new (std::nothrow) Timeline(), true);
}

Timeline::Timeline() = default;

Timeline::~Timeline()
{
    // A frame retained elsewhere can outlive its timeline, so its plain back pointer is cleared.
    for (Frame* frame : _frames)
        frame->setTimeline(nullptr);
}

// Binary search for the place after the last frame whose index is not greater, so frames with
// equal indices stay in the order they were added. For indices 0, 10, 10, 20 and a new 10, lo goes
// 0 to 3 and the result is 3. An empty timeline gives 0. The frames must already be in order.
size_t Timeline::orderedPlace(unsigned int frameIndex) const
{
    size_t lo = 0;
    size_t hi = _frames.size();
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (_frames.at(mid)->getFrameIndex() <= frameIndex)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

void Timeline::forgetKeyFrame()
{
    // Positions into the frames are stale once the frames move; the next goto or step starts over.
    _currentKeyFrame = nullptr;
    _currentKeyFrameIndex = 0;
    // A zero duration also keeps advanceKeyFrame's early return from firing, as no unsigned
    // distance is below 0.
    _betweenDuration = 0;
    _fromIndex = 0;
    _toIndex = 0;
}

void Timeline::addFrame(Frame* frame)
{
    if (!frame)
        return;
    const size_t place = orderedPlace(frame->getFrameIndex());
    // Appending moves no other frame, so the stored positions stay valid and playing goes on
    // undisturbed.
    if (place != _frames.size())
        forgetKeyFrame();
    _frames.insert(place, frame);
    frame->setTimeline(this);
}

void Timeline::insertFrame(Frame* frame, int index)
{
    if (!frame)
        return;
    const unsigned int frameIndex = frame->getFrameIndex();
    size_t place = static_cast<size_t>(index);
    // The caller's place is taken only if it keeps the indices in order, equal neighbours allowed.
    // With frames at 0, 10, 20, a frame at 15 is accepted at place 2, but asked for at place 1 it
    // fails 15 <= 10 and orderedPlace puts it at 2. The range test comes first, as it guards the
    // reads of the neighbours.
    const bool keepsOrder = index >= 0 && place <= _frames.size() &&
                            (place == 0 || _frames.at(place - 1)->getFrameIndex() <= frameIndex) &&
                            (place == _frames.size() || frameIndex <= _frames.at(place)->getFrameIndex());
    if (!keepsOrder)
        place = orderedPlace(frameIndex);
    forgetKeyFrame();
    _frames.insert(place, frame);
    frame->setTimeline(this);
}

void Timeline::removeFrame(Frame* frame)
{
    if (!frame)
        return;
    // Done before the erase, which may release the last reference to the frame.
    frame->setTimeline(nullptr);
    if (_frames.contains(frame)) {
        forgetKeyFrame();
        _frames.eraseObject(frame);
    }
}

void Timeline::keepInOrder(Frame* frame)
{
    const ptrdiff_t at = _frames.getIndex(frame);
    if (at < 0)
        return;
    const size_t index = static_cast<size_t>(at);
    const unsigned int frameIndex = frame->getFrameIndex();
    // A new index that still fits between the neighbours moves nothing, so the current key frame
    // is kept.
    if ((index == 0 || _frames.at(index - 1)->getFrameIndex() <= frameIndex) &&
        (index + 1 == _frames.size() || frameIndex <= _frames.at(index + 1)->getFrameIndex()))
        return;
    // Erasing drops the timeline's reference; this one keeps the frame alive until it is inserted
    // again.
    engine::RefPtr<Frame> keep = frame;
    _frames.erase(index);
    // The search runs with the frame taken out, because its changed index would break the order
    // the search relies on. Changing 0 to 15 in 0, 10, 20 leaves 10, 20, and the frame goes in at
    // place 1.
    _frames.insert(orderedPlace(frameIndex), frame);
    forgetKeyFrame();
}

void Timeline::setNode(engine::Node* node)
{
    _node = node;
    for (Frame* frame : _frames)
        frame->setNode(node);
}

Timeline* Timeline::clone() const
{
    Timeline* timeline = create();
    if (!timeline)
        return nullptr;
    timeline->_actionTag = _actionTag;
    // The source is in order, so each copy is appended and equal indices keep their sequence. The
    // copies have no node until setNode is called on the new timeline.
    for (Frame* frame : _frames)
        timeline->addFrame(frame->clone());
    return timeline;
}

void Timeline::gotoFrame(int frameIndex)
{
    if (_frames.empty())
        return;
    // A jump looks the key frame up directly and does not enter the frames it skips; stepToFrame
    // walks over them and enters those marked to be entered when passed. Both need at least one
    // frame, hence the test above.
    searchKeyFrame(static_cast<unsigned int>(frameIndex));
    applyKeyFrame(static_cast<unsigned int>(frameIndex));
}

void Timeline::stepToFrame(int frameIndex)
{
    if (_frames.empty())
        return;
    advanceKeyFrame(static_cast<unsigned int>(frameIndex));
    applyKeyFrame(static_cast<unsigned int>(frameIndex));
}

void Timeline::enter(Frame* frame, Frame* next, unsigned int frameIndex)
{
    // An event listener may take the frame off the timeline while it is being entered.
    engine::RefPtr<Frame> keep = frame;
    // Set before the frame is entered: if a listener changes the frames, forgetKeyFrame clears
    // this, and applyKeyFrame then finds null and stops. Set afterwards, it would bring the stale
    // frame back.
    _currentKeyFrame = frame;
    frame->onFrameEnter(next, static_cast<int>(frameIndex));
}

void Timeline::applyKeyFrame(unsigned int frameIndex)
{
    if (!_currentKeyFrame)
        return;
    // For a key frame at 10 with a duration of 20, index 15 gives 5 / 20 = 0.25. A zero duration,
    // as on the last key frame, gives 0 instead of a division by zero.
    const float progress = _betweenDuration == 0 ? 0.0f
                                                 : static_cast<float>(frameIndex - _currentKeyFrameIndex) /
                                                       static_cast<float>(_betweenDuration);
    _currentKeyFrame->apply(progress);
}

void Timeline::searchKeyFrame(unsigned int frameIndex)
{
    const int count = static_cast<int>(_frames.size());
    Frame* first = _frames.at(0);
    Frame* last = _frames.at(count - 1);

    if (frameIndex < first->getFrameIndex()) {
        const unsigned int previous = _currentKeyFrameIndex;
        _fromIndex = _toIndex = 0;
        _currentKeyFrameIndex = 0;
        _betweenDuration = first->getFrameIndex();
        // Before the first key frame, that frame is entered with itself as next, so there is no
        // difference to tween and its own value holds. Coming back from its normal stretch it must
        // be entered again, because it still holds the difference to the second frame.
        if (previous >= first->getFrameIndex() || _currentKeyFrame != first)
            enter(first, first, frameIndex);
        return;
    }

    if (frameIndex >= last->getFrameIndex()) {
        _fromIndex = count - 1;
        _toIndex = 0;
        _currentKeyFrameIndex = last->getFrameIndex();
        _betweenDuration = 0;
        // A frame marked to be entered when passed is entered on every jump to or past the end,
        // even when it is already current; others only when they were not current.
        if (last->isEnterWhenPassed() || _currentKeyFrame != last)
            enter(last, last, frameIndex);
        return;
    }

    // The two cases above leave an index from the first key frame up to just before the last, so
    // there are at least two frames and mid + 1 stays in range. Of key frames with equal indices
    // the last is found: in 0, 10, 10, 20, index 10 first tries position 1, fails 10 < 10, and
    // settles on position 2.
    int lo = 0;
    int hi = count - 1;
    int mid = 0;
    bool found = false;
    while (!found) {
        mid = (lo + hi) / 2;
        const unsigned int at = _frames.at(mid)->getFrameIndex();
        if (at <= frameIndex && frameIndex < _frames.at(mid + 1)->getFrameIndex()) {
            found = true;
        } else if (at > frameIndex) {
            hi = mid - 1;
            if (!(lo < mid))
                break;
        } else {
            lo = mid + 1;
            if (!(mid < hi))
                break;
        }
    }
    // Read before it is overwritten; the test below needs to know where the timeline was.
    const unsigned int previous = _currentKeyFrameIndex;
    _fromIndex = mid;
    _toIndex = mid + 1;
    Frame* from = _frames.at(mid);
    Frame* to = _frames.at(mid + 1);
    _currentKeyFrameIndex = from->getFrameIndex();
    _betweenDuration = to->getFrameIndex() - from->getFrameIndex();
    // Inside the same stretch the frame is not entered again, only applied. The exception is
    // arriving from before the first key frame, where it was entered with itself as next and now
    // needs the difference to the second.
    if ((_fromIndex == 0 && previous < first->getFrameIndex()) || _currentKeyFrame != from)
        enter(from, to, frameIndex);
}

void Timeline::advanceKeyFrame(unsigned int frameIndex)
{
    const unsigned int count = static_cast<unsigned int>(_frames.size());
    // Still between the same two key frames. The first comparison keeps the unsigned subtraction
    // from wrapping. At key frame 10 with duration 20, index 29 returns here and 30 goes on.
    if (_currentKeyFrameIndex <= frameIndex && frameIndex - _currentKeyFrameIndex < _betweenDuration)
        return;

    Frame* first = _frames.at(0);
    if (frameIndex < first->getFrameIndex()) {
        _currentKeyFrameIndex = 0;
        _betweenDuration = first->getFrameIndex();
        enter(first, first, frameIndex);
        return;
    }

    const unsigned int lastIndex = _frames.at(count - 1)->getFrameIndex();
    // Indices past the end are cut back to the last key frame so that the walk can stop on it:
    // with the last at 40, index 55 becomes 40.
    unsigned int target = frameIndex;
    if (frameIndex >= lastIndex) {
        target = lastIndex;
        if (_currentKeyFrameIndex >= target)
            return;
    }

    if (_toIndex < 0 || static_cast<unsigned int>(_toIndex) >= count)
        _toIndex = 0;
    Frame* from = nullptr;
    Frame* to = nullptr;
    // Ordered frames stop the walk within one round; the bound only makes that visible.
    for (unsigned int walked = 0; walked <= count; ++walked) {
        // Each round moves one key frame on and wraps to the start after the last, which is how a
        // lower index is reached when playing loops. With key frames 0, 10, 20, 30 and 0 current,
        // a step to 25 passes 10 and stops at 20, since 20 < 25 < 30.
        _fromIndex = _toIndex;
        from = _frames.at(_fromIndex);
        _currentKeyFrameIndex = from->getFrameIndex();
        _toIndex = static_cast<unsigned int>(_fromIndex + 1) < count ? _fromIndex + 1 : 0;
        to = _frames.at(_toIndex);
        if (!from || !to) {
            // A passed frame's listener changed the frames under the walk.
            forgetKeyFrame();
            return;
        }
        const unsigned int fromIndex = from->getFrameIndex();
        if (target == fromIndex || (fromIndex < target && target < to->getFrameIndex()))
            break;
        // A passed frame is entered with its own index, not the target, so its listener sees the
        // index it belongs to.
        if (from->isEnterWhenPassed())
            enter(from, to, fromIndex);
    }
    if (!from || !to)
        return;
    // After the last key frame the walk has wrapped to the first, whose smaller index would make
    // the unsigned duration below wrap around. Using the frame itself gives a duration of 0 and
    // nothing to tween.
    if (static_cast<unsigned int>(_fromIndex) == count - 1)
        to = from;
    _betweenDuration = to->getFrameIndex() - from->getFrameIndex();
    enter(from, to, target);
}

} // namespace timeline
} // namespace studio
