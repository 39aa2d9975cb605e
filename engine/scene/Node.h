// Node: the base of the scene graph. A node owns its children (retained, kept in sibling order:
// local z order, then order of arrival), knows its parent (not retained), and carries a tag, a
// name, a 2D/3D transform with cached matrices behind dirty flags, colour and opacity with an
// optional cascade to the children, user data, components, and the scheduler, action manager
// and event dispatcher it forwards its timers, actions and listeners to.
//
// Main thread only. A child removed while its parent is visiting, entering, leaving or
// enumerating is kept alive until the parent is done with it and is not visited afterwards.
#pragma once

#include <sys/types.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/base/Macros.h"
#include "foundation/base/Ref.h"
#include "foundation/base/ScriptSupport.h"
#include "foundation/base/Types.h"
#include "foundation/base/Vector.h"
#include "foundation/math/AffineTransform.h"
#include "foundation/math/Geometry.h"
#include "foundation/math/Mat4.h"
#include "foundation/math/Quaternion.h"
#include "foundation/math/Vec2.h"
#include "foundation/math/Vec3.h"
#include "renderer/RenderView.h"

namespace engine {

class Action;
class ActionManager;
struct ActionNodeLink;
class Camera;
class Component;
class ComponentContainer;
class SceneHost;
class LineRecord;
class EventDispatcher;
class GLProgram;
class GLProgramState;
class Renderer;
class Scene;
class Scheduler;
class Touch;

// Flags word handed down a visit.
enum {
    FLAGS_TRANSFORM_DIRTY = (1 << 0),
    FLAGS_CONTENT_SIZE_DIRTY = (1 << 1),
    FLAGS_DIRTY_MASK = (FLAGS_TRANSFORM_DIRTY | FLAGS_CONTENT_SIZE_DIRTY),
};

// Sibling order: lower local z order first, then earlier arrival.
class Node;
bool nodeComparisonLess(Node* n1, Node* n2);

class Node : public Ref {
public:
    // The tag of a node that was given none.
    static const int INVALID_TAG = -1;
    // The most ancestors a node may have. The walks of a tree (visit, enter and exit, cleanup,
    // release) recurse once a level, so a deeper tree would run out of native stack; an add that
    // would make one is refused.
    static const int MAX_TREE_DEPTH = 1024;

    static Node* create();

    // Nodes come and go by the thousand in a frame: a freed node's block is kept for the next node
    // of its size (foundation/base/BlockCache.h).
    static void* operator new(size_t size);
    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* block, size_t size) noexcept;
    // A constructor that failed after the non-throwing new.
    static void operator delete(void* block, const std::nothrow_t&) noexcept;

    // ---- [Description and z order] --------------------------------------------------------------
    virtual std::string getDescription() const;

    virtual void setLocalZOrder(int localZOrder);
    virtual void setZOrder(int localZOrder) { setLocalZOrder(localZOrder); }
    // Stores the value only: no reordering, no dispatcher notice.
    virtual void _setLocalZOrder(int z);
    virtual int getLocalZOrder() const { return _localZOrder; }
    virtual int getZOrder() const { return getLocalZOrder(); }
    virtual void setGlobalZOrder(float globalZOrder);
    virtual float getGlobalZOrder() const { return _globalZOrder; }

    // ---- [Transform properties] -----------------------------------------------------------------
    virtual void setScaleX(float scaleX);
    virtual float getScaleX() const;
    virtual void setScaleY(float scaleY);
    virtual float getScaleY() const;
    virtual void setScaleZ(float scaleZ);
    virtual float getScaleZ() const;
    virtual void setScale(float scale);
    virtual float getScale() const;
    virtual void setScale(float scaleX, float scaleY);

    virtual void setPosition(const Vec2& position);
    virtual void setNormalizedPosition(const Vec2& position);
    virtual const Vec2& getPosition() const;
    virtual const Vec2& getNormalizedPosition() const;
    virtual void setPosition(float x, float y);
    virtual void getPosition(float* x, float* y) const;
    virtual void setPositionX(float x);
    virtual float getPositionX() const;
    virtual void setPositionY(float y);
    virtual float getPositionY() const;
    virtual void setPosition3D(const Vec3& position);
    virtual Vec3 getPosition3D() const;
    virtual void setPositionZ(float positionZ);
    virtual void setVertexZ(float vertexZ) { setPositionZ(vertexZ); }
    virtual float getPositionZ() const;
    virtual float getVertexZ() const { return getPositionZ(); }

