// Node transform and visit: the local matrix from position, anchor, scale, rotation and skew,
// the rotation angles and quaternion kept in step, normalised positions, the dirty flags handed
// down a visit, space conversions, the camera mask, the screen-point hit test, and non-finite
// values.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "scene/Camera.h"
#include "scene/Node.h"

using engine::Mat4;
using engine::Node;
using engine::Quaternion;
using engine::Rect;
using engine::Size;
using engine::Vec2;
using engine::Vec3;
using scenetest::JournalNode;

namespace {

// The node's setters take degrees, std::sin and std::cos take radians.
constexpr float kDegrees = 0.017453292f;

// Maps a point of the z = 0 plane, translation included, and drops the resulting z.
Vec2 applyTo(const Mat4& m, const Vec2& p)
{
    Vec3 out;
    m.transformPoint(Vec3(p.x, p.y, 0.0f), &out);
    return Vec2(out.x, out.y);
}

void expectNear(const Vec2& actual, const Vec2& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

void expectMatricesNear(const Mat4& a, const Mat4& b, float tolerance = 1e-4f)
{
    // Each element is checked on its own, so a failure names the one that is off. In these
    // matrices 0 and 5 hold the x and y scale of an unturned node, 12 and 13 its translation.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a.m[i], b.m[i], tolerance) << "element " << i;
}

TEST(NodeTransform, PositionAnchorScaleAndIgnoredAnchor)
{
    struct Case {
        Vec2 position;
        Size size;
        Vec2 anchor;
        float scale;
        bool ignoreAnchor;
        Vec2 translation;
    };
    // The anchor in points is (10, 5) in the first three cases. Scaled by 2 it is (20, 10), so the
    // corner lands at (100 - 20, 50 - 10) = (80, 40). Ignoring the anchor first adds the unscaled
    // (10, 5), which gives (90, 45). At scale 1 the two cancel out, and the corner sits on the
    // position. In the last case the anchor is (20, 0), hence -5 - 20 = -25.
    const Case cases[] = {
        {{100, 50}, {20, 10}, {0.5f, 0.5f}, 2.0f, false, {80, 40}},
        {{100, 50}, {20, 10}, {0.5f, 0.5f}, 2.0f, true, {90, 45}},
        {{100, 50}, {20, 10}, {0.5f, 0.5f}, 1.0f, true, {100, 50}},
        {{100, 50}, {20, 10}, {0.0f, 0.0f}, 3.0f, false, {100, 50}},
        {{-5, 7}, {20, 10}, {1.0f, 0.0f}, 1.0f, false, {-25, 7}},
    };
    for (const Case& c : cases) {
        Node* node = Node::create();
        node->setContentSize(c.size);
        node->setAnchorPoint(c.anchor);
        node->setPosition(c.position);
        node->setScale(c.scale);
        node->ignoreAnchorPointForPosition(c.ignoreAnchor);
        const Mat4& m = node->getNodeToParentTransform();
        EXPECT_FLOAT_EQ(m.m[0], c.scale);
        EXPECT_FLOAT_EQ(m.m[5], c.scale);
        EXPECT_FLOAT_EQ(m.m[12], c.translation.x);
        EXPECT_FLOAT_EQ(m.m[13], c.translation.y);
        // The anchor lands on the position (or, ignoring the anchor, on position + anchor).
        Vec2 target = c.ignoreAnchor ? c.position + node->getAnchorPointInPoints() : c.position;
        // In the first case the matrix takes (10, 5) to (2 x 10 + 80, 2 x 5 + 40) = (100, 50), the
        // position itself.
        expectNear(applyTo(m, node->getAnchorPointInPoints()), target);
    }

    // A new node sits unscaled and unturned at the origin, anchored at its lower-left corner, with
    // no size; an anchor, a size or a normalised position within the float epsilon of the one held
    // changes nothing.
    Node* node = Node::create();
    EXPECT_EQ(node->getPosition(), Vec2::ZERO);
    EXPECT_EQ(node->getAnchorPoint(), Vec2::ZERO);
    EXPECT_TRUE(node->getContentSize().equals(Size::ZERO));
    EXPECT_EQ(node->getScaleX(), 1.0f);
    EXPECT_EQ(node->getScaleY(), 1.0f);
    EXPECT_EQ(node->getScaleZ(), 1.0f);
    EXPECT_EQ(node->getRotation(), 0.0f);
    EXPECT_EQ(node->getRotation3D(), Vec3::ZERO);
    EXPECT_EQ(node->getSkewX(), 0.0f);
    EXPECT_EQ(node->getSkewY(), 0.0f);
    EXPECT_EQ(node->getPositionZ(), 0.0f);
    EXPECT_EQ(node->getGlobalZOrder(), 0.0f);
    EXPECT_EQ(node->getLocalZOrder(), 0);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getCameraMask(), 1);
    EXPECT_FALSE(node->isIgnoreAnchorPointForPosition());
    // The next float above 0.5 is about 6e-8 away, less than the float epsilon of about 1.2e-7, so
    // the setters treat it as the same value.
    const float near = std::nextafter(0.5f, 1.0f);
    node->setContentSize(Size(20, 10));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setAnchorPoint(Vec2(near, 0.5f));
    // Compared exactly: had the second call been taken, x would now hold `near`.
    EXPECT_EQ(node->getAnchorPoint().x, 0.5f);
    node->setContentSize(Size(0.5f, 10));
    node->setContentSize(Size(near, 10));
    EXPECT_EQ(node->getContentSize().width, 0.5f);
    // The anchor in points follows the size: 0.5 x 0.5 = 0.25 and 0.5 x 10 = 5.
    EXPECT_EQ(node->getAnchorPointInPoints(), Vec2(0.25f, 5));
    node->setNormalizedPosition(Vec2(0.5f, 0.5f));
    node->setNormalizedPosition(Vec2(0.5f, near));
    EXPECT_EQ(node->getNormalizedPosition().y, 0.5f);
}

// A node that neither turns nor skews takes the same matrix, to the bit, as the products of its
// translation, its rotation and the anchor's move back, then its scale: a sprite drawn moving
// must land on the very pixels it did.
TEST(NodeTransform, UnturnedMatrixEqualsTheProductsToTheBit)
{
    struct Case {
        Vec2 position;
        Size size;
        Vec2 anchor;
        Vec2 scale;
        float z;
        bool ignoreAnchor;
    };
    // Most of these values have no exact float form, so a different order of additions could show
    // up in the last bits. At 1e7 neighbouring floats are a whole unit apart, and adding the third
    // case's anchor of 11.7 has to round.
    const Case cases[] = {
        {{0.1f, 599.3f}, {26, 37}, {0.5f, 0.0f}, {1, 1}, 0, false},
        {{123.456f, -7.77f}, {7, 3}, {1.0f / 3.0f, 0.7f}, {3, -0.7f}, 2.5f, false},
        {{1e7f + 1.0f, 0.3f}, {13, 11}, {0.9f, 0.1f}, {1, 1}, 0, true},
        {{-0.3f, 1.1f}, {5, 9}, {0, 0}, {2, 0.5f}, -1, false},
    };
    for (const Case& c : cases) {
        Node* node = Node::create();
        node->setContentSize(c.size);
        node->setAnchorPoint(c.anchor);
        node->setPosition(c.position);
        node->setPositionZ(c.z);
        node->setScaleX(c.scale.x);
        node->setScaleY(c.scale.y);
        node->ignoreAnchorPointForPosition(c.ignoreAnchor);

        // From here on the expected matrix is built one operation at a time. The order matters:
        // each float operation rounds, and regrouping the sums could change the last bit.
        const Vec2 inPoints = node->getAnchorPointInPoints();
        const Vec2 scaled(inPoints.x * c.scale.x, inPoints.y * c.scale.y);
        Vec2 at = c.position;
        if (c.ignoreAnchor)
            at = at + inPoints;
        // A zero anchor skips both this step and the move back below.
        if (!inPoints.isZero())
            at = at - scaled;
        Mat4 translation;
        // The scaled anchor is added back on, although it was only just taken off. In floats that
        // need not give the old number again, so the two steps cannot be cancelled against each
        // other.
        Mat4::createTranslation(at.x + scaled.x, at.y + scaled.y, c.z, &translation);
        Mat4 rotation;
        // The identity rotation is multiplied in all the same, as one of the products the node's
        // matrix has to equal.
        Mat4::createRotation(Quaternion(0, 0, 0, 1), &rotation);
        Mat4 expected;
        Mat4::multiply(translation, rotation, &expected);
        if (!inPoints.isZero())
            expected.translate(-scaled.x, -scaled.y, 0.0f);
        // Scaling on the right multiplies the first two columns and leaves the translation alone.
        // The z column needs nothing, as the z scale stays 1.
        for (int i = 0; i < 3; ++i) {
            expected.m[i] *= c.scale.x;
            expected.m[4 + i] *= c.scale.y;
        }

        const Mat4& m = node->getNodeToParentTransform();
        // Exact equality with no tolerance, though 0.0 and -0.0 count as equal.
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(m.m[i], expected.m[i]) << "element " << i << " at " << c.position.x;
    }
}

TEST(NodeTransform, RotationAndRotationalSkew)
{
    Node* node = Node::create();
    node->setRotation(30.0f);
    Quaternion q = node->getRotationQuat();
    EXPECT_NEAR(q.x, 0.0f, 1e-6f);
    EXPECT_NEAR(q.y, 0.0f, 1e-6f);
    // A quaternion holds half the angle, so 30 degrees show up as the sine and cosine of 15. The
    // sign is negative because positive node angles turn clockwise.
    EXPECT_NEAR(q.z, -std::sin(15.0f * kDegrees), 1e-6f);
    EXPECT_NEAR(q.w, std::cos(15.0f * kDegrees), 1e-6f);
    // Positive angles turn clockwise.
    expectNear(applyTo(node->getNodeToParentTransform(), Vec2(1, 0)),
               Vec2(std::cos(30.0f * kDegrees), -std::sin(30.0f * kDegrees)));
    // One plain rotation sets both components to the same angle. When they differ, the node leans
    // instead of turning as a whole.
    EXPECT_FLOAT_EQ(node->getRotationSkewX(), 30.0f);
    EXPECT_FLOAT_EQ(node->getRotationSkewY(), 30.0f);

    // Only the X component: the quaternion keeps no Z part and the Y axis alone leans.
    Node* skewed = Node::create();
    skewed->setRotationSkewX(30.0f);
    EXPECT_FLOAT_EQ(skewed->getRotationQuat().z, 0.0f);
    EXPECT_FLOAT_EQ(skewed->getRotationQuat().w, 1.0f);
    // The X axis stays where it is, while (0, 1) goes to (sin 30, cos 30) = (0.5, 0.866).
    expectNear(applyTo(skewed->getNodeToParentTransform(), Vec2(1, 0)), Vec2(1, 0));
    expectNear(applyTo(skewed->getNodeToParentTransform(), Vec2(0, 1)),
               Vec2(std::sin(30.0f * kDegrees), std::cos(30.0f * kDegrees)));
}

TEST(NodeTransform, QuaternionAndAnglesStayInStep)
{
    // The Y angles stay within 90 degrees either way. Beyond that, other angles describe the same
    // turn, and reading them back need not give the ones put in.
    const Vec3 angles[] = {{20, 30, 40}, {-70, 10, 0}, {0, 0, -135}, {45, -60, 100}};
    for (const Vec3& a : angles) {
        Node* source = Node::create();
        source->setRotation3D(a);
        Node* copy = Node::create();
        // The copy gets the quaternion alone, so its angles and its matrix have to be worked out
        // from that.
        copy->setRotationQuat(source->getRotationQuat());
        Vec3 back = copy->getRotation3D();
        EXPECT_NEAR(back.x, a.x, 1e-3f);
        EXPECT_NEAR(back.y, a.y, 1e-3f);
        EXPECT_NEAR(back.z, a.z, 1e-3f);
        // A quaternion cannot express a lean, so setting one makes the two components equal.
        EXPECT_FLOAT_EQ(copy->getRotationSkewX(), copy->getRotationSkewY());
        expectMatricesNear(copy->getNodeToParentTransform(), source->getNodeToParentTransform());
    }

    // 90 degrees about X takes the Y axis onto +Z.
    Node* node = Node::create();
    node->setRotation3D(Vec3(90, 0, 0));
    Vec3 y;
    // transformVector leaves out the translation, so only the turn is seen.
    node->getNodeToParentTransform().transformVector(Vec3(0, 1, 0), &y);
    EXPECT_NEAR(y.x, 0.0f, 1e-6f);
    EXPECT_NEAR(y.y, 0.0f, 1e-6f);
    EXPECT_NEAR(y.z, 1.0f, 1e-6f);

    // A quaternion whose Y share reaches past the poles (here, one not of unit length) reads as
    // a quarter turn about Y, not as no number.
    for (float sign : {1.0f, -1.0f}) {
        // The sine of the Y angle is taken from 2(wy - zx), which is 2 or -2 here. The arcsine of
        // that is not a number unless the value is first held to the range from -1 to 1.
        node->setRotationQuat(Quaternion(0.0f, sign, 0.0f, 1.0f));
        EXPECT_FLOAT_EQ(node->getRotation3D().y, 90.0f * sign);
    }
}

TEST(NodeTransform, SkewKeepsTheAnchorOnThePosition)
{
    for (float skew : {45.0f, -30.0f, 10.0f}) {
        Node* node = Node::create();
        node->setContentSize(Size(20, 10));
        node->setAnchorPoint(Vec2(0.5f, 0.5f));
        node->setPosition(Vec2(100, 50));
        node->setSkewX(skew);
        node->setSkewY(skew / 2);
        node->setScale(1.5f);
        // The anchor (10, 5) itself is moved by the skew and the scale, so the offset that puts it
        // on the position has to pass through both. An offset that was only scaled would miss
        // (100, 50).
        expectNear(applyTo(node->getNodeToParentTransform(), node->getAnchorPointInPoints()), Vec2(100, 50));
    }
    Node* node = Node::create();
    // With no size the anchor is the origin, so the skew shows on its own: tan 45 = 1, and a point
    // 10 up moves 10 to the right.
    node->setSkewX(45.0f);
    // The top edge leans right by its height.
    expectNear(applyTo(node->getNodeToParentTransform(), Vec2(0, 10)), Vec2(10, 10));
}

TEST(NodeTransform, NormalizedPositionFollowsTheParentsSize)
{
    Node* parent = Node::create();
    parent->setContentSize(Size(200, 100));
    Node* child = Node::create();
    parent->addChild(child);
    child->setNormalizedPosition(Vec2(0.5f, 0.5f));
    // The normalised position becomes points during the visit, here 0.5 x 200 and 0.5 x 100. Each
    // change of size needs a visit before the position is read.
    parent->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_EQ(child->getPosition(), Vec2(100, 50));

    parent->setContentSize(Size(400, 300));
    parent->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_EQ(child->getPosition(), Vec2(200, 150));

    // An absolute position switches normalised positioning off.
    child->setPosition(Vec2(1, 2));
    parent->setContentSize(Size(10, 10));
    parent->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_EQ(child->getPosition(), Vec2(1, 2));
}

TEST(NodeTransform, VisitFlagsAndCachedModelView)
{
    JournalNode* parent = JournalNode::create("parent");
    JournalNode* child = JournalNode::create("child");
    parent->addChild(child);
    child->setPosition(Vec2(5, 0));

    // Nothing has been visited yet, so the first pass hands down both the transform and the
    // content size bit.
    parent->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_EQ(child->lastDrawFlags,
              static_cast<uint32_t>(engine::FLAGS_TRANSFORM_DIRTY | engine::FLAGS_CONTENT_SIZE_DIRTY));
    // The first visit used up the dirty state. Without that, each later frame would work out the
    // whole tree again.
    parent->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_EQ(child->lastDrawFlags, 0u) << "a still tree hands down no flags";
    EXPECT_FALSE(child->isTransformDirty());

    // An unchanged value marks nothing.
    child->setPosition(Vec2(5, 0));
    child->setScale(1.0f);
    child->setRotation(0.0f);
    parent->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_EQ(child->lastDrawFlags, 0u);

    // Moving the parent moves the child's model-view matrix.
    parent->setPosition(Vec2(10, 20));
    parent->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_EQ(child->lastDrawFlags, static_cast<uint32_t>(engine::FLAGS_TRANSFORM_DIRTY));
    // The parent's (10, 20) plus the child's own (5, 0), although the child itself was not
    // touched.
    expectNear(applyTo(child->lastDrawTransform, Vec2(0, 0)), Vec2(15, 20));

    // A new content size also moves the anchor, so both bits go down.
    parent->setContentSize(Size(3, 3));
    parent->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_EQ(child->lastDrawFlags, static_cast<uint32_t>(engine::FLAGS_DIRTY_MASK));
}

TEST(NodeTransform, AMovedChildDrawsAtItsParentsMatrixTimesItsOwn)
{
    // A child that only moves may be placed without the full product; under a parent that turns,
    // scales unevenly or skews, beneath a turned root, it must still get the product's values.
    struct Case {
        const char* name;
        std::function<void(Node*)> parent;
        // Applied after the parent's function and before the one visit, so each case checks a
        // child that is placed for the first time.
        std::function<void(Node*)> child;
    };
    const Case cases[] = {
        {"turned parent", [](Node* p) { p->setRotation(30.0f); },
         [](Node* c) { c->setPosition(Vec2(5.0f, 2.0f)); }},
        {"unevenly scaled parent, anchored child",
         [](Node* p) {
             p->setScaleX(2.0f);
             // A negative scale also mirrors, so a mistake in sign shows up in this case.
             p->setScaleY(-0.5f);
         },
         [](Node* c) {
             c->setContentSize(Size(10, 4));
             c->setAnchorPoint(Vec2(0.25f, 0.75f));
             c->setPosition(Vec2(-3.0f, 9.0f));
         }},
        {"skewed parent, child off the plane", [](Node* p) { p->setSkewX(20.0f); },
         [](Node* c) {
             c->setPosition(Vec2(1.5f, 4.0f));
             // Off the plane, the parent's third column counts as well. A placement that used only
             // x and y would go wrong here.
             c->setPositionZ(2.0f);
         }},
        {"child placed by its corner", [](Node* p) { p->setRotation(-45.0f); },
         [](Node* c) {
             c->setContentSize(Size(6, 8));
             c->setAnchorPoint(Vec2(0.5f, 0.5f));
             // Here the corner, and not the anchor, lands on the position, so the child's
             // translation is the position itself.
             c->ignoreAnchorPointForPosition(true);
             c->setPosition(Vec2(0.3f, -7.0f));
         }},
    };
    // A turned and shifted root fills the matrix with values that an identity would hide.
    Mat4 root;
    Mat4::createRotation(Vec3(0.0f, 0.0f, 1.0f), 0.3f, &root);
    root.m[12] = 11.0f;
    root.m[13] = -4.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JournalNode* parent = JournalNode::create("parent");
        JournalNode* child = JournalNode::create("child");
        parent->addChild(child);
        // Set before the case's own function, none of which moves the parent, so each parent also
        // has a translation to carry over.
        parent->setPosition(Vec2(7.0f, -3.0f));
        c.parent(parent);
        c.child(child);
        parent->visit(nullptr, root, 0);

        // Grouped as (root x parent) x child, the way a visit goes down the tree. Float products
        // are not associative, and the exact comparison below would not forgive another grouping.
        Mat4 parentModelView;
        Mat4::multiply(root, parent->getNodeToParentTransform(), &parentModelView);
        Mat4 expected;
        Mat4::multiply(parentModelView, child->getNodeToParentTransform(), &expected);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(child->lastDrawTransform.m[i], expected.m[i]) << "element " << i;
    }
}

