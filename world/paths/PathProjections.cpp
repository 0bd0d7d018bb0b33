// Walking along a path and finding the segment nearest to a point or crossed by a ray.
#include <deque>

#include "foundation/Useful.h"
#include "world/paths/Path.h"
#include "world/paths/PathPoint.h"
#include "world/paths/PathSegment.h"

using namespace engine;
using Kind = PathSegmentParamKind;

namespace {

// Searches compare squared distances and take the roots once at the end; they do not nest.
class SquaredDistances {
public:
    // The distance function is a static of SegProj, so while this object lives projections work
    // with squared distances. The destructor sets the plain function, not whichever was there
    // before, so an inner instance would end the squared mode of an outer one.
    SquaredDistances() { SegProj::ComputeLateralDistNo0Yes1Sq2 = SegProj::SquaredLateralDist; }
    ~SquaredDistances() { SegProj::ComputeLateralDistNo0Yes1Sq2 = SegProj::PlainLateralDist; }
    SquaredDistances(const SquaredDistances&) = delete;
    SquaredDistances& operator=(const SquaredDistances&) = delete;
};

// Starting on a segment takes both permissions; merely travelling it takes the second.
bool Skipped(const PathSegment& s, Path::AgentType agentType, bool atStart) {
    return (atStart && !s.PrmsCanChooseAtStart(agentType)) || !s.PrmsCanChoose(agentType);
}

// Keeps the earliest on a tie.
void KeepNearer(std::optional<SegProj>& best, const SegProj& candidate) {
    if (!best || candidate.HDist < best->HDist) best = candidate;
}

std::optional<SegProj> Finalized(std::optional<SegProj> best) {
    if (best) best->FinalizeHDist();
    return best;
}

// The nearest projection on the segments the agent may take that `accept` lets through.
template <class Accept>
std::optional<SegProj> ClosestProjection(const Vector3& point, std::span<const Ref<PathSegment>> segments,
                                         Path::AgentType agentType, bool atStart, Accept&& accept) {
    std::optional<SegProj> best;
    {
        SquaredDistances squared;
        for (const auto& ref : segments) {
            PathSegment* s = ref.get();
            if (!s || Skipped(*s, agentType, atStart)) continue;
            SegProj p = s->FindPointProjection(point);
            // HDist is still squared when accept sees it, and a rejected projection cannot hide a
            // farther acceptable one.
            if (accept(*s, p)) KeepNearer(best, p);
        }
    }
    return Finalized(std::move(best));
}

PathSegment* FirstChoosable(const std::vector<Ref<PathSegment>>& list, Path::AgentType agentType) {
    // List order decides at a fork, not length or direction.
    for (const auto& s : list)
        if (s && s->PrmsCanChoose(agentType)) return s.get();
    return nullptr;
}

}  // namespace

// segment must not be null. moveDistance is spent as the walk goes and holds the rest on return.
// For example, 50 m from the middle of a 40 m segment uses 20 m to its end, then enters the next
// at r = 0 with 30 m left.
SegProj Path::GetPositionAlongPath(PathSegment* segment, float relLocation, float& moveDistance,
                                   AgentType agentType) const {
    float r = relLocation;
    Vector3 location = segment->Position();
    // The path's segment count caps the steps, so a closed loop cannot hold the walk for ever: on
    // a ring of three 10 m segments, a 100 m move from r = 0 stops after 30 m with 70 m left.
    int steps = static_cast<int>(segments.size());
    for (int i = 0; i < steps; ++i) {
        location = segment->MovePosition(r, moveDistance, false);
        if (moveDistance == 0) break;
        bool forward = moveDistance > 0;
        PathPoint* through = forward ? segment->PointEnd.get() : segment->PointStart.get();
        PathSegment* next =
            through ? FirstChoosable(forward ? through->SegmentsOut : through->SegmentsIn, agentType)
                    : nullptr;
        if (!next) break;
        segment = next;
        // Backward travel enters a segment at its end.
        r = forward ? 0.0f : 1.0f;
    }
    return SegProj(segment, location, true, r, 0, 0);
}