    virtual void setSkewX(float skewX);
    virtual float getSkewX() const;
    virtual void setSkewY(float skewY);
    virtual float getSkewY() const;

    virtual void setAnchorPoint(const Vec2& anchorPoint);
    virtual const Vec2& getAnchorPoint() const;
    virtual const Vec2& getAnchorPointInPoints() const;

    virtual void setContentSize(const Size& contentSize);
    virtual const Size& getContentSize() const;

    virtual void setVisible(bool visible);
    virtual bool isVisible() const;

    virtual void setRotation(float rotation);
    virtual float getRotation() const;
    virtual void setRotation3D(const Vec3& rotation);
    virtual Vec3 getRotation3D() const;
    virtual void setRotationQuat(const Quaternion& quat);
    virtual Quaternion getRotationQuat() const;

    virtual void setRotationSkewX(float rotationX);
    virtual void setRotationX(float rotationX) { setRotationSkewX(rotationX); }
    virtual float getRotationSkewX() const;
    virtual float getRotationX() const { return getRotationSkewX(); }
    virtual void setRotationSkewY(float rotationY);
    virtual void setRotationY(float rotationY) { setRotationSkewY(rotationY); }
    virtual float getRotationSkewY() const;
    virtual float getRotationY() const { return getRotationSkewY(); }

    virtual void ignoreAnchorPointForPosition(bool ignore);
    virtual bool isIgnoreAnchorPointForPosition() const;

    // ---- [Children] -----------------------------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);

    virtual Node* getChildByTag(int tag) const;
    virtual Node* getChildByName(const std::string& name) const;
    // Calls `callback` for every node matching `name` (syntax in Node.cpp); a callback
    // returning true stops the search. Nodes removed by the callback are not visited further.
    virtual void enumerateChildren(const std::string& name, std::function<bool(Node* node)> callback) const;

    virtual Vector<Node*>& getChildren() { return _children; }
    virtual const Vector<Node*>& getChildren() const { return _children; }
    virtual ssize_t getChildrenCount() const;