TEST(NodeTransform, ConversionsAndAncestorTransforms)
{
    Node* root = Node::create();
    root->setPosition(Vec2(30, -10));
    root->setRotation(25.0f);
    Node* child = Node::create();
    child->setScale(2.0f, 0.5f);
    child->setPosition(Vec2(7, 3));
    child->setContentSize(Size(8, 4));
    child->setAnchorPoint(Vec2(0.25f, 0.75f));
    Node* grandChild = Node::create();
    // Turned in three dimensions, so the matrix checks cover more than the plane. The affine
    // checks further down use `child`, whose whole chain stays flat.
    grandChild->setRotation3D(Vec3(10, 20, 30));
    grandChild->setPosition3D(Vec3(1, 2, 3));
    root->addChild(child);
    child->addChild(grandChild);

    const Vec2 points[] = {{0, 0}, {12.5f, -3}, {-100, 250}};
    for (const Vec2& p : points) {
        // There and back through a matrix and its inverse, with coordinates up to 250, loses some
        // precision, hence the wider tolerance.
        expectNear(child->convertToWorldSpace(child->convertToNodeSpace(p)), p, 1e-3f);
        expectNear(child->convertToWorldSpaceAR(child->convertToNodeSpaceAR(p)), p, 1e-3f);
        // The AR forms measure from the anchor and not from the corner. For this child that is a
        // shift of (8 x 0.25, 4 x 0.75) = (2, 3).
        expectNear(child->convertToNodeSpaceAR(p),
                   child->convertToNodeSpace(p) - child->getAnchorPointInPoints());
    }

    // The outermost node stands on the left, so a point goes through the grandchild's matrix first
    // and the root's last.
    Mat4 world = root->getNodeToParentTransform() * child->getNodeToParentTransform() *
                 grandChild->getNodeToParentTransform();
    expectMatricesNear(grandChild->getNodeToWorldTransform(), world);
    // The named ancestor's own matrix is left out: the result is in the root's space, not in that
    // of the root's parent. Naming the direct parent therefore gives the plain local matrix.
    expectMatricesNear(grandChild->getNodeToParentTransform(root),
                       child->getNodeToParentTransform() * grandChild->getNodeToParentTransform());
    expectMatricesNear(grandChild->getNodeToParentTransform(child), grandChild->getNodeToParentTransform());
    expectMatricesNear(grandChild->getWorldToNodeTransform() * world, Mat4::IDENTITY);
    expectMatricesNear(child->getParentToNodeTransform() * child->getNodeToParentTransform(), Mat4::IDENTITY);

    // The 2D forms agree with the matrices on 2D content.
    engine::AffineTransform affine = child->getNodeToWorldAffineTransform();
    Mat4 childWorld = child->getNodeToWorldTransform();
    // The affine a and b are the first column of the matrix, and tx is its x translation.
    EXPECT_NEAR(affine.a, childWorld.m[0], 1e-5f);
    EXPECT_NEAR(affine.b, childWorld.m[1], 1e-5f);
    EXPECT_NEAR(affine.tx, childWorld.m[12], 1e-4f);
    engine::AffineTransform inverse = child->getWorldToNodeAffineTransform();
    Vec2 p(4, 9);
    expectNear(engine::PointApplyAffineTransform(engine::PointApplyAffineTransform(p, affine), inverse), p,
               1e-3f);
}