std::optional<SegProj> Path::FindClosestSegmentProjection(const Vector3& point, AgentType agentType,
                                                          bool atStart) const {
    return FindClosestSegmentProjection(point, segments, agentType, atStart);
}

std::optional<SegProj> Path::FindClosestSegmentProjection(const Vector3& point,
                                                          std::span<const Ref<PathSegment>> segments,
                                                          AgentType agentType, bool atStart) {
    return ClosestProjection(point, segments, agentType, atStart,
                             [](const PathSegment&, const SegProj&) { return true; });
}

std::optional<SegProj> Path::FindClosestSegmentProjection(const Vector3& point, const Vector3& forward,
                                                          float lateralLimitSq, float dotProdMin,
                                                          AgentType agentType, bool atStart) const {
    return FindClosestSegmentProjection(point, forward, lateralLimitSq, dotProdMin, segments, agentType,
                                        atStart);
}

std::optional<SegProj> Path::FindClosestSegmentProjection(const Vector3& point, const Vector3& forward,
                                                          float lateralLimitSq, float dotProdMin,
                                                          std::span<const Ref<PathSegment>> segments,
                                                          AgentType agentType, bool atStart) {
    return ClosestProjection(point, segments, agentType, atStart,
                             [&](const PathSegment& s, const SegProj& p) {
                                 // Both sides are squared: a 5 m limit arrives as 25.
                                 if (p.HDist > lateralLimitSq) return false;
                                 // A segment driven in reverse is travelled against its own direction.
                                 Vector3 way = s.GetApproxNormalDirection(p.RelativeLoc);
                                 if (s.PrmsIsOfKind(Kind::BackOut)) way = -way;
                                 // For unit horizontal vectors, a dotProdMin of 0.5 lets through
                                 // headings up to 60 degrees apart.
                                 return Useful::DotPlanar(forward, way) >= dotProdMin;
                             });
}

std::optional<SegProj> Path::FindClosestSegmentProjection(const Vector3& point, PathSegment* initialSeg,
                                                          float lateralDim, SegProj::SearchDir searchDir) {
    if (!initialSeg) return std::nullopt;
    // Three segments are expanded at most, yet their neighbours are measured as they are queued:
    // going forward along A, B, C, D from A, D is still reached.
    constexpr int kMaxSegmentsTaken = 3;
    const int flags = static_cast<int>(searchDir);
    const bool siblings = (flags & static_cast<int>(SegProj::SearchDir::Siblings)) != 0;
    bool visitBack = false, visitForward = false, forwardFirst = false;
    // Siblings is a separate bit, masked off so that the rest names the direction; an unlisted
    // value visits no neighbours.
    switch (static_cast<SegProj::SearchDir>(flags & ~static_cast<int>(SegProj::SearchDir::Siblings))) {
        case SegProj::SearchDir::BackOnly:
            visitBack = true;
            break;
        case SegProj::SearchDir::ForwardOnly:
            visitForward = true;
            break;
        case SegProj::SearchDir::BackFirst:
            visitBack = visitForward = true;
            break;
        case SegProj::SearchDir::ForwardFirst:
            visitBack = visitForward = forwardFirst = true;
            break;
        default:
            break;
    }
    const float lateralSq = lateralDim * lateralDim;
    // A hit within the ends and the limit stops the search at once, so the visiting order decides
    // between several good segments.
    auto close = [lateralSq](const SegProj& p) { return p.IsInside && p.HDist <= lateralSq; };

    std::optional<SegProj> best;
    {
        SquaredDistances squared;
        std::deque<PathSegment*> queue{initialSeg};
        bool siblingsDone = false;
        for (int taken = 0; taken < kMaxSegmentsTaken && !queue.empty(); ++taken) {
            PathSegment* head = queue.front();
            SegProj p = head->FindPointProjection(point);
            // The first segment passes because best is empty; later ones were already weighed
            // against best when they were queued.
            if (!best || p.HDist < best->HDist) {
                if (siblings && !siblingsDone && head->PointStart) {
                    siblingsDone = true;
                    for (const auto& other : head->PointStart->SegmentsOut) {
                        if (!other || other.get() == head) continue;
                        SegProj q = other->FindPointProjection(point);
                        // A nearer sibling replaces only the projection; the neighbours visited
                        // below are still those of head.
                        if (q.HDist < p.HDist) p = q;
                    }
                }
                if (close(p)) return Finalized(p);
                best = p;
            }
            for (int pass = 0; pass < 2; ++pass) {
                // The back side goes first unless forwardFirst swaps the passes; this matters
                // because a close hit on one side returns before the other is measured.
                bool forward = forwardFirst ? pass == 0 : pass == 1;
                if (forward ? !visitForward : !visitBack) continue;
                PathPoint* through = forward ? head->PointEnd.get() : head->PointStart.get();
                if (!through) continue;
                for (const auto& n : forward ? through->SegmentsOut : through->SegmentsIn) {
                    if (!n) continue;
                    // No visited list is kept, so a segment can be queued again, for instance the
                    // one just left; kMaxSegmentsTaken bounds the repeats.
                    queue.push_back(n.get());
                    KeepNearer(best, n->FindPointProjection(point));
                }
                if (close(*best)) return Finalized(best);
            }
            queue.pop_front();
        }
    }
    // Nothing was close enough: the nearest projection seen is returned, even beyond lateralDim or
    // outside the segment's ends.
    return Finalized(std::move(best));
}