    virtual void setParent(Node* parent);
    virtual Node* getParent() { return _parent; }
    virtual const Node* getParent() const { return _parent; }

    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);

    virtual void reorderChild(Node* child, int localZOrder);
    virtual void sortAllChildren();
    // The second list of children a subclass keeps (the protected children), or null; walks of
    // every node read it beside the node's own children (`Node::getChildren`, which a subclass's
    // getChildren may not answer). The sorting form first sorts it as the visit does, for walks
    // that follow the drawing order.
    virtual const Vector<Node*>* getOwnChildList() const { return nullptr; }
    virtual const Vector<Node*>* sortOwnChildList() { return nullptr; }

    // ---- [Naming and user data] -----------------------------------------------------------------
    virtual int getTag() const;
    virtual void setTag(int tag);
    virtual const std::string& getName() const;
    virtual void setName(const std::string& name);

    virtual void* getUserData() { return _userData; }
    virtual const void* getUserData() const { return _userData; }
    virtual void setUserData(void* userData);
    virtual Ref* getUserObject() { return _userObject; }
    virtual const Ref* getUserObject() const { return _userObject; }
    virtual void setUserObject(Ref* userObject);

    // ---- [Shader state] -------------------------------------------------------------------------
    virtual void setGLProgram(GLProgram* glprogram);
    virtual void setGLProgramState(GLProgramState* glProgramState);

    // ---- [Lifecycle] ----------------------------------------------------------------------------
    virtual bool isRunning() const;
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    virtual void onExitTransitionDidStart();
    // Stops the node's actions and timers, and those of its subtree.
    virtual void cleanup();

    // ---- [Drawing and visiting] -----------------------------------------------------------------
    virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags);
    virtual void draw();
    virtual void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    virtual void visit();
    // A visit of a node's children prefetches ahead (Prefetch.h): two children ahead, the lines a
    // visit reads of every node; a kind whose draw reaches further (a 3D sprite's meshes and their
    // materials) points `_drawnLines` at the record of what its last draw read, and then the lines
    // come four children ahead and, two children ahead when the visiting camera sees the child,
    // what the record holds. A kind whose draw reads a fixed run of its own fields instead (a
    // sprite of its own quad) names that run (`_drawnFieldsAt`, `_drawnFieldsSize`) and leaves
    // `_drawnLines` null: the walk then asks for the run where it would have read the record.
    void prefetchVisitLines() const;
    // Asks for what the node's last draw read beyond the lines above: the record's lines, or the
    // run of fields named.
    void prefetchDrawnLines() const;

    virtual Scene* getScene() const;

    virtual Rect getBoundingBox() const;
    virtual Rect boundingBox() const { return getBoundingBox(); }

    // ---- [Managers] -----------------------------------------------------------------------------
    virtual void setEventDispatcher(EventDispatcher* dispatcher);
    virtual EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    virtual void setActionManager(ActionManager* actionManager);
    virtual ActionManager* getActionManager() { return _actionManager; }
    virtual const ActionManager* getActionManager() const { return _actionManager; }
    virtual Action* runAction(Action* action);
    virtual void setScheduler(Scheduler* scheduler);
    virtual Scheduler* getScheduler() { return _scheduler; }
    virtual const Scheduler* getScheduler() const { return _scheduler; }

    virtual void resume();
    virtual void pause();
    virtual void update(float delta);
    virtual void updateTransform();

    // ---- [Transforms] ---------------------------------------------------------------------------
    virtual const Mat4& getNodeToParentTransform() const;
    virtual AffineTransform getNodeToParentAffineTransform() const;
    // Up to (not including) `ancestor`; a null ancestor gives the world transform.
    virtual Mat4 getNodeToParentTransform(Node* ancestor) const;
    virtual AffineTransform getNodeToParentAffineTransform(Node* ancestor) const;
    virtual void setNodeToParentTransform(const Mat4& transform);
    virtual AffineTransform nodeToParentTransform() const { return getNodeToParentAffineTransform(); }
    virtual const Mat4& getParentToNodeTransform() const;
    virtual AffineTransform getParentToNodeAffineTransform() const;
    virtual AffineTransform parentToNodeTransform() const { return getParentToNodeAffineTransform(); }
    virtual Mat4 getNodeToWorldTransform() const;
    virtual AffineTransform getNodeToWorldAffineTransform() const;
    virtual AffineTransform nodeToWorldTransform() const { return getNodeToWorldAffineTransform(); }
    virtual Mat4 getWorldToNodeTransform() const;
    virtual AffineTransform getWorldToNodeAffineTransform() const;
    virtual AffineTransform worldToNodeTransform() const { return getWorldToNodeAffineTransform(); }
    // A count that moves whenever anything a node-to-parent transform is made of changes, or a
    // node gains, loses or changes its parent. While it stands, the transforms of the nodes that
    // report their changes, and their parents, are as they were.
    static uint64_t getTransformChangeCount() { return s_transformChanges; }
    // False for a node whose node-to-parent transform follows something outside the node (a
    // bone, an armature): it can change without the count moving, so it must be compared.
    bool reportsTransformChanges() const { return _reportsTransformChanges; }

    // ---- [Components] ---------------------------------------------------------------------------
    virtual bool addComponent(Component* component);
    virtual bool removeComponent(const std::string& name);
    virtual bool removeComponent(Component* component);
    virtual void removeAllComponents();

    // ---- [Colour and opacity] -------------------------------------------------------------------
    virtual uint8_t getOpacity() const;
    virtual uint8_t getDisplayedOpacity() const;
    virtual void setOpacity(uint8_t opacity);
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual bool isCascadeOpacityEnabled() const;
    virtual void setCascadeOpacityEnabled(bool cascadeOpacityEnabled);
    virtual const Color3B& getColor() const;
    virtual const Color3B& getDisplayedColor() const;
    virtual void setColor(const Color3B& color);
    virtual void updateDisplayedColor(const Color3B& parentColor);
    virtual bool isCascadeColorEnabled() const;
    virtual void setCascadeColorEnabled(bool cascadeColorEnabled);
    virtual void setOpacityModifyRGB(bool /*value*/) {}
    virtual bool isOpacityModifyRGB() const { return false; }

    virtual void setCameraMask(unsigned short mask, bool applyChildren = true);

    virtual bool init();

    virtual void updateCascadeOpacity();
    virtual void disableCascadeOpacity();
    virtual void updateCascadeColor();
    virtual void disableCascadeColor();
    virtual void updateColor() {}

    // ---- [Non-virtual operations] ---------------------------------------------------------------
    // Stores the value only, like _setLocalZOrder.
    void setOrderOfArrival(int orderOfArrival);
    int getOrderOfArrival() const { return _orderOfArrival; }

    void setAdditionalTransform(const Mat4* additionalTransform);
    void setAdditionalTransform(const Mat4& additionalTransform)
    {
        setAdditionalTransform(&additionalTransform);
    }
    void setAdditionalTransform(const AffineTransform& additionalTransform);

    unsigned short getCameraMask() const { return _cameraMask; }

    GLProgram* getGLProgram() const;
    GLProgramState* getGLProgramState() const { return _glProgramState; }

    // Point conversions through the world transform (z = 0, w = 1).
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(Touch* touch) const;

    // Lifecycle callbacks, run by the lifecycle operations.
    void setOnEnterCallback(const std::function<void()>& callback) { _onEnterCallback = callback; }
    const std::function<void()>& getOnEnterCallback() const { return _onEnterCallback; }
    void setOnExitCallback(const std::function<void()>& callback) { _onExitCallback = callback; }
    const std::function<void()>& getOnExitCallback() const { return _onExitCallback; }
    void setonEnterTransitionDidFinishCallback(const std::function<void()>& callback)
    {
        _onEnterTransitionDidFinishCallback = callback;
    }
    const std::function<void()>& getonEnterTransitionDidFinishCallback() const
    {
        return _onEnterTransitionDidFinishCallback;
    }
    void setonExitTransitionDidStartCallback(const std::function<void()>& callback)
    {
        _onExitTransitionDidStartCallback = callback;
    }
    const std::function<void()>& getonExitTransitionDidStartCallback() const
    {
        return _onExitTransitionDidStartCallback;
    }

    // Timers, forwarded to the node's scheduler; registered paused while the node is not
    // running (onEnter resumes them).
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    void schedule(SEL_SCHEDULE selector);
    void schedule(SEL_SCHEDULE selector, float interval);
    void schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay);
    void unschedule(SEL_SCHEDULE selector);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    // Actions, forwarded to the node's action manager.
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    void stopActionsByFlags(unsigned int flags);
    Action* getActionByTag(int tag);
    ssize_t getNumberOfRunningActions() const;

    Component* getComponent(const std::string& name);

    // The node's physics body is one of its components; the 2D physics world reads it.
    void setPhysicsBody(Component* physicsBody);
    Component* getPhysicsBody() const { return _physicsBody; }

    // Script-side per-frame update (0 = none).
    void setUpdateScriptHandler(int handler) { _updateScriptHandler = handler; }
    int getUpdateScriptHandler() const { return _updateScriptHandler; }
    int getScriptType() const { return _scriptType; }

    // The flags step of a visit, shared by every class that overrides visit.
    uint32_t processParentFlags(const Mat4& parentTransform, uint32_t parentFlags);
    // Whether this node may draw in the current camera pass.
    bool isVisitableByVisitingCamera() const;

    bool isTransformDirty() const { return _transformDirty; }
    const Mat4& getModelViewTransform() const { return _modelViewTransform; }

    // The process-wide order-of-arrival counter (starts at 1).
    static int getGlobalOrderOfArrival();
    static void setGlobalOrderOfArrival(int orderOfArrival);
    // Whether some node in a children list had its sibling order (local z order or order of
    // arrival) set in place, without a reorder by its parent, in this process: its list may
    // then be out of that order until the parent sorts, which a walk follows and a comparison
    // of the two values cannot.
    static bool siblingOrderWasSetInPlace() { return s_siblingOrderSetInPlace; }

    // Sorts `nodes` in place by the sibling order.
    template <typename T> static void sortNodes(Vector<T*>& nodes);

