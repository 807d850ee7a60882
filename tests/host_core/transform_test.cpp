// The transform hierarchy: world and local placement, re-parenting, children by index and name.
#include <gtest/gtest.h>

#include "host/core/Host.h"

using namespace host;

namespace {
void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
}  // namespace

TEST(Transform, ChildFollowsParentPlacement) {
    World w;
    Transform& p = w.CreateObject("P").transform();
    Transform& c = w.CreateObject("C", &p).transform();
    c.SetLocalPosition({0, 0, 2});
    p.SetPosition({10, 0, 0});
    p.SetRotation(Quaternion::Euler(0, 90, 0));
    p.SetLocalScale({2, 2, 2});
    ExpectNear(c.position(), {14, 0, 0});
    ExpectNear(c.forward(), {1, 0, 0});
    ExpectNear(c.lossyScale(), {2, 2, 2});
    ExpectNear(p.InverseTransformPoint(c.position()), {0, 0, 2});
    c.SetPosition({10, 0, 0});
    ExpectNear(c.localPosition(), {0, 0, 0});
    c.SetRotation(Quaternion::identity());
    ExpectNear(c.localEulerAngles(), {0, 270, 0}, 1e-3f);
    ExpectNear(p.right(), {0, 0, -1});
}

// A held pose sets every bone to the value it already has; the bones below must still follow
// whatever else moved, before and after.
TEST(Transform, ReSettingAHeldLocalValueKeepsDescendantsCurrent) {
    World w;
    Transform& root = w.CreateObject("Root").transform();
    Transform& bone = w.CreateObject("Bone", &root).transform();
    Transform& tip = w.CreateObject("Tip", &bone).transform();
    bone.SetLocalPosition({0, 1, 0});
    tip.SetLocalPosition({0, 0, 1});
    ExpectNear(tip.position(), {0, 1, 1});
    root.SetPosition({5, 0, 0});
    bone.SetLocalPosition({0, 1, 0});  // held while the root moved: the tip still follows
    ExpectNear(tip.position(), {5, 1, 1});
    bone.SetLocalRotation(bone.localRotation());
    tip.SetLocalScale(tip.localScale());
    ExpectNear(tip.position(), {5, 1, 1});
    bone.SetLocalRotation(Quaternion::Euler(0, 90, 0));
    ExpectNear(tip.position(), {6, 1, 0});
    bone.SetLocalScale({2, 2, 2});
    bone.SetLocalScale({2, 2, 2});
    ExpectNear(tip.position(), {7, 1, 0});
}

// Only the changed transform is marked; whatever was or was not read in between, a read far
// down a chain follows every ancestor's latest change.
TEST(Transform, DeepChainFollowsEveryAncestorWhateverWasReadBetween) {
    World w;
    Transform& root = w.CreateObject("Root").transform();
    Transform& mid = w.CreateObject("Mid", &root).transform();
    Transform& tip = w.CreateObject("Tip", &mid).transform();
    Transform& side = w.CreateObject("Side", &root).transform();
    mid.SetLocalPosition({0, 1, 0});
    tip.SetLocalPosition({0, 0, 1});
    side.SetLocalPosition({1, 0, 0});
    ExpectNear(tip.position(), {0, 1, 1});
    root.SetPosition({5, 0, 0});
    ExpectNear(side.position(), {6, 0, 0});  // a sibling read first
    ExpectNear(tip.position(), {5, 1, 1});
    mid.SetLocalRotation(Quaternion::Euler(0, 90, 0));
    ExpectNear(mid.position(), {5, 1, 0});  // the middle read, the tip not
    root.SetLocalScale({2, 2, 2});
    ExpectNear(tip.position(), {7, 2, 0});
    ExpectNear(tip.lossyScale(), {2, 2, 2});
    root.SetPosition({0, 0, 0});
    root.SetPosition({5, 0, 0});  // changed and changed back, unread
    ExpectNear(tip.position(), {7, 2, 0});
}

