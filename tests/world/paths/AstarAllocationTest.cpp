// Once the arrays are sized, a search allocates only the list of its answer.
#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <vector>

#include "tests/world/paths/CountingAllocator.h"
#include "tests/world/paths/PathsFixture.h"
#include "world/paths/Astar.h"

namespace {

using namespace engine;

// The points are kept row by row, so index row * 10 + col finds a grid point, and the unlinked
// point comes last at index 100.
class AstarAllocationTest : public PathsFixture {
protected:
    // A 10 x 10 grid of taxiways 50 m apart, each joined to its right and forward neighbours both ways.
    void Grid() {
        Path* path = NewPath();
        engine::LogCapture quiet;
        for (int row = 0; row < 10; ++row)
            for (int col = 0; col < 10; ++col)
                points.push_back(
                    path->AddPoint(V3(50.0f * col, 0, 50.0f * row), V3::forward, nullptr, Straight));
        auto at = [this](int row, int col) { return points[row * 10 + col]; };
        for (int row = 0; row < 10; ++row)
            for (int col = 0; col < 10; ++col) {
                if (col < 9) {
                    // A link leads one way only, so each pair of neighbours needs two.
                    at(row, col)->LinkToPoint(at(row, col + 1), 0.0f, manager);
                    at(row, col + 1)->LinkToPoint(at(row, col), 0.0f, manager);
                }
                if (row < 9) {
                    at(row, col)->LinkToPoint(at(row + 1, col), 0.0f, manager);
                    at(row + 1, col)->LinkToPoint(at(row, col), 0.0f, manager);
                }
            }
        // A point nobody links to.
        points.push_back(path->AddPoint(V3(-500, 0, -500), V3::forward, nullptr, Straight));
        // Each point's search index equals its place in the list, giving 0 to 100 for the 101
        // nodes that Search() asks for.
        for (int i = 0; i < static_cast<int>(points.size()); ++i) points[i]->SetAstarIndex(i);
    }
    // Runs the three steps in their required order: size the arrays, fill a node per point, then
    // search. The nodes are filled afresh for every search.
    std::list<Astar::ItemAstar*> Search(Astar::ItemAstar* src, Astar::ItemAstar* dest) {
        int n = static_cast<int>(points.size());
        Astar::Step1InitArrays(n);
        for (PathPoint* p : points) Astar::Step2FillNodes(p);
        return Astar::Step3Search(n, src, dest);
    }
    // The callable is built before counting starts, so wrapping the lambda cannot add to the
    // count.
    long Counted(const std::function<void()>& work) {
        counting_allocator::Start();
        work();
        return counting_allocator::Stop();
    }
    std::vector<PathPoint*> points;
};

TEST_F(AstarAllocationTest, RepeatedSearchesAllocateOnlyTheirAnswer) {
    Grid();
    PathPoint* corner = points.front();
    PathPoint* far = points[99];
    // Corner to corner takes 9 steps right and 9 forward, so 18 links and 19 points. Running it
    // once uncounted lets the arrays grow outside the measured part.
    ASSERT_EQ(Search(corner, far).size(), 19u) << "sizes the arrays";

    size_t length = 0;
    long allocations = Counted([&] { length = Search(corner, far).size(); });
    EXPECT_EQ(length, 19u);
    EXPECT_EQ(allocations, static_cast<long>(length)) << "one list node per item of the answer";

    // No answer, nothing allocated.
    allocations = Counted([&] { length = Search(corner, points.back()).size(); });
    EXPECT_EQ(length, 0u);
    // The search has to work through the whole grid before giving up, and still may not allocate.
    EXPECT_EQ(allocations, 0);

    // A smaller search after the larger one reuses the arrays.
    allocations = Counted([&] {
        // Only the first row gets nodes, though its points also link to the second row. The answer
        // still runs straight along the row, 10 points long.
        Astar::Step1InitArrays(10);
        for (int i = 0; i < 10; ++i) Astar::Step2FillNodes(points[i]);
        length = Astar::Step3Search(10, points[0], points[9]).size();
    });
    EXPECT_EQ(length, 10u);
    EXPECT_EQ(allocations, 10);
}

}  // namespace