protected:
    Node();
    ~Node() override;

    // The visit of a node whose draw shows its children itself: its transform, the camera check
    // and its own draw, with the children sorted but never visited one by one.
    void visitSelfOnly(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);

    // Whether the script object bound to this node took the node event `code` (kNodeOnEnter ...)
    // over. Asked by a subclass before its own enter/exit work, and without clearing the engine's
    // called-from-script flag, so that the base class's hook still sees it.
    bool scriptTakesOverNodeEvent(int code);

    // Sets transformUpdated, transformDirty and inverseDirty: the cached matrices are stale.
    // Moves the transform change count.
    void markTransformDirty();
    // Moves the count alone, for a change of the transform or of what it is made of that marks
    // less than markTransformDirty does. A view's culling may follow any node (a camera and what
    // it hangs from), so the views' change count moves with it.
    static void noteTransformChange()
    {
        ++s_transformChanges;
        RenderView::noteChange();
    }
    // Keep the quaternion and the three angles in step after either was set.
    void updateRotationQuat();
    void updateRotation3D();
    // The common tail of every addChild form.
    void addChildHelper(Node* child, int localZOrder, int tag, const std::string& name, bool setTag);

    // What the child list and the lists of subclasses (the protected children) share.
    // The tree rules of an add: `child` is not null, has no parent, is no scene transition and is
    // not this node or one of its ancestors (a cycle would make every walk recurse forever), and
    // no node of its subtree gets more than MAX_TREE_DEPTH ancestors. Refusals log as `caller`'s.
    bool canAdoptChild(const Node* child, const char* caller) const;
    // Levels below `root` (0 for a leaf), counted up to `limit` at most.
    static int subtreeHeight(const Node* root, int limit);
    // Appends `child`, its order and tag or name set, to `list` as a child of this node; it
    // enters a running tree and takes the cascaded colour and opacity.
    void adoptChild(Vector<Node*>& list, Node* child);
    // The exit/cleanup/unparent steps of removing one child; the caller erases it.
    void detachChild(Node* child, bool doCleanup);
    // Detaches `child` and erases it from `list`; nothing when it is not there.
    void removeChildFromList(Vector<Node*>& list, Node* child, bool cleanup);
    // Empties `list` first, then detaches every node that was in it.
    void removeAllChildrenFromList(Vector<Node*>& list, bool cleanup);
    // Visits the nodes of `list` from `index` on, up to the first of local z order 0 or more when
    // `negativeOnly`; `index` is left where the walk stopped. Each node is retained for its
    // visit, and the walk resumes after it wherever it stands then, so a node that removes
    // itself or its siblings while visited cannot break the walk.
    void visitChildrenFrom(Vector<Node*>& list, size_t& index, bool negativeOnly, Renderer* renderer,
                           uint32_t flags);
    // The middle of a visit, once the transform is set: the children below local z order 0, this
    // node's own draw when the visiting camera sees it, then the rest of the children.
    void visitChildrenAndDraw(Renderer* renderer, uint32_t flags, bool visibleByCamera);
    static Node* childInListByTag(const Vector<Node*>& list, int tag);
    // Calls `func` on every node of `list` in order; a true result stops the walk and is
    // returned. Each node is retained during its call, and the walk goes on after it wherever
    // it stands then, so nodes removed or reordered by `func` cannot break the walk.
    template <typename F> static bool walkNodesSafely(Vector<Node*>& list, F&& func);
    // Where a walk of `list` continues once `node`, found at `index` before its call, is done.
    static size_t nextIndexAfter(const Vector<Node*>& list, size_t index, const Node* node);
    // One level of the enumerateChildren pattern search.
    bool doEnumerate(std::string name, const std::function<bool(Node*)>& callback) const;
    bool doEnumerateRecursive(const Node* node, const std::string& name,
                              const std::function<bool(Node*)>& callback) const;

    // What a visit reads of every node comes first, with the model-view transform it makes, so
    // that a walk of a large scene touches few cache lines of each node.
    Vector<Node*> _children;
    SceneHost* _director = nullptr;
    const LineRecord* _drawnLines = nullptr;
    int _localZOrder = 0;
    unsigned short _cameraMask = 1;
    bool _visible = true;
    bool _reorderChildDirty = false;
    // What a move writes: the flags it marks and the position, in one aligned block of 16 bytes,
    // which no line boundary splits wherever the allocator puts the node.
    alignas(16) bool _transformUpdated = true;
    mutable bool _transformDirty = true;
    mutable bool _inverseDirty = true;
    bool _usingNormalizedPosition = false;
    Vec2 _position;
    bool _contentSizeDirty = true;
    bool _normalizedPositionDirty = false;
    bool _useAdditionalTransform = false;
    bool _ignoreAnchorPointForPosition = false;
    // Set once a child with a record of its drawn lines or a run of drawn fields named is adopted,
    // and kept: until then a visit of the children asks for each child's own lines only.
    bool _childrenPrefetchDeeper = false;
    // Whether the node's draw reads the director's model-view stack rather than only the matrix
    // handed to it: a leaf that does not is drawn without its matrix pushed. Cleared by a class
    // whose draw takes its matrix from its argument alone (Sprite), set again by a subclass whose
    // draw reads the stack.
    bool _drawReadsMatrixStack = true;
    // The run of the node's own fields its draw reads beyond these, in steps of 8 bytes from the
    // node's start (prefetchVisitLines); a size of 0 names none.
    uint8_t _drawnFieldsAt = 0;
    uint8_t _drawnFieldsSize = 0;
    Mat4 _modelViewTransform;

    // The node-to-parent transform, then the rest of what it is made of.
    mutable Mat4 _transform;
    float _positionZ = 0.0f;
    Quaternion _rotationQuat;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    float _scaleZ = 1.0f;
    Vec2 _anchorPointInPoints;
    float _skewX = 0.0f;
    float _skewY = 0.0f;
    float _rotationX = 0.0f;
    float _rotationY = 0.0f;
    float _rotationZ_X = 0.0f; // rotationSkewX
    float _rotationZ_Y = 0.0f; // rotationSkewY
    Vec2 _anchorPoint;
    Size _contentSize;
    // What a draw reads of order, program, colour and the walk up to the world: the last of the
    // fields a visit reads (prefetchVisitLines). The first is cleared by a class whose
    // getNodeToParentTransform gives what the node's own properties do not (see
    // reportsTransformChanges).
    bool _reportsTransformChanges = true;
    uint8_t _displayedOpacity = 255;
    uint8_t _realOpacity = 255;
    float _globalZOrder = 0.0f;
    RefPtr<GLProgramState> _glProgramState;
    Node* _parent = nullptr;
    Color3B _displayedColor = Color3B::WHITE;
    Color3B _realColor = Color3B::WHITE;
    bool _cascadeColorEnabled = false;
    bool _cascadeOpacityEnabled = false;

    mutable Mat4 _inverse;
    Mat4 _additionalTransform;
    // Read by a visit only while _usingNormalizedPosition is set.
    Vec2 _normalizedPosition;

    int _tag = INVALID_TAG;
    std::string _name;
    size_t _hashOfName = 0;

    void* _userData = nullptr;
    RefPtr<Ref> _userObject;

    int _orderOfArrival = 0;

    RefPtr<Scheduler> _scheduler;
    RefPtr<ActionManager> _actionManager;
    RefPtr<EventDispatcher> _eventDispatcher;
    // The actions pointing at this node as their target or original target, which the node
    // leaves pointing at nothing as it goes (Action.h).
    ActionNodeLink* _actionLinks = nullptr;
    friend class Action;

    bool _running = false;
    // The children added or reordered since the last sort of `_children` by sortAllChildren;
    // the others are still in strict sibling order, unless `_childOrderUnsure` is set.
    std::vector<Node*> _childrenToPlace;
    bool _childOrderUnsure = false;
    bool _isTransitionFinished = false;

    int _updateScriptHandler = 0;
    int _scriptType = 0;

    std::unique_ptr<ComponentContainer> _componentContainer;

    std::function<void()> _onEnterCallback;
    std::function<void()> _onExitCallback;
    std::function<void()> _onEnterTransitionDidFinishCallback;
    std::function<void()> _onExitTransitionDidStartCallback;

    Component* _physicsBody = nullptr;

    static int s_globalOrderOfArrival;