std::optional<SegProj> Path::FindClosestSegmentPlanarInters(const Vector3& point,
                                                            const Vector3& dirNormPlanar, AgentType agentType,
                                                            bool atStart) const {
    return FindClosestSegmentPlanarInters(point, dirNormPlanar, segments, agentType, atStart);
}

std::optional<SegProj> Path::FindClosestSegmentPlanarInters(const Vector3& point,
                                                            const Vector3& dirNormPlanar,
                                                            std::span<const Ref<PathSegment>> segments,
                                                            AgentType agentType, bool atStart) {
    // Beyond the inside crossing, a near miss wins only when it is clearly nearer (1.2 times in distance).
    constexpr float kOutsidePreferenceSq = 1.44f;
    std::optional<SegProj> inside, outside;
    {
        SquaredDistances squared;
        for (const auto& ref : segments) {
            PathSegment* s = ref.get();
            // Starting here asks for the intersection permission instead of the choose-at-start
            // one used for projections.
            if (!s || (atStart && !s->PrmsCanIntersAtStart(agentType)) || !s->PrmsCanChoose(agentType))
                continue;
            std::optional<SegProj> p = s->FindPlanarApproxIntersection(point, dirNormPlanar, true);
            if (!p) continue;
            // Crossings and near misses are ranked apart, so a near miss cannot displace a
            // crossing before the final comparison.
            KeepNearer(p->IsInside ? inside : outside, *p);
        }
    }
    if (!inside) return outside;
    if (!outside || outside->HDist >= inside->HDist) return inside;
    Vector3 crossing;
    // Measures the near miss anew, as the distance from point to where the two rays meet; if they
    // do not meet, the inside crossing wins.
    if (!Useful::IntersectPlanarRays(crossing, point, dirNormPlanar, outside->Location(),
                                     outside->ApproxNormal()))
        return inside;
    outside->HDist = Useful::LengthPlanarSq(crossing - point);
    // Against a crossing at 12 m (144), a near miss at 9 m wins since 81 * 1.44 = 116.64, while
    // one at 11 m loses with 174.24.
    return outside->HDist * kOutsidePreferenceSq < inside->HDist ? outside : inside;
}
