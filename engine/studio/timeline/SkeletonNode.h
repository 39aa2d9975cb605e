// studio::timeline::SkeletonNode: the root of an editor skeleton, a bone that is its own root. It
// keeps every bone below it by name and named suits (which skin each bone shows). After its
// children are visited (which moves the bones but draws none of their skins) it visits the skins
// of all visible bones in one order sorted across the skeleton by local z order, and with debug
// drawing on it draws the racks of all bones with one render command.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "foundation/base/Map.h"
#include "studio/timeline/BoneNode.h"

namespace studio {
namespace timeline {

class SkeletonNode : public BoneNode {
    friend class BoneNode;

public:
    static SkeletonNode* create();

    // The bone registered under the name, or null.
    BoneNode* getBoneNode(const std::string& boneName);
    const engine::Map<std::string, BoneNode*>& getAllSubBonesMap() const { return _subBonesMap; }

    // A suit: the skin each named bone shows. A group name that exists keeps its first map.
    void addSkinGroup(std::string groupName, std::map<std::string, std::string> boneSkinNameMap);
    // Shows the group's skins (hiding their bones' others); an unknown group changes nothing.
    void changeSkins(const std::string& groupName);
    // Bones that are not registered are skipped.
    void changeSkins(const std::map<std::string, std::string>& boneSkinNameMap);

    engine::Rect getBoundingBox() const override;
    void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override;
    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform,
               uint32_t parentFlags) override;
    bool init() override;

protected:
    SkeletonNode();
    ~SkeletonNode() override;

    void updateColor() override;
    void updateRackVertices() override;
    void drawRack(const engine::Mat4& transform, uint32_t flags) override;

private:
    // Collects the visible bones again when a bone came, went, was shown or hidden, and sorts them
    // when one was re-ordered.
    void refreshDrawingOrder();
    void drawBatchedRacks(const engine::Mat4& transform);
    void markBonesDirty()
    {
        _subBonesDirty = true;
        _subBonesOrderDirty = true;
    }

    engine::Map<std::string, BoneNode*> _subBonesMap;
    engine::Vec2 _squareVertices[8];
    engine::Color4F _squareColors[8];
    engine::Vec3 _noMVPVertices[8];
    std::map<std::string, std::map<std::string, std::string>> _skinGroupMap;
    engine::Vector<BoneNode*> _subOrderedAllBones;
    bool _subBonesDirty = true;
    bool _subBonesOrderDirty = true;
    std::vector<engine::Vec3> _batchedBoneVertices;
    std::vector<engine::Color4F> _batchedBoneColors;
    int _batchedVeticesCount = 0;
    engine::CustomCommand _batchBoneCommand;

    ENGINE_DISALLOW_COPY_AND_ASSIGN(SkeletonNode);
};

} // namespace timeline
} // namespace studio