private:
    // What the node-to-parent transform made of the node's own properties starts from: the
    // translation before the anchor's move back, the anchor in points scaled, and whether the
    // node turns or skews.
    struct TransformBase {
        float tx;
        float ty;
        float z;
        Vec2 scaledAnchor;
        bool anchorIsZero;
        bool needsSkew;
        bool turns;
        // Whether the rotation is the identity and nothing is skewed, with a finite translation:
        // the transform is then that translation alone, before the scale.
        bool isTranslation() const;
        Vec3 translation() const;
    };
    TransformBase transformBase() const;
    // Sets the model-view transform to `parentTransform` times the node-to-parent transform.
    void updateModelViewTransform(const Mat4& parentTransform);

    void noteSiblingOrderSetInPlace();
    void noteChildToPlace(Node* child);
    // Sorts `_children` by merging the children to place into the others; false (with nothing
    // changed) when that cannot give the order a full sort gives.
    bool placeChildrenToPlace();

    static bool s_siblingOrderSetInPlace;
    static uint64_t s_transformChanges;

private:
    ENGINE_DISALLOW_COPY_AND_ASSIGN(Node);
};

// Whether the screen point `pt` (drawing coordinates, y up), seen through `camera`, hits `rect`
// in the plane z = 0 of the space that `worldToLocal` maps the world into. The hit point is
// written through `hitPoint` when that is not null. False without a camera, for a rectangle
// without area, and for a ray parallel to the plane.
bool isScreenPointInRect(const Vec2& pt, const Camera* camera, const Mat4& worldToLocal, const Rect& rect,
                         Vec3* hitPoint);

