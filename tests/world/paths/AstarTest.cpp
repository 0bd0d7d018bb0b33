/*
 * Checks the A* search, first on fake items with hand-set costs and then on real path points and
 * on transition points that join or replace them. A search follows a fixed order: Step1InitArrays
 * sizes the node arrays, each item gets an index, Step2FillNodes puts each item in the node of
 * that index, and Step3Search returns the items from source to destination, or an empty list. The
 * arrays are static and outlive a single search or test, so nodes are filled again before another
 * search and sizes are not assumed to start from nothing. The expansion log of the fake items
 * shows the order of the search as well as its result.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/world/paths/PathsFixture.h"
#include "world/WorldContainer.h"
#include "world/paths/Astar.h"
#include "world/paths/TransitionPoint.h"

using namespace engine;

namespace {

// A search node with costs of its own: each edge to a child has a cost, and the estimate towards the
// destination can be set (to overestimate on purpose). It records when it is expanded.
class FakeItem : public Astar::ItemAstar {
public:
    // The log is held by reference and shared by all items of a test, so the names in it give the
    // order across items.
    FakeItem(std::string name, std::vector<std::string>& expansions)
        : name(std::move(name)), expansions(expansions) {}
    std::string name;
    float estimate = 0;
    std::vector<std::pair<FakeItem*, float>> children;

    void SetAstarIndex(int i) override { index = i; }
    int GetAstarIndex() const override { return index; }
    Vector3 GetAstarPos() const override { return Vector3::zero; }
    // The caller's counter is the cursor: it moves on by one for each child handed out and stays
    // put at the end, where null is returned. A call with 0 marks the start of an expansion and is
    // logged, even for an item without children.
    ItemAstar* GetAstarChild(int& i) override {
        if (i == 0) expansions.push_back(name);
        return i < static_cast<int>(children.size()) ? children[i++].first : nullptr;
    }
    // An item costs nothing towards itself. Coming from a parent, the price is that of the
    // parent's edge to this item; otherwise the fixed estimate is returned, whichever destination
    // is asked about. The cast requires that fake items are searched only among themselves.
    float GetAstarCost(ItemAstar* other, bool isOtherItemParent) override {
        if (other == this) return 0;
        if (isOtherItemParent)
            for (auto& [child, cost] : static_cast<FakeItem*>(other)->children)
                if (child == this) return cost;
        return estimate;
    }
    float GetAstarCostToFirstChild(ItemAstar*) override { return 0; }

private:
    int index = -1;
    std::vector<std::string>& expansions;
};

class AstarTest : public PathsFixture {
protected:
    // Items take their node index from the order of creation, so the third item made is found at
    // GetNode(2).
    FakeItem* Item(const std::string& name, float estimate = 0) {
        items.push_back(std::make_unique<FakeItem>(name, expansions));
        items.back()->estimate = estimate;
        return items.back().get();
    }
    static void Edge(FakeItem* from, FakeItem* to, float cost) { from->children.emplace_back(to, cost); }

    // Every item created so far takes part, reachable or not, and the route is returned as names
    // for easy comparison.
    std::vector<std::string> Search(FakeItem* src, FakeItem* dest) {
        int n = static_cast<int>(items.size());
        Astar::Step1InitArrays(n);
        for (int i = 0; i < n; ++i) items[i]->SetAstarIndex(i);
        for (auto& item : items) Astar::Step2FillNodes(item.get());
        std::vector<std::string> names;
        for (Astar::ItemAstar* item : Astar::Step3Search(n, src, dest))
            names.push_back(static_cast<FakeItem*>(item)->name);
        return names;
    }
    using Names = std::vector<std::string>;

    // Items are held by pointer so that their addresses, stored in edges and nodes, stay valid
    // when the vector grows.
    std::vector<std::unique_ptr<FakeItem>> items;
    std::vector<std::string> expansions;
};

TEST_F(AstarTest, TheSourceAloneWhenItIsTheDestination) {
    FakeItem* s = Item("S");
    Edge(s, Item("A"), 5);
    EXPECT_EQ(Search(s, s), Names{"S"});
}

TEST_F(AstarTest, NoRouteGivesNothingAndReleasesEveryItem) {
    FakeItem* s = Item("S");
    FakeItem* a = Item("A");
    FakeItem* island = Item("Island");
    Edge(s, a, 5);
    Edge(a, s, 5);
    EXPECT_TRUE(Search(s, island).empty());
    // The edge back from A would reach S at cost 10 instead of 0, so S is not expanded again.
    EXPECT_EQ(expansions, (Names{"S", "A"}));
    // The arrays outlive the items, so a finished search must not leave pointers to them behind.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Astar::GetNode(i).Item, nullptr) << i;
    EXPECT_EQ(Astar::NumNodesInOpen(), 0);
}

TEST_F(AstarTest, AClosedNodeReachedMoreCheaplyIsReopenedAndImprovesWhatFollows) {
    // The estimate at A overstates, so B is closed through the dear edge first; A then finds it cheaper.
    FakeItem* s = Item("S");
    FakeItem* a = Item("A", 5);
    FakeItem* b = Item("B");
    FakeItem* c = Item("C", 1);
    FakeItem* d = Item("D");
    Edge(s, a, 1);
    Edge(s, b, 5);
    Edge(a, b, 1);
    Edge(b, c, 1);
    Edge(c, d, 1);
    // From S, A enters with 1 + 5 = 6 and B with 5, so B goes first and gives C a cost of 6. A
    // then reaches B for 2 instead of 5, B is reopened, and C falls to 3 and D to 4.
    EXPECT_EQ(Search(s, d), (Names{"S", "A", "B", "C", "D"}));
    EXPECT_EQ(expansions, (Names{"S", "B", "A", "B", "C"})) << "B expanded again once reopened";
    // Nodes 2, 3 and 4 are B, C and D.
    EXPECT_FLOAT_EQ(Astar::GetNode(2).G, 2);
    EXPECT_FLOAT_EQ(Astar::GetNode(3).G, 3) << "C improved through the reopened B";
    EXPECT_FLOAT_EQ(Astar::GetNode(4).G, 4);
}

TEST_F(AstarTest, OfEqualNodesTheLaterAddedComesFirstAndSinkingTiesGoToTheLaterCandidate) {
    FakeItem* s = Item("S");
    // All four total 10. Each newcomer rises past equals, so the heap reads A, then B A, then C A
    // B, then D C B A.
    for (const char* name : {"A", "B", "C", "D"}) Edge(s, Item(name), 10);
    FakeItem* nowhere = Item("Nowhere");
    // An unreachable destination forces every item to be expanded, which exposes the full order.
    EXPECT_TRUE(Search(s, nowhere).empty());
    // D rises above its equal parents to the top; when A moves to the top to sink, of A, C and B (all
    // equal) the later candidate B takes its place, and later C before A.
    EXPECT_EQ(expansions, (Names{"S", "D", "B", "C", "A"}));
}

TEST_F(AstarTest, ACheaperRouteBeatsAShorterOneAndTaxiwayMultipliersCountTheirLength) {
    // Two ways from a to d: straight on (200 m) through a taxiway costing three times its length, or round
    // a 260 m detour at plain cost.
    Path* path = NewPath();
    PathPoint* a = Point(path, V3(0, 0, 0), V3::forward);
    PathPoint* b = Point(path, V3(0, 0, 100), V3::forward, a, Straight);
    PathPoint* d = Point(path, V3(0, 0, 200), V3::forward, b, Straight);
    PathPoint* e = Loose(path, V3(50, 0, 30), V3::forward);
    PathPoint* f = Loose(path, V3(50, 0, 170), V3::forward);
    // Loose points have no links yet; these three one-way links make up the detour.
    a->LinkToPoint(e, 0.0f, manager);
    e->LinkToPoint(f, 0.0f, manager);
    f->LinkToPoint(d, 0.0f, manager);
    PathSegment* ab = path->FirstSegment();
    ab->Params = {{Kind::Taxiway, "3"}};
    // The multiplier is read from the segment when the cost is asked for, so a changed parameter
    // counts from the next call.
    EXPECT_NEAR(b->GetAstarCost(a, true), 3 * ab->TotalLength(), 1e-3);
    EXPECT_NEAR(b->GetAstarCost(a, false), 100, 1e-3) << "not as a parent: the horizontal distance";
    ab->Params = {{Kind::Taxiway, "2"}};
    EXPECT_NEAR(b->GetAstarCost(a, true), 2 * ab->TotalLength(), 1e-3);
    ab->Params = {{Kind::Taxiway, "3"}};

    std::vector<PathPoint*> all{a, b, d, e, f};
    Astar::Step1InitArrays(5);
    for (int i = 0; i < 5; ++i) all[i]->SetAstarIndex(i);
    for (PathPoint* p : all) Astar::Step2FillNodes(p);
    std::list<Astar::ItemAstar*> route = Astar::Step3Search(5, a, d);
    // The straight way costs 3 * 100 + 100 = 400, against about 260 for the detour, even though
    // the detour has one more point.
    EXPECT_EQ(route, (std::list<Astar::ItemAstar*>{a, e, f, d}));

    ab->Params.clear();
    // Indices and array sizes still hold, so only the nodes are filled again. At plain cost the
    // straight way is 200 and wins.
    for (PathPoint* p : all) Astar::Step2FillNodes(p);
    route = Astar::Step3Search(5, a, d);
    EXPECT_EQ(route, (std::list<Astar::ItemAstar*>{a, b, d}));
}

TEST_F(AstarTest, NegativeCostsCannotKeepTheSearchGoingRoundALoop) {
    Path* path = NewPath();
    PathPoint* a = Point(path, V3(0, 0, 0), V3::forward);
    PathPoint* b = Point(path, V3(0, 0, 100), V3::forward, a, Straight);
    PathPoint* c = Point(path, V3(50, 0, 50), V3::forward, b, Straight);
    // Closes the loop a, b, c, a, while the point added below stays out of reach.
    c->LinkToPoint(a, 0.0f, manager);
    // A multiplier of -1 makes each lap cheaper than the last, so a search that reopened nodes on
    // every cheaper arrival would never end.
    for (PathSegment* s : {path->Segments()[0].get(), path->Segments()[1].get(), c->SegmentsOut[0].get()})
        s->Params = {{Kind::Taxiway, "-1"}};
    PathPoint* away = Loose(path, V3(500, 0, 0), V3::forward);
    std::vector<PathPoint*> all{a, b, c, away};
    Astar::Step1InitArrays(4);
    for (int i = 0; i < 4; ++i) all[i]->SetAstarIndex(i);
    for (PathPoint* p : all) Astar::Step2FillNodes(p);
    // Returning at all is the main point; the empty answer follows because nothing leads out of
    // the loop.
    EXPECT_TRUE(Astar::Step3Search(4, a, away).empty());
}

TEST_F(AstarTest, ASmallerSearchKeepsTheLargerArrays) {
    Astar::Step1InitArrays(300);
    int nodes = Astar::NodesCount();
    int open = Astar::OpenListLength();
    // Only a lower bound is checked, since an earlier search in the same process may have left
    // larger arrays.
    EXPECT_GE(nodes, 300);
    EXPECT_EQ(open, nodes + 1);
    Astar::Step1InitArrays(10);
    EXPECT_EQ(Astar::NodesCount(), nodes);
    EXPECT_EQ(Astar::OpenListLength(), open);
    FakeItem* s = Item("S");
    FakeItem* t = Item("T");
    Edge(s, t, 1);
    EXPECT_EQ(Search(s, t), (Names{"S", "T"}));
    EXPECT_EQ(Astar::NodesCount(), nodes);
}

TEST_F(AstarTest, NodesDescribeThemselves) {
    Path* path = NewPath(4001);
    // The next point created takes this number, which makes the expected text predictable.
    path->NextPointId = 5;
    PathPoint* p = Point(path, V3::zero, V3::forward);
    Astar::NodeAstar node;
    node.Idx = 3;
    node.IdxParent = 1;
    // Two decimals are printed, and the float nearest to 12.345 lies just above it, so it rounds
    // up to 12.35.
    node.F = 12.345f;
    node.Item = p;
    EXPECT_EQ(node.ToString(), "Idx:3| Parent:1| F:12.35|  PP:5| Path:4001");
    TransitionPoint standIn(p);
    node.Item = &standIn;
    EXPECT_EQ(node.ToString(), "Idx:3| Parent:1| F:12.35|  TP:5| Path:4001");
    TransitionPoint free(V3(1, 0, 1));
    node.Item = &free;
    EXPECT_EQ(node.ToString(), "Idx:3| Parent:1| F:12.35|  TP:-1| Path:-1");
}

class TransitionPointTest : public PathsFixture {};

TEST_F(TransitionPointTest, OnASegmentItCostsItsDistanceFromTheParentAndLeadsToTheEnd) {
    PathSegment* s = StraightHundred();
    // The 0.4 is the fraction along the segment: 40 m on a 100 m straight.
    TransitionPoint onSeg(nullptr, s, 0.4f, nullptr);
    ExpectNear(onSeg.Position(), V3(0, 0, 40), 1e-3f, "on the segment");
    EXPECT_NEAR(onSeg.DistToParent(), 40, 1e-3) << "from the segment's start point";
    EXPECT_NEAR(onSeg.GetAstarCost(s->PointStart.get(), true), 40, 1e-3);
    // After the segment's end point the cursor finds no more children, as none were added.
    int i = 0;
    EXPECT_EQ(onSeg.GetAstarChild(i), s->PointEnd.get());
    EXPECT_EQ(onSeg.GetAstarChild(i), nullptr);

    TransitionPoint elsewhere(V3(30, 0, 0));
    TransitionPoint fromGiven(nullptr, s, 0.4f, &elsewhere);
    // From (30, 0, 0) to (0, 0, 40) is a 3-4-5 triangle, so 50.
    EXPECT_NEAR(fromGiven.DistToParent(), 50, 1e-3) << "from the parent given";
}

TEST_F(TransitionPointTest, AtTheSegmentsStartItFallsBackToTheParentsCostThenTheDistance) {
    PathSegment* s = StraightHundred();
    // At fraction 0 the distance from the segment's start is 0, which would make the step free;
    // the cost therefore comes from elsewhere.
    TransitionPoint atStart(nullptr, s, 0, nullptr);
    EXPECT_EQ(atStart.DistToParent(), 0);
    TransitionPoint parent(V3(0, 0, -30));
    parent.SetAstarIndex(0);
    atStart.SetAstarIndex(1);
    EXPECT_NEAR(atStart.GetAstarCost(&parent, true), 30, 1e-3) << "no cost set: the horizontal distance";
    // With no child before it, this one becomes the first, the only one the parent's set cost
    // applies to.
    parent.AddChild(&atStart);
    parent.SetCostToFirstChild(75);
    EXPECT_FLOAT_EQ(atStart.GetAstarCost(&parent, true), 75);
    EXPECT_NEAR(atStart.GetAstarCost(&parent, false), 30, 1e-3) << "not as a parent";
    TransitionPoint other(V3(0, 0, 5));
    other.SetAstarIndex(2);
    // This point was not added as the first child, so the cost of 75 is not reported for it.
    EXPECT_FLOAT_EQ(parent.GetAstarCostToFirstChild(&other), 0) << "only towards the first child";
}

TEST_F(TransitionPointTest, StandingForAPathPointItTakesItsIndexAndOffersItsOwnChildren) {
    // a -> b -> c on a path; a stand-in for b leads to a point of its own instead.
    Path* path = NewPath();
    PathPoint* a = Point(path, V3(0, 0, 0), V3::forward);
    PathPoint* b = Point(path, V3(0, 0, 100), V3::forward, a);
    PathPoint* c = Point(path, V3(0, 0, 200), V3::forward, b);
    TransitionPoint side(V3(80, 0, 150));
    TransitionPoint standIn(b);
    standIn.AddChild(&side);
    std::vector<Astar::ItemAstar*> all{a, b, c, &side};
    for (int i = 0; i < 4; ++i) all[i]->SetAstarIndex(i);
    standIn.SetAstarIndex(17);
    EXPECT_EQ(standIn.GetAstarIndex(), 1) << "the path point's node";
    Astar::Step1InitArrays(4);
    for (auto* item : all) Astar::Step2FillNodes(item);
    Astar::Step2FillNodes(&standIn);
    EXPECT_EQ(Astar::Step3Search(4, a, &side), (std::list<Astar::ItemAstar*>{a, &standIn, &side}));
    for (auto* item : all) Astar::Step2FillNodes(item);
    Astar::Step2FillNodes(&standIn);
    // The only way to c is through b, whose node now offers just the side point.
    EXPECT_TRUE(Astar::Step3Search(4, a, c).empty()) << "b's own way on is replaced";
}

TEST_F(TransitionPointTest, AChildOnAnotherPathIsCutAndWithoutAFirstChildNoneIsOffered) {
    PathSegment* s = StraightHundred();
    Path* mine = s->PathParent();
    Path* other = NewPath(4002);
    TransitionPoint tp(nullptr, s, 0.5f, nullptr);
    TransitionPoint extra(V3(5, 0, 5));
    // The segment's end point is already the first child, so this one comes second.
    tp.AddChild(&extra);
    Path* given[] = {other};
    Path* both[] = {other, mine};
    // The list includes the path of the first child, so nothing is cut.
    tp.RemChildIfNotOnGivenPaths(both);
    int i = 0;
    EXPECT_EQ(tp.GetAstarChild(i), s->PointEnd.get());
    EXPECT_EQ(tp.GetAstarChild(i), &extra);
    tp.RemChildIfNotOnGivenPaths(given);
    i = 0;
    EXPECT_EQ(tp.GetAstarChild(i), nullptr) << "the other children are not offered either";
    // The cursor does not move when there is no first child, so a caller sees the same as for a
    // point without children.
    EXPECT_EQ(i, 0);
    // Putting in a new first child makes the point offer children again.
    tp.ReplaceChild(&extra);
    i = 0;
    EXPECT_EQ(tp.GetAstarChild(i), &extra);
}

TEST_F(TransitionPointTest, APathPointChildThatIsDestroyedIsNoChild) {
    PathSegment* s = StraightHundred();
    TransitionPoint tp(nullptr, s, 0.5f, nullptr);
    world.Destroy(s->PathParent()->gameObject());
    // The frame lets the destruction take effect before the point is asked.
    world.Frame(0.02);
    int i = 0;
    EXPECT_EQ(tp.GetAstarChild(i), nullptr);
    // The segment went with its path, and the point reports null rather than a stale pointer.
    EXPECT_EQ(tp.SegmentOn(), nullptr);
}

TEST_F(TransitionPointTest, ItsPositionStaysOnTheGroundWhenTheOriginShifts) {
    GameObject* container = world.Create("WorldContainer");
    container->AddComponent<WorldContainer>();
    // Created while the origin is at zero, so its container position is also (10, 2, 30); the
    // shift then gives 10 - 500 = -490 and 30 + 700 = 730.
    TransitionPoint tp(V3(10, 2, 30));
    container->transform()->SetPosition(V3(-500, 0, 700));
    ExpectNear(tp.Position(), V3(-490, 2, 730), 1e-3f, "moved with the world");
    // World zero is (500, 0, -700) in the container at this moment, and that is what shows once
    // the origin returns to zero.
    tp.SetPosition(V3(0, 0, 0));
    container->transform()->SetPosition(V3::zero);
    ExpectNear(tp.Position(), V3(500, 0, -700), 1e-3f, "written in world space, kept in container space");
}

}  // namespace