TEST(Transform, ReparentKeepsOrDropsWorldPlacement) {
    World w;
    Transform& a = w.CreateObject("A").transform();
    Transform& b = w.CreateObject("B").transform();
    Transform& c = w.CreateObject("C").transform();
    a.SetPosition({5, 0, 0});
    c.SetPosition({6, 1, 0});
    c.SetParent(&a, true);
    ExpectNear(c.position(), {6, 1, 0});
    ExpectNear(c.localPosition(), {1, 1, 0});
    c.SetParent(&b, false);
    ExpectNear(c.localPosition(), {1, 1, 0});
    ExpectNear(c.position(), {1, 1, 0});
    c.SetParent(nullptr);
    EXPECT_EQ(c.parent(), nullptr);
    EXPECT_EQ(a.childCount(), 0);
    // A parent cannot go under its own child.
    c.SetParent(&a);
    a.SetParent(&c);
    EXPECT_EQ(a.parent(), nullptr);
}

TEST(Transform, ChildrenByIndexNameAndSiblingOrder) {
    World w;
    Transform& root = w.CreateObject("Root").transform();
    Transform& x = w.CreateObject("X", &root).transform();
    Transform& y = w.CreateObject("Y", &root).transform();
    Transform& z = w.CreateObject("Z", &y).transform();
    EXPECT_EQ(root.GetChild(0), &x);
    EXPECT_EQ(root.GetChild(1), &y);
    EXPECT_EQ(root.GetChild(2), nullptr);
    EXPECT_EQ(root.Find("Y/Z"), &z);
    EXPECT_EQ(root.Find("Z"), nullptr);
    EXPECT_EQ(root.FindDeep("Z"), &z);
    y.SetAsFirstSibling();
    EXPECT_EQ(root.GetChild(0), &y);
    EXPECT_EQ(x.GetSiblingIndex(), 1);
    EXPECT_EQ(&z.root(), &root);
    EXPECT_TRUE(z.IsChildOf(root));
}

TEST(Transform, MovingUnderAnInactiveParentDeactivates) {
    World w;
    GameObject& off = w.CreateObject("Off");
    off.SetActive(false);
    GameObject& g = w.CreateObject("G");
    g.transform().SetParent(&off.transform());
    EXPECT_FALSE(g.activeInHierarchy());
    g.transform().SetParent(nullptr);
    EXPECT_TRUE(g.activeInHierarchy());
}

// A tracked transform reports every change that can move it: its own, an ancestor's, and a new
// parent. Untracked transforms and re-set held values report nothing.
TEST(Transform, TrackedMovesCountOwnAndAncestorChanges) {
    World w;
    Transform& pool = w.CreateObject("Pool").transform();
    Transform& unit = w.CreateObject("Unit", &pool).transform();
    Transform& other = w.CreateObject("Other", &pool).transform();
    unit.TrackMoves();
    uint64_t n = w.trackedMoveCount();
    other.SetPosition({1, 0, 0});
    unit.SetLocalPosition(unit.localPosition());
    EXPECT_EQ(w.trackedMoveCount(), n) << "nothing tracked moved";
    unit.SetPosition({2, 0, 0});
    EXPECT_GT(w.trackedMoveCount(), n);
    n = w.trackedMoveCount();
    (void)unit.position();
    pool.SetRotation(Quaternion::Euler(0, 90, 0));
    EXPECT_GT(w.trackedMoveCount(), n) << "the parent turned";
    n = w.trackedMoveCount();
    (void)unit.position();
    unit.SetParent(&other);
    EXPECT_GT(w.trackedMoveCount(), n) << "a new parent";
    unit.TrackMoves();
    n = w.trackedMoveCount();
    other.SetPosition({3, 0, 0});
    EXPECT_GT(w.trackedMoveCount(), n) << "the new parent, once tracked again";
    n = w.trackedMoveCount();
    (void)unit.position();
    pool.SetLocalScale({2, 2, 2});
    EXPECT_GT(w.trackedMoveCount(), n) << "a grandparent's change";
}