template <typename F> bool Node::walkNodesSafely(Vector<Node*>& list, F&& func)
{
    size_t index = 0;
    while (index < list.size()) {
        RefPtr<Node> node = list.at(index);
        bool stop = func(node.get());
        index = nextIndexAfter(list, index, node);
        if (stop)
            return true;
    }
    return false;
}

template <typename T> void Node::sortNodes(Vector<T*>& nodes)
{
    std::sort(nodes.begin(), nodes.end(), [](T* n1, T* n2) { return nodeComparisonLess(n1, n2); });
}

// Colour and opacity as an interface of its own, for classes that expose it apart from Node.
class __RGBAProtocol {
public:
    virtual ~__RGBAProtocol() = default;
    virtual void setColor(const Color3B& color) = 0;
    virtual const Color3B& getColor() const = 0;
    virtual const Color3B& getDisplayedColor() const = 0;
    virtual uint8_t getDisplayedOpacity() const = 0;
    virtual uint8_t getOpacity() const = 0;
    virtual void setOpacity(uint8_t opacity) = 0;
    virtual void setOpacityModifyRGB(bool value) = 0;
    virtual bool isOpacityModifyRGB() const = 0;
    virtual bool isCascadeColorEnabled() const = 0;
    virtual void setCascadeColorEnabled(bool cascadeColorEnabled) = 0;
    virtual void updateDisplayedColor(const Color3B& color) = 0;
    virtual bool isCascadeOpacityEnabled() const = 0;
    virtual void setCascadeOpacityEnabled(bool cascadeOpacityEnabled) = 0;
    virtual void updateDisplayedOpacity(uint8_t opacity) = 0;
};