TEST(NodeTransform, BoundingBoxAndExtraMatrices)
{
    Node* node = Node::create();
    node->setContentSize(Size(20, 10));
    node->setPosition(Vec2(100, 100));
    node->setRotation(-90.0f); // counter-clockwise
    // The corner is the anchor and stays at (100, 100). The turn takes (20, 0) to (0, 20) and (0,
    // 10) to (-10, 0), so the box covers x from 90 to 100 and y from 100 to 120, with width and
    // height swapped.
    Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.origin.x, 90.0f, 1e-4f);
    EXPECT_NEAR(box.origin.y, 100.0f, 1e-4f);
    EXPECT_NEAR(box.size.width, 10.0f, 1e-4f);
    EXPECT_NEAR(box.size.height, 20.0f, 1e-4f);

    // The additional transform acts in the node's own space, before the node's scale, turn and
    // position, none of which commutes with it: (0, 0) moved by (3, 4), scaled by 2 in x to (6, 4),
    // turned a quarter clockwise to (4, -6) and placed at (10, 20) ends at (14, 14), not at
    // (13, 24) as it would moved after them.
    Node* plain = Node::create();
    plain->setPosition(Vec2(10, 20));
    plain->setRotation(90.0f);
    plain->setScaleX(2.0f);
    Mat4 extra;
    Mat4::createTranslation(3, 4, 0, &extra);
    plain->setAdditionalTransform(&extra);
    expectNear(applyTo(plain->getNodeToParentTransform(), Vec2(0, 0)), Vec2(14, 14));
    // A sheared affine one: (2, 1) becomes (2 - 0.25 + 3, 1 + 1 + 4) = (4.75, 6), then (9.5, 6),
    // (6, -9.5) and (16, 10.5).
    plain->setAdditionalTransform(engine::AffineTransform{1.0f, 0.5f, -0.25f, 1.0f, 3.0f, 4.0f});
    // The second transform replaces the first and does not add to it: the move by (3, 4) enters
    // only once.
    expectNear(applyTo(plain->getNodeToParentTransform(), Vec2(2, 1)), Vec2(16, 10.5f));
    // Null takes the extra transform away again, and the origin is back on the position (10, 20).
    plain->setAdditionalTransform(nullptr);
    expectNear(applyTo(plain->getNodeToParentTransform(), Vec2(0, 0)), Vec2(10, 20));

    Mat4 fixed;
    Mat4::createScale(5, 5, 1, &fixed);
    plain->setNodeToParentTransform(fixed);
    // A matrix set directly is returned as it is, with no trace of the position, turn and scale
    // set before.
    EXPECT_EQ(plain->getNodeToParentTransform(), fixed);
}

