// Bullet's tree broadphase, with a cheaper search for the boxes a moved box now meets among the moving ones.
// Private to engine/physics/, as Bullet is.
#pragma once
#include <btBulletCollisionCommon.h>

#include <vector>

namespace engine {

// Every tree, box and pair is Bullet's own, changed by Bullet's own code in the same order (a box that stays
// inside its leaf is only noted, as Bullet notes it): only the walk that finds a moved proxy's overlaps in
// the tree of moving proxies differs. Bullet walks that tree from
// its root against the proxy's new leaf; the leaves it meets are those of the subtrees hanging off the
// leaf's own branch, so the walk starts at the leaf and climbs, looking only into the branch's other
// children. It meets the same leaves (every node's box holds its leaves' boxes), in another order: the
// order counts only for pairs not yet in the cache (it is the order they are added in, so the order of
// the manifolds), so with more than one new pair Bullet's own walk adds them.
class PhysicsBroadphase final : public btDbvtBroadphase {
public:
    PhysicsBroadphase();

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                   void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                   btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    // Bullet's pass of a step, stage by stage: the trees tidied, the proxies left alone for a while moved to
    // the fixed tree, and pairs whose boxes parted dropped; the moving tree is tidied by MoveLeaf.
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;

    // Moved proxies whose pairs Bullet's own walk found (more than one new pair, or an untidy tree).
    long long bulletWalks() const { return bulletWalks_; }

private:
    void FindPairs(btDbvtProxy* proxy);
    // Bullet's move of a leaf within the moving tree (taken out, its branch refitted, put back down from the
    // root by proximity, its new branch grown to hold it), step for step, four lanes at a time.
    void MoveLeaf(btDbvtNode* leaf, const btDbvtVolume& box);
    // Bullet's incremental tidy-up of the moving tree: down a path that changes with each pass, each node
    // stored after its parent trading places with it, then the leaf found taken out and put back in.
    void OptimizeMoving(int passes);
    bool IsNewPair(btDbvtProxy* a, btDbvtProxy* b) const;
    // Bullet's stage lists: the proxies updated in one of the last steps, newest first.
    void Unlink(btDbvtProxy* p);
    void LinkFirst(btDbvtProxy* p);
    // The proxy's new box kept, and the proxy put first in this step's stage.
    void Restage(btDbvtProxy* p, const btVector3& aabbMin, const btVector3& aabbMax);
    void NoteBox(const btVector3& lo, const btVector3& hi);

    btHashedOverlappingPairCache* hashed_ = nullptr;
    // A box with a NaN, or one far enough out to make one, was given: a node's box may then not hold its
    // leaves', and only Bullet's walk from the root is sure to find what it finds.
    bool untidy_ = false;
    long long bulletWalks_ = 0;
    std::vector<const btDbvtNode*> stack_;
    std::vector<btDbvtProxy*> met_;
};

}  // namespace engine
