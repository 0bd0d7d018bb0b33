/*
 * Finds the cheapest route between two items with A*, in three steps that must run in order: size
 * the arrays, fill a node for each item, then search. The search takes the lowest F from a binary
 * heap, relaxes the children of that node, and follows the parent indices back once the
 * destination is taken. All state is static and shared, so searches cannot overlap, and each one
 * releases its items at the end, which means the nodes must be filled again before the next.
 */
#include "world/paths/Astar.h"

#include <cassert>

#include "engine/core/Log.h"
#include "engine/text/Format.h"
#include "world/paths/Path.h"
#include "world/paths/PathPoint.h"
#include "world/paths/TransitionPoint.h"

using namespace engine;

namespace {
constexpr int kNoNode = -1;
}

// F starts at the maximum so that the first cost offered to AddToOpen is accepted. Idx is left
// alone, as it is the node's fixed place in the array.
void Astar::NodeAstar::Reset() {
    Item = nullptr;
    IdxParent = -1;
    PosInOpen = NotProcessed;
    F = std::numeric_limits<float>::max();
    G = std::numeric_limits<float>::max();
    H = 0;
}

std::string Astar::NodeAstar::ToString() const {
    PathPoint* pp = Item ? Item->AsPathPoint() : nullptr;
    if (!pp && Item)
        if (TransitionPoint* tp = Item->AsTransitionPoint()) pp = tp->PointRef();
    int pointId = -1, pathId = -1;
    if (pp) {
        pointId = pp->PointId;
        if (pp->Path) pathId = pp->Path->PathId;
    }
    const char* kind = Item && Item->AsPathPoint() ? "PP" : "TP";
    return Format("Idx:{0}| Parent:{1}| F:{2:F2}|  {3}:{4}| Path:{5}", Idx, IdxParent, F, kind, pointId,
                  pathId);
}

void Astar::Step1InitArrays(int totalNumNodes) {
    if (totalNumNodes <= NodesCount()) return;
    int first = NodesCount();
    nodesAstar.resize(totalNumNodes);
    // Only the new nodes need this; older ones keep their Idx and are reset when they are filled.
    for (int i = first; i < totalNumNodes; ++i) {
        nodesAstar[i].Reset();
        nodesAstar[i].Idx = i;
    }
    // One extra slot, because the heap starts at position 1 to make the parent of pos simply pos /
    // 2.
    openListAstar.assign(totalNumNodes + 1, kNoNode);
}

void Astar::Step2FillNodes(ItemAstar* item) {
    int index = item ? item->GetAstarIndex() : -1;
    // A null item gets index -1 and ends here too.
    if (index < 0 || index >= NodesCount()) {
        Log::Debug("Astar: an item with index {} is outside the {} nodes; it takes no part", index,
                   NodesCount());
        return;
    }
    NodeAstar& node = nodesAstar[index];
    node.Reset();
    node.Item = item;
}

std::list<Astar::ItemAstar*> Astar::Step3Search(int totalNumNodes, ItemAstar* src, ItemAstar* dest) {
    std::list<ItemAstar*> route;
    assert(totalNumNodes <= NodesCount() && "Step1InitArrays sizes the arrays first");
    // Where assert is compiled out, this clamp keeps the search within the arrays.
    if (totalNumNodes > NodesCount()) totalNumNodes = NodesCount();
    int srcIdx = src ? src->GetAstarIndex() : -1;
    int destIdx = dest ? dest->GetAstarIndex() : -1;
    // An unfilled destination needs no test here: it is never entered into the heap, so the route
    // stays empty.
    bool valid = srcIdx >= 0 && srcIdx < totalNumNodes && destIdx >= 0 && destIdx < totalNumNodes &&
                 nodesAstar[srcIdx].Item;
    if (valid) {
        srcItemAstar = src;
        destItemAstar = dest;
        numNodesInOpenAstar = 0;
        AddToOpen(srcIdx, -1);
        while (numNodesInOpenAstar > 0) {
            NodeAstar& best = nodesAstar[RetrieveBestFromOpen()];
            // The test waits until the destination leaves the heap, because a cheaper way to it
            // may still turn up while it is open.
            if (best.Idx == destIdx) {
                for (int i = best.Idx; i >= 0; i = nodesAstar[i].IdxParent)
                    route.push_front(nodesAstar[i].Item);
                break;
            }
            AddChildrenToOpen(best);
        }
    }
    ReleaseItems(totalNumNodes);
    return route;
}