TEST(NodeTransform, NonFiniteValuesDoNotBreakTheTree)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    JournalNode* root = JournalNode::create("root");
    JournalNode* child = JournalNode::create("child");
    root->addChild(child);
    child->setPosition(Vec2(nan, inf));
    child->setScale(inf);
    child->setRotation(nan);
    // The tangent grows without bound towards 90 degrees, so this feeds a huge value into the
    // skew.
    child->setSkewX(90.0f);
    child->setContentSize(Size(inf, nan));
    child->setAnchorPoint(Vec2(nan, 0.5f));
    // NaN differs even from itself, so a check for an unchanged value does not hold for it,
    // however often it is set.
    child->setNormalizedPosition(Vec2(nan, nan));
    root->setPositionZ(-inf);

    // The second visit starts from the matrices and sizes that the first one left behind with
    // these values in them.
    root->visit(nullptr, Mat4::IDENTITY, 0);
    root->visit(nullptr, Mat4::IDENTITY, 0);
    (void)child->getBoundingBox();
    (void)child->convertToNodeSpace(Vec2(1, 1));
    (void)child->getParentToNodeTransform();
    (void)child->getWorldToNodeAffineTransform();
    // Taking the child out has to work even with such values in it. No result is compared: the
    // test passes by getting to its end.
    child->removeFromParent();
    SUCCEED();
}

