// A sprite that always turns its face to the camera being visited: each visit replaces its
// model-view transform by one whose axes come from the camera, keeping the node's own position
// and scale. It draws as a transparent 3D command, so that it sorts by depth among the 3D ones.
#pragma once

#include <string>

#include "scene/Sprite.h"

namespace engine {

class BillBoard : public Sprite {
public:
    enum class Mode {
        // Faces along the line from the billboard's anchor to the camera's position.
        FACE_CAMERA_POSITION = 0,
        // Faces along the camera's viewing direction: all billboards stay parallel to the view.
        FACE_VIEW_PLANE = 1,
    };

    static BillBoard* create(Mode mode = Mode::FACE_CAMERA_POSITION);
    static BillBoard* create(const std::string& filename, Mode mode = Mode::FACE_CAMERA_POSITION);
    static BillBoard* create(const std::string& filename, const Rect& rect,
                             Mode mode = Mode::FACE_CAMERA_POSITION);
    static BillBoard* createWithTexture(Texture2D* texture, Mode mode = Mode::FACE_CAMERA_POSITION);

    void setMode(Mode mode);
    Mode getMode() const { return _mode; }

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    BillBoard();
    ~BillBoard() override;

    // Turns the model-view transform toward the visiting camera; false without one.
    bool calculateBillboardTransform();

    Mat4 _camWorldMat;
    Mat4 _mvTransform;
    Mode _mode = Mode::FACE_CAMERA_POSITION;
    bool _modeDirty = false;
};

} // namespace engine