// The older form of a node with colour and opacity; every operation is the node's.
class __NodeRGBA : public Node, public __RGBAProtocol {
public:
    static __NodeRGBA* create();

    void setColor(const Color3B& color) override { Node::setColor(color); }
    const Color3B& getColor() const override { return Node::getColor(); }
    const Color3B& getDisplayedColor() const override { return Node::getDisplayedColor(); }
    uint8_t getDisplayedOpacity() const override { return Node::getDisplayedOpacity(); }
    uint8_t getOpacity() const override { return Node::getOpacity(); }
    void setOpacity(uint8_t opacity) override { Node::setOpacity(opacity); }
    void setOpacityModifyRGB(bool /*value*/) override {}
    bool isOpacityModifyRGB() const override { return false; }
    bool isCascadeColorEnabled() const override { return Node::isCascadeColorEnabled(); }
    void setCascadeColorEnabled(bool enabled) override { Node::setCascadeColorEnabled(enabled); }
    void updateDisplayedColor(const Color3B& color) override { Node::updateDisplayedColor(color); }
    bool isCascadeOpacityEnabled() const override { return Node::isCascadeOpacityEnabled(); }
    void setCascadeOpacityEnabled(bool enabled) override { Node::setCascadeOpacityEnabled(enabled); }
    void updateDisplayedOpacity(uint8_t opacity) override { Node::updateDisplayedOpacity(opacity); }

protected:
    __NodeRGBA() = default;
    ~__NodeRGBA() override = default;
};

} // namespace engine
