// builder::CCBAnimationManager: the timelines of one .ccbi document. The reader fills it with
// the document's sequences, its auto-play sequence and (for script-controlled documents) the
// names of the callback keyframes.
#pragma once

#include "editor-support/ccb/CCBSequence.h"
#include "foundation/base/Ref.h"
#include "foundation/base/Value.h"
#include "foundation/base/Vector.h"
#include "foundation/math/Geometry.h"

namespace engine {
class Node;
}

namespace builder {

class CCBAnimationManager : public engine::Ref {
public:
    static CCBAnimationManager* create();
    bool init() { return true; }

    bool isScriptControlled() const { return _scriptControlled; }
    void setScriptControlled(bool scriptControlled) { _scriptControlled = scriptControlled; }

    engine::Vector<CCBSequence*>& getSequences() { return _sequences; }
    void setSequences(const engine::Vector<CCBSequence*>& sequences) { _sequences = sequences; }
    int getAutoPlaySequenceId() const { return _autoPlaySequenceId; }
    void setAutoPlaySequenceId(int id) { _autoPlaySequenceId = id; }

    const engine::Size& getRootContainerSize() const { return _rootContainerSize; }
    void setRootContainerSize(const engine::Size& size) { _rootContainerSize = size; }
    // The content size of `node`, or the root container size for a null node.
    engine::Size getContainerSize(engine::Node* node) const;

    // "<target type>:<name>" of every callback keyframe of a script-controlled document.
    engine::ValueVector& getKeyframeCallbacks() { return _keyframeCallbacks; }

private:
    bool _scriptControlled = false;
    engine::Vector<CCBSequence*> _sequences;
    int _autoPlaySequenceId = 0;
    engine::Size _rootContainerSize;
    engine::ValueVector _keyframeCallbacks;
};

} // namespace builder