void Astar::ReleaseItems(int totalNumNodes) {
    srcItemAstar = nullptr;
    destItemAstar = nullptr;
    numNodesInOpenAstar = 0;
    for (int i = 0; i < totalNumNodes; ++i) nodesAstar[i].Item = nullptr;
    for (int i = 0; i <= totalNumNodes && i < OpenListLength(); ++i) openListAstar[i] = kNoNode;
}

void Astar::AddToOpen(int itemIdx, int parentItemIdx) {
    NodeAstar& node = nodesAstar[itemIdx];
    float g = parentItemIdx < 0 ? node.Item->GetAstarCost(srcItemAstar, false)
                                : nodesAstar[parentItemIdx].G +
                                      node.Item->GetAstarCost(nodesAstar[parentItemIdx].Item, true);
    // The estimate does not depend on the parent, so it is computed once and reused for open and
    // closed nodes.
    float h =
        node.PosInOpen != NodeAstar::NotProcessed ? node.H : node.Item->GetAstarCost(destItemAstar, false);
    // H is the same on both sides, so this compares G. With G 7 and H 5 a new g of 6 is taken,
    // while 7 is refused; refusing equals keeps loops of no cost from running on.
    if (node.F <= g + h) return;
    node.IdxParent = parentItemIdx;
    node.F = g + h;
    node.G = g;
    node.H = h;
    if (node.PosInOpen <= NodeAstar::NotProcessed) {
        // New or closed: a closed node reached more cheaply is reopened.
        node.PosInOpen = ++numNodesInOpenAstar;
        openListAstar[node.PosInOpen] = itemIdx;
    }
    // F can only have fallen, so moving towards the top is enough to restore the heap.
    ImproveInOpen(node.PosInOpen);
}

void Astar::AddChildrenToOpen(NodeAstar& node) {
    int i = 0;
    int count = static_cast<int>(nodesAstar.size());
    // GetAstarChild advances i itself, so skipping a child with continue still moves on.
    while (ItemAstar* child = node.Item->GetAstarChild(i)) {
        int idx = child->GetAstarIndex();
        // A child that was not filled for this search (another network) is no way on.
        if (idx < 0 || idx >= count || !nodesAstar[idx].Item) continue;
        AddToOpen(idx, node.Idx);
    }
}

// Keeps both directions in step: the node listed at a heap position must carry that position in
// PosInOpen.
void Astar::SwapInOpen(int posA, int posB) {
    int a = openListAstar[posA];
    int b = openListAstar[posB];
    openListAstar[posA] = b;
    openListAstar[posB] = a;
    nodesAstar[b].PosInOpen = posA;
    nodesAstar[a].PosInOpen = posB;
}

void Astar::ImproveInOpen(int pos) {
    // A tie rises: of equal nodes the later-added is taken first.
    while (pos > 1 && nodesAstar[openListAstar[pos]].F <= nodesAstar[openListAstar[pos / 2]].F) {
        SwapInOpen(pos, pos / 2);
        pos /= 2;
    }
}

int Astar::RetrieveBestFromOpen() {
    int best = openListAstar[1];
    int last = openListAstar[numNodesInOpenAstar];
    openListAstar[1] = last;
    nodesAstar[last].PosInOpen = 1;
    --numNodesInOpenAstar;
    if (numNodesInOpenAstar > 0) WorsenInOpen(1);
    openListAstar[numNodesInOpenAstar + 1] = kNoNode;
    // Set last, because when one node remains, best and last are the same and the lines above have
    // just given it position 1.
    nodesAstar[best].PosInOpen = NodeAstar::InClose;
    return best;
}

// Sinks a node until neither child has an equal or lower F. With F of 9 above children 4 and 4, it
// swaps with the second child.
void Astar::WorsenInOpen(int pos) {
    for (;;) {
        int first = 2 * pos;
        int second = first + 1;
        float f = nodesAstar[openListAstar[pos]].F;
        int target = pos;
        if (second <= numNodesInOpenAstar) {
            // The smallest of the node and its two children, ties going to the later candidate.
            float fBest = f;
            float f1 = nodesAstar[openListAstar[first]].F;
            if (f1 <= fBest) {
                target = first;
                fBest = f1;
            }
            if (nodesAstar[openListAstar[second]].F <= fBest) target = second;
        } else if (first <= numNodesInOpenAstar) {
            if (f >= nodesAstar[openListAstar[first]].F) target = first;
        }
        if (target == pos) return;
        SwapInOpen(pos, target);
        pos = target;
    }
}
