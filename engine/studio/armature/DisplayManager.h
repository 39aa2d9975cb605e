// The display list of one bone and the switch between its entries. A bone shows at most one
// display at a time, chosen by index (-1: nothing); the armature draws the current display node
// itself, so display nodes are never node children of the bone or the armature.
#pragma once

#include <string>

#include "foundation/base/Ref.h"
#include "foundation/base/Vector.h"
#include "foundation/math/Geometry.h"
#include "scene/Node.h"
#include "studio/armature/ArmatureRecords.h"
#include "studio/armature/DecorativeDisplay.h"

namespace engine {
class Sprite;
}

namespace studio {

class Bone;

// Whether the world point lies in the sprite's content rectangle (edges included); the point in
// the sprite's node space goes to `outPoint`.
bool spriteContainsPoint(engine::Sprite* sprite, const engine::Vec2& point, engine::Vec2& outPoint);

class DisplayManager : public engine::Ref {
public:
    static DisplayManager* create(Bone* bone);

    DisplayManager() = default;
    ~DisplayManager() override;

    bool init(Bone* bone);

    // One entry per display data of the bone data, each with its node made.
    virtual void initDisplayList(BoneData* boneData);

    // An index inside the list replaces that entry, any other appends one. At the current index
    // the new display is shown at once.
    void addDisplay(DisplayData* displayData, int index);
    void addDisplay(engine::Node* display, int index);
    // Indexes outside the list are ignored.
    void removeDisplay(int index);

    const engine::Vector<DecorativeDisplay*>& getDecorativeDisplayList() const { return _decoDisplayList; }

    // -1 hides the display; an index past the list only sets the force flag. While forced, key
    // frames do not switch the display.
    void changeDisplayWithIndex(int index, bool force);
    void changeDisplayWithName(const std::string& name, bool force);

    engine::Node* getDisplayRenderNode() const { return _displayRenderNode; }
    int getDisplayRenderNodeType() const { return _displayType; }
    int getCurrentDisplayIndex() const { return _displayIndex; }

    virtual void setCurrentDecorativeDisplay(DecorativeDisplay* decoDisplay);
    virtual DecorativeDisplay* getCurrentDecorativeDisplay() const { return _currentDecoDisplay; }
    // Null for an index outside the list.
    virtual DecorativeDisplay* getDecorativeDisplayByIndex(int index) const;

    // Without a display node the flag keeps its value.
    virtual void setVisible(bool visible);
    virtual bool isVisible() const { return _visible; }

    engine::Size getContentSize() const;
    engine::Rect getBoundingBox() const;
    engine::Vec2 getAnchorPoint() const;
    engine::Vec2 getAnchorPointInPoints() const;

    // Only sprite displays contain points.
    virtual bool containPoint(engine::Vec2& point);
    virtual bool containPoint(float x, float y);

    virtual void setForceChangeDisplay(bool force) { _forceChangeDisplay = force; }
    virtual bool isForceChangeDisplay() const { return _forceChangeDisplay; }

private:
    bool validIndex(int index) const
    {
        return index >= 0 && static_cast<size_t>(index) < _decoDisplayList.size();
    }
    DecorativeDisplay* entryFor(int index);
    void showAgainIfCurrent(int index);

    engine::Vector<DecorativeDisplay*> _decoDisplayList;
    engine::RefPtr<engine::Node> _displayRenderNode;
    int _displayType = DISPLAY_NONE;
    DecorativeDisplay* _currentDecoDisplay = nullptr;
    int _displayIndex = -1;
    bool _forceChangeDisplay = false;
    bool _visible = true;
    Bone* _bone = nullptr;
};

} // namespace studio
