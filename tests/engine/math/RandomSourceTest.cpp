/*
 * Checks that a seeded source replays exactly and that its numbers and shapes stay within their
 * limits and spread out. Replay tests compare whole runs from Draws; every draw there moves the
 * generator on, so both runs must make the same calls in the same order. Seeds are fixed, which
 * makes the statistical bounds repeatable.
 */
#include <climits>
#include <set>
#include <vector>

#include "MathTestUtil.h"

namespace engine {
namespace {

// A mixed run of draws, as game code would make them.
std::vector<float> Draws(RandomSource& r, int n) {
    std::vector<float> out;
    for (int i = 0; i < n; ++i) {
        // Each round mixes the kinds of draw and keeps five floats, so a kind that consumed a
        // different amount of state on replay would shift everything after it.
        out.push_back(r.value());
        out.push_back(float(r.Range(0, 100)));
        out.push_back(r.Range(-5.0f, 5.0f));
        Vector3 s = r.insideUnitSphere();
        out.push_back(s.x);
        out.push_back(r.rotation().w);
    }
    return out;
}

TEST(RandomSource, ReseedingReplaysTheSequence) {
    RandomSource a(1234), b(99);
    std::vector<float> first = Draws(a, 50);
    // b began with seed 99, so a match proves that reseeding leaves nothing of the earlier state.
    b.InitState(1234);
    EXPECT_EQ(Draws(b, 50), first);
    a.InitState(1234);
    EXPECT_EQ(Draws(a, 50), first);
    RandomSource c(1235);
    EXPECT_NE(Draws(c, 50), first);
}

TEST(RandomSource, SequenceIsPinnedAcrossBuilds) {
    // Saved replays depend on these exact numbers: change them only on purpose.
    RandomSource pinned(0);
    EXPECT_EQ(pinned.NextUInt(), 520988384u);
    EXPECT_EQ(pinned.NextUInt(), 3039617189u);
}

TEST(RandomSource, StateSaveAndRestore) {
    RandomSource r(7);
    Draws(r, 5);
    // Taken in mid-sequence, so restoring must resume from this point and not from the seed.
    RandomSource::State saved = r.state();
    std::vector<float> next = Draws(r, 20);
    r.setState(saved);
    EXPECT_EQ(Draws(r, 20), next);
    RandomSource other(555);
    other.setState(saved);
    EXPECT_EQ(Draws(other, 20), next);
    // An all-zero state would be stuck; it is replaced by a working one.
    other.setState(RandomSource::State{});
    EXPECT_NE(other.NextUInt(), other.NextUInt());
}

TEST(RandomSource, IntRangeExcludesMax) {
    struct Case {
        int min, max;
    };
    // The widest range holds 10 values, so 2000 draws leave practically no chance of missing one.
    // {10, 11} can only give 10.
    const Case cases[] = {{0, 3}, {-5, 5}, {10, 11}, {-3, -1}};
    RandomSource r(3);
    for (const auto& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            int v = r.Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            seen.insert(v);
        }
        // With the bounds asserted above, a full count means that min and max - 1 both turn up.
        EXPECT_EQ(int(seen.size()), c.max - c.min) << c.min << ".." << c.max;
    }
    // An empty or reversed range returns min.
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(5, 2), 5);
    for (int i = 0; i < 100; ++i) {
        // This width is 2^32 - 1, which doesn't fit in an int, so the span has to be computed
        // unsigned or wider.
        int v = r.Range(INT_MIN, INT_MAX);
        EXPECT_LT(v, INT_MAX);
    }
}

TEST(RandomSource, FloatRangesIncludeBothEnds) {
    RandomSource r(11);
    // Each starts at the opposite end, so the first draws replace them.
    float lo = 1, hi = 0;
    for (int i = 0; i < 20000; ++i) {
        float v = r.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v), hi = std::max(hi, v);
        float f = r.Range(2.0f, 3.0f);
        ASSERT_GE(f, 2.0f);
        ASSERT_LE(f, 3.0f);
    }
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
    EXPECT_EQ(r.Range(2.5f, 2.5f), 2.5f);
    // Reversed float bounds still give a value between the two, unlike the int form, which returns
    // min.
    float reversed = r.Range(3.0f, 1.0f);
    EXPECT_GE(reversed, 1.0f);
    EXPECT_LE(reversed, 3.0f);
}

TEST(RandomSource, ShapesStayInsideTheirLimits) {
    RandomSource r(5);
    Vector3 sum;
    for (int i = 0; i < 5000; ++i) {
        ASSERT_LE(r.insideUnitSphere().magnitude(), 1.0001f);
        ASSERT_LE(r.insideUnitCircle().magnitude(), 1.0001f);
        Vector3 on = r.onUnitSphere();
        ASSERT_NEAR(on.magnitude(), 1.0f, 1e-4f);
        // Random unit vectors mostly cancel: the mean of 5000 has a length near 1 / sqrt(5000) =
        // 0.014, well under the 0.05 allowed below.
        sum += on;
        Quaternion q = r.rotation();
        ASSERT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-4f);
    }
    // Evenly spread: the mean direction is near the centre.
    EXPECT_LT((sum / 5000.0f).magnitude(), 0.05f);
}

}  // namespace
}  // namespace engine