TEST(NodeTransform, InvisibleSubtreesAndCameraMasks)
{
    JournalNode* root = JournalNode::create("root");
    JournalNode* hidden = JournalNode::create("hidden");
    JournalNode* underHidden = JournalNode::create("underHidden");
    JournalNode* masked = JournalNode::create("masked");
    JournalNode* underMasked = JournalNode::create("underMasked");
    root->addChild(hidden);
    hidden->addChild(underHidden);
    root->addChild(masked);
    masked->addChild(underMasked);
    hidden->setVisible(false);

    engine::Camera* camera = engine::Camera::createOrthographic(100, 100, -1, 1);
    camera->setCameraFlag(engine::CameraFlag::USER1);
    // Goes down to the descendants by default, hidden ones included, as the check on `underHidden`
    // shows.
    root->setCameraMask(static_cast<unsigned short>(engine::CameraFlag::USER1));
    // With false the mask changes on this node alone: `underMasked` keeps USER1, while `masked`
    // goes back to the mask a new node has, which this camera does not match.
    masked->setCameraMask(1, false);

    scenetest::takeJournal();
    engine::Camera::setVisitingCamera(camera);
    root->visit(nullptr, Mat4::IDENTITY, 0);
    // The visiting camera is shared state. Left set, it would go on filtering the visits that
    // follow.
    engine::Camera::setVisitingCamera(nullptr);
    // The mask and visibility work differently: a node outside the camera's mask is skipped but
    // its children are still visited, while a hidden node takes its whole subtree with it.
    EXPECT_EQ(scenetest::takeJournal(), (std::vector<std::string>{"root.draw", "underMasked.draw"}));
    EXPECT_EQ(underHidden->getCameraMask(), static_cast<unsigned short>(engine::CameraFlag::USER1));

    // Without a camera pass everything visible draws.
    root->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_EQ(scenetest::takeJournal(),
              (std::vector<std::string>{"root.draw", "masked.draw", "underMasked.draw"}));
}

