// One shared A* search over path points and transition points, with a binary-heap open list. The arrays
// stay between searches and only grow, so a search allocates nothing beyond its answer once they are sized.
#pragma once
#include <limits>
#include <list>
#include <string>
#include <vector>

#include "engine/math/Math.h"

class PathPoint;
class TransitionPoint;

class Astar {
public:
    Astar() = delete;

    // A node of the search.
    class ItemAstar {
    public:
        virtual ~ItemAstar() = default;
        virtual void SetAstarIndex(int index) = 0;
        virtual int GetAstarIndex() const = 0;
        virtual engine::Vector3 GetAstarPos() const = 0;
        // The i-th child, advancing i; null when there are no more.
        virtual ItemAstar* GetAstarChild(int& i) = 0;
        virtual float GetAstarCost(ItemAstar* otherItem, bool isOtherItemParent) = 0;
        virtual float GetAstarCostToFirstChild(ItemAstar* childItem) = 0;
        // What the item is, without a type test in the search's inner loop.
        virtual PathPoint* AsPathPoint() { return nullptr; }
        virtual TransitionPoint* AsTransitionPoint() { return nullptr; }
    };

    struct NodeAstar {
        static constexpr int NotProcessed = 0;
        static constexpr int InClose = -1;

        ItemAstar* Item = nullptr;
        int Idx = 0;
        int IdxParent = -1;
        int PosInOpen = NotProcessed;  // 1 or more: its place in the heap
        float F = std::numeric_limits<float>::max();
        float G = std::numeric_limits<float>::max();
        float H = 0;

        void Reset();
        std::string ToString() const;
    };

    // Sizes the arrays for totalNumNodes items; a smaller search keeps the larger arrays.
    static void Step1InitArrays(int totalNumNodes);
    // Binds the node at the item's index to it, reset; a later item at the same index replaces the earlier.
    static void Step2FillNodes(ItemAstar* item);
    // The items from src to dest, or an empty list when there is no route. Every item is released after.
    static std::list<ItemAstar*> Step3Search(int totalNumNodes, ItemAstar* src, ItemAstar* dest);

    // Read access for tests and debug views; the costs stay until the next fill.
    static int NodesCount() { return static_cast<int>(nodesAstar.size()); }
    static int OpenListLength() { return static_cast<int>(openListAstar.size()); }
    static const NodeAstar& GetNode(int index) { return nodesAstar[index]; }
    static int NumNodesInOpen() { return numNodesInOpenAstar; }

private:
    static void AddToOpen(int itemIdx, int parentItemIdx);
    static void AddChildrenToOpen(NodeAstar& node);
    static void ImproveInOpen(int pos);
    static int RetrieveBestFromOpen();
    static void WorsenInOpen(int pos);
    static void SwapInOpen(int posA, int posB);
    static void ReleaseItems(int totalNumNodes);

    static inline std::vector<NodeAstar> nodesAstar;
    static inline std::vector<int> openListAstar;  // node indices, heap from position 1; -1 when empty
    static inline ItemAstar* srcItemAstar = nullptr;
    static inline ItemAstar* destItemAstar = nullptr;
    static inline int numNodesInOpenAstar = 0;
};