// A node that shows its children itself, as a skeleton does: its visit draws it alone.
class SelfOnlyNode : public JournalNode {
public:
    // Needs its own factory, as the inherited one makes a plain JournalNode whose visit goes on to
    // the children.
    static SelfOnlyNode* create(const std::string& name)
    {
        auto* node = new SelfOnlyNode();
        node->init();
        node->setName(name);
        node->autorelease();
        return node;
    }
    void visit(engine::Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override
    {
        visitSelfOnly(renderer, parentTransform, parentFlags);
    }
};

TEST(NodeTransform, SelfOnlyVisitDrawsTheNodeAloneWithItsModelView)
{
    JournalNode* root = JournalNode::create("root");
    SelfOnlyNode* self = SelfOnlyNode::create("self");
    root->addChild(self);
    // Added only to show that it is not drawn: "below" is in neither journal check.
    self->addChild(JournalNode::create("below"));
    root->setPosition(Vec2(10, 20));
    self->setPosition(Vec2(7, 3));

    scenetest::takeJournal();
    root->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_EQ(scenetest::takeJournal(), (std::vector<std::string>{"root.draw", "self.draw"}));
    // Both positions add up: (1, 2) + (7, 3) + (10, 20) = (18, 25).
    expectNear(applyTo(self->lastDrawTransform, Vec2(1, 2)), Vec2(18, 25));
    EXPECT_EQ(self->lastDrawFlags,
              static_cast<uint32_t>(engine::FLAGS_TRANSFORM_DIRTY | engine::FLAGS_CONTENT_SIZE_DIRTY));

    // Left out of the camera pass, or hidden, it does not draw.
    engine::Camera* camera = engine::Camera::createOrthographic(100, 100, -1, 1);
    camera->setCameraFlag(engine::CameraFlag::USER1);
    // With false only the root gets the camera's flag. The node below keeps its default mask and
    // drops out of the pass.
    root->setCameraMask(static_cast<unsigned short>(engine::CameraFlag::USER1), false);
    engine::Camera::setVisitingCamera(camera);
    root->visit(nullptr, Mat4::IDENTITY, 0);
    engine::Camera::setVisitingCamera(nullptr);
    EXPECT_EQ(scenetest::takeJournal(), (std::vector<std::string>{"root.draw"}));
    // No camera is set any more, so what keeps the node from drawing now is its visibility alone.
    self->setVisible(false);
    root->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_EQ(scenetest::takeJournal(), (std::vector<std::string>{"root.draw"}));
}

TEST(NodeTransform, ScreenPointHitTest)
{
    // The window and the camera's view have the same size, 200 by 100, so a screen point and the
    // world point under it have the same x and y.
    scenetest::DirectorWindow window(200, 100);
    engine::Camera* camera = engine::Camera::createOrthographic(200, 100, -1024, 1024);
    Vec3 hit;
    EXPECT_TRUE(
        engine::isScreenPointInRect(Vec2(50, 50), camera, Mat4::IDENTITY, Rect(40, 40, 20, 20), &hit));
    EXPECT_NEAR(hit.x, 50.0f, 1e-3f);
    EXPECT_NEAR(hit.y, 50.0f, 1e-3f);
    // The hit is reported on the rectangle's plane, which is z = 0 in local space.
    EXPECT_NEAR(hit.z, 0.0f, 1e-3f);
    EXPECT_TRUE(
        engine::isScreenPointInRect(Vec2(41, 59), camera, Mat4::IDENTITY, Rect(40, 40, 20, 20), nullptr))
        << "inside, near a corner";
    // (10, 10) lies outside the rectangle, which covers 40 to 60 on both axes. The null shows that
    // the hit point is optional.
    EXPECT_FALSE(
        engine::isScreenPointInRect(Vec2(10, 10), camera, Mat4::IDENTITY, Rect(40, 40, 20, 20), nullptr));

    // Through a node's world-to-local matrix.
    Node* node = Node::create();
    // The node's inverse matrix takes (105, 5) to (5, 5) in its own space, well inside its 10 by
    // 10 rectangle.
    node->setPosition(Vec2(100, 0));
    EXPECT_TRUE(engine::isScreenPointInRect(Vec2(105, 5), camera, node->getWorldToNodeTransform(),
                                            Rect(0, 0, 10, 10), nullptr));

    // A rectangle without width cannot be hit, even though the point is within its height.
    EXPECT_FALSE(
        engine::isScreenPointInRect(Vec2(50, 50), camera, Mat4::IDENTITY, Rect(40, 40, 0, 20), nullptr));
    // Without a camera there is nothing to cast the point through, so the answer is false.
    EXPECT_FALSE(
        engine::isScreenPointInRect(Vec2(50, 50), nullptr, Mat4::IDENTITY, Rect(40, 40, 20, 20), nullptr));
}

} // namespace
