/*
 * Checks ArrayR, a growable array whose count and storage size are separate, through what a caller
 * can observe: count, capacity, contents and the spare slots behind the count. Chars fills an
 * array through Add, and Text and Elements read back just the counted part, so a wrong count shows
 * as a wrong length. Many cases rest on the same arithmetic: a full array grows by one step, and a
 * removal that leaves too many spare slots gives one step back. The others cover shared and copied
 * blocks, searches, changes during iteration, and filling through a FieldRef.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "foundation/ArrayR.h"

using namespace engine;

namespace {

template <class T>
std::vector<T> Elements(const ArrayR<T>& a) {
    std::vector<T> out;
    for (int i = 0; i < a.Count(); ++i) out.push_back(a[i]);
    return out;
}

// Starts without storage and adds one at a time, so capacity is a multiple of the step: with the
// default 2, five characters end up in six slots.
ArrayR<char> Chars(const std::string& s, int increment = 2) {
    ArrayR<char> a(0, increment);
    for (char c : s) a.Add(c);
    return a;
}

std::string Text(const ArrayR<char>& a) {
    std::string s;
    for (int i = 0; i < a.Count(); ++i) s += a[i];
    return s;
}

// The threshold is rounded down, so a step of 3 gives 4 and a step of 1 gives 1.
TEST(ArrayRTest, ShrinkThresholdIsThreeHalvesOfTheStep) {
    const std::pair<int, int> cases[] = {{1, 1},   {2, 3},   {3, 4},   {4, 6},     {8, 12},
                                         {16, 24}, {32, 48}, {64, 96}, {512, 768}, {1024, 1536}};
    for (auto [step, threshold] : cases) {
        ArrayR<int> a(0, step);
        EXPECT_EQ(a.Decrement(), threshold) << step;
    }
}

// The count given is also the exact capacity, so the first Add finds no room and grows by the
// default step, from 3 to 5.
TEST(ArrayRTest, ConstructedWithACountHoldsThatManyDefaults) {
    ArrayR<int> a(3);
    EXPECT_EQ(a.Count(), 3);
    EXPECT_EQ(a.Capacity(), 3);
    EXPECT_EQ(Elements(a), (std::vector<int>{0, 0, 0}));
    a.Add(7);
    EXPECT_EQ(a.Count(), 4);
    EXPECT_EQ(a.Capacity(), 5);
    EXPECT_EQ(a[3], 7);

    ArrayR<int> empty(0);
    EXPECT_EQ(empty.Capacity(), 0);
    empty.Add(1);
    EXPECT_EQ(empty.Capacity(), 2);
}

TEST(ArrayRTest, CapacityGrowsLinearlyByTheStep) {
    for (int step : {2, 64}) {
        ArrayR<int> a(0, step);
        std::vector<int> seen;
        for (int i = 0; i < 3 * step; ++i) {
            a.Add(i);
            // Records a capacity only when it changes. A step of 2 must give 2, 4, 6, where
            // doubling would give 2, 4, 8.
            if (seen.empty() || seen.back() != a.Capacity()) seen.push_back(a.Capacity());
        }
        EXPECT_EQ(seen, (std::vector<int>{step, 2 * step, 3 * step})) << step;
    }
}

// The spare slots must exceed the threshold, 3 for a step of 2, before a step is dropped. At 7 of
// 10 the spare is exactly 3 and nothing happens; at 6 it is 4 and the capacity falls to 8.
TEST(ArrayRTest, RemovingOneAtATimeShrinksOneStepPastTheThreshold) {
    ArrayR<int> a(0, 2);
    for (int i = 0; i < 10; ++i) a.Add(i);
    ASSERT_EQ(a.Capacity(), 10);
    std::vector<std::pair<int, int>> countAndCapacity;
    while (a.Count() > 0) {
        a.RemAt(0);
        countAndCapacity.push_back({a.Count(), a.Capacity()});
    }
    const std::vector<std::pair<int, int>> expected = {{9, 10}, {8, 10}, {7, 10}, {6, 8}, {5, 8},
                                                       {4, 6},  {3, 6},  {2, 4},  {1, 4}, {0, 2}};
    EXPECT_EQ(countAndCapacity, expected);
}

TEST(ArrayRTest, InsertShiftsAndPastTheEndAppends) {
    ArrayR<char> a = Chars("abc");
    a.Insert('x', 1);
    EXPECT_EQ(Text(a), "axbc");
    // An index beyond the count is clamped to it: 9 puts 'y' at 4 and leaves no gap.
    a.Insert('y', a.Count() + 5);
    EXPECT_EQ(Text(a), "axbcy");
    a.Insert('z', 0);
    EXPECT_EQ(Text(a), "zaxbcy");
}

// One of the array's own elements given to Add or Insert: growth replaces the storage and an insert
// shifts the elements, so the argument must be taken before either.
TEST(ArrayRTest, AddingOrInsertingAnOwnElementCopiesItFirst) {
    // Texts too long for the small-string buffer: a read of a moved or freed one shows.
    const std::string first(40, 'a'), second(40, 'b'), third(40, 'c');
    struct Case {
        const char* name;
        int capacityLeft;  // spare slots before the call
        int from, at;      // element given, insert position (-1: Add)
    } cases[] = {
        {"Add while full", 0, 0, -1},
        {"Add with room", 1, 1, -1},
        {"Insert while full", 0, 2, 0},
        {"Insert of an element that the insert shifts", 1, 2, 0},
        {"Insert of the element at the position", 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArrayR<std::string> a(0, 2);
        for (const std::string* s : {&first, &second, &third}) a.Add(*s);
        // Three adds with a step of 2 leave one of four slots spare; a fourth uses it up, so the
        // call under test has to grow the storage.
        if (c.capacityLeft == 0) a.Add(first);
        ASSERT_EQ(a.Capacity() - a.Count(), c.capacityLeft);
        std::vector<std::string> expected = Elements(a);
        // Copied before the call because the slot itself may change: once element 2 is inserted at
        // 0, index 2 holds the old element 1.
        const std::string given = a[c.from];
        if (c.at < 0) {
            a.Add(a[c.from]);
            expected.push_back(given);
        } else {
            a.Insert(a[c.from], c.at);
            expected.insert(expected.begin() + c.at, given);
        }
        EXPECT_EQ(Elements(a), expected);
    }
}

// Slots that drop out of the count are set back to the default value. RemUntil includes its index,
// so 1 removes two elements and -1 none, while RemLast with too large a number just empties the
// array.
TEST(ArrayRTest, RemovalsResetTheFreedSlots) {
    ArrayR<char> a = Chars("abcd");
    a.RemAt(1);
    EXPECT_EQ(Text(a), "acd");
    EXPECT_EQ(a[a.Count()], '\0');

    a = Chars("abcde");
    a.RemUntil(1);
    EXPECT_EQ(Text(a), "cde");
    EXPECT_EQ(a[3], '\0');
    a.RemUntil(-1);
    EXPECT_EQ(Text(a), "cde");

    a = Chars("abcde");
    a.RemLast(2);
    EXPECT_EQ(Text(a), "abc");
    a.RemLast(10);
    EXPECT_EQ(a.Count(), 0);
}

// Order is not kept: the last element fills the gap, so taking 'b' out of "abcd" gives "adc". A
// value that is not found returns false and changes nothing.
TEST(ArrayRTest, ReplaceWithLastMovesTheLastIntoTheGap) {
    ArrayR<char> a = Chars("abcd");
    int capacity = a.Capacity();
    a.ReplaceWithLast(1, false);
    EXPECT_EQ(Text(a), "adc");
    EXPECT_EQ(a.Capacity(), capacity);
    EXPECT_EQ(a[3], '\0');

    EXPECT_TRUE(a.ReplaceWithLastByValue('a'));
    EXPECT_EQ(Text(a), "cd");
    EXPECT_FALSE(a.ReplaceWithLastByValue('q'));
    EXPECT_EQ(Text(a), "cd");
}

// The result is the number removed, and what is left keeps its order. In "abaca" LastOnly takes
// index 4 and FirstOnly index 0.
TEST(ArrayRTest, RemoveByValueByOccurrence) {
    using Occ = ArrayR<char>::Occurence;
    struct Case {
        char value;
        Occ occ;
        int removed;
        const char* left;
    };
    const Case cases[] = {
        {'a', Occ::All, 3, "bc"},    {'a', Occ::LastOnly, 1, "abac"},   {'a', Occ::FirstOnly, 1, "baca"},
        {'q', Occ::All, 0, "abaca"}, {'q', Occ::FirstOnly, 0, "abaca"},
    };
    for (const Case& c : cases) {
        ArrayR<char> a = Chars("abaca");
        EXPECT_EQ(a.RemByValue(c.value, c.occ), c.removed) << c.value << int(c.occ);
        EXPECT_EQ(Text(a), c.left) << c.value << int(c.occ);
    }
}

TEST(ArrayRTest, CyclicNeighbours) {
    ArrayR<int> a(4);
    EXPECT_EQ(a.GetPrevIndex(0), 3);
    EXPECT_EQ(a.GetNextIndex(3), 0);
    EXPECT_EQ(a.GetNextIndex(1), 2);
    ArrayR<int> empty(0);
    // With nothing to wrap around to, the result is -1, which is no valid index.
    EXPECT_EQ(empty.GetPrevIndex(0), -1);
}

// On an empty array reading the last element yields the default, and writing it is ignored rather
// than adding one.
TEST(ArrayRTest, LastElementOfAnEmptyArray) {
    ArrayR<int> a(0);
    EXPECT_EQ(a.LastElement(), 0);
    a.SetLastElement(5);
    EXPECT_EQ(a.Count(), 0);
    a.Add(1);
    a.SetLastElement(5);
    EXPECT_EQ(a.LastElement(), 5);
}

// ClearCount lowers the count and leaves the storage alone. ResetCount then exposes whatever the
// slots hold, so the 'z' written behind the count becomes the third element.
TEST(ArrayRTest, SpareSlotsKeepOldValuesUntilReset) {
    ArrayR<char> a = Chars("abcd");
    a.ClearCount();
    EXPECT_EQ(a[0], 'a');
    a.ResetCount(2);
    EXPECT_EQ(Text(a), "ab");
    EXPECT_EQ(a.Capacity(), 2);  // grown from Count 0: exactly the new count

    ArrayR<char> b = Chars("ab", 8);
    b[2] = 'z';  // a spare slot, reachable through the indexer
    EXPECT_EQ(b.Count(), 2);
    b.ResetCount(3);
    EXPECT_EQ(b.Capacity(), 3);
    EXPECT_EQ(Text(b), "abz");
}

// With false as the second argument the remaining slots keep their old values; with true they are
// zeroed. A first argument of 10 leaves the four slots as they are, and 3 brings them down to 2.
TEST(ArrayRTest, ClearResizesAndZeroes) {
    ArrayR<char> a = Chars("abcdefghij");
    a.Clear(true, false);
    EXPECT_EQ(a.Count(), 0);
    EXPECT_EQ(a.Capacity(), 2);
    EXPECT_EQ(a[0], 'a');
    EXPECT_EQ(a[1], 'b');

    a = Chars("abcd");
    a.Clear(10, true);
    EXPECT_EQ(a.Capacity(), 4);
    EXPECT_EQ(a[0], '\0');
    a = Chars("abcd");
    a.Clear(3, false);
    EXPECT_EQ(a.Capacity(), 2);
}

// Resize moves count and storage together, so going down to 2 loses "cde", and coming back to 4
// gives default values.
TEST(ArrayRTest, ResizeAndTrim) {
    ArrayR<char> a = Chars("abcde", 4);
    a.Resize(2);
    EXPECT_EQ(Text(a), "ab");
    EXPECT_EQ(a.Capacity(), 2);
    a.Resize(4);
    EXPECT_EQ(a.Count(), 4);
    EXPECT_EQ(a[3], '\0');
}

// The block handed out is the live one, spare slots included unless trimmed. Trimming leaves no
// room, so the next Add must move the array to another block.
TEST(ArrayRTest, GetDataSharesTheStorageAndTrimsOnRequest) {
    ArrayR<int> a(0, 8);
    for (int i = 0; i < 3; ++i) a.Add(i);
    auto untrimmed = a.GetData(false);
    EXPECT_EQ(untrimmed.size(), 8);
    untrimmed[1] = 42;  // the same block
    EXPECT_EQ(a[1], 42);
    auto trimmed = a.GetData(true);
    EXPECT_EQ(trimmed.size(), 3);
    EXPECT_EQ(a.Capacity(), 3);
    // A later growth gives the array a new block; the caller keeps the old one.
    a.Add(9);
    trimmed[0] = -1;
    EXPECT_EQ(a[0], 0);

    auto copy = a.GetDataCopy();
    EXPECT_EQ(copy.size(), 4);
    copy[0] = 77;
    EXPECT_EQ(a[0], 0);
}

// Without a copy the array adopts the caller's block, so the write of 10 shows in one array only.
// The count comes from the block's size, while the step stays the array's own.
TEST(ArrayRTest, SetDataSharesOrCopies) {
    ArrayR<int> src(0, 2);
    src.Add(1);
    src.Add(2);
    auto block = src.GetData(true);
    ArrayR<int> shared(0, 5), copied(0, 5);
    shared.SetData(block, false);
    copied.SetData(block, true);
    block[0] = 10;
    EXPECT_EQ(shared[0], 10);
    EXPECT_EQ(copied[0], 1);
    EXPECT_EQ(shared.Count(), 2);
    EXPECT_EQ(shared.Increment(), 5);
}

TEST(ArrayRTest, CopyTakesTheWholeStorage) {
    ArrayR<int> a(0, 4);
    a.Add(1);
    a[2] = 9;  // spare
    ArrayR<int> b(a);
    EXPECT_EQ(b.Capacity(), 4);
    EXPECT_EQ(b.Count(), 1);
    EXPECT_EQ(b[2], 9);
    b[0] = 5;
    EXPECT_EQ(a[0], 1);
}

// The expected capacities fit a move that first makes room for count plus chunk: 5 + 2 is 7, and 8
// + 4 is 12, whose 4 spare slots exceed the threshold of 3 and bring it to 10.
TEST(ArrayRTest, ChunkMovesRotate) {
    ArrayR<char> a = Chars("abcde");
    a.MoveChunkToBegining(2);
    EXPECT_EQ(Text(a), "deabc");
    EXPECT_EQ(a.Count(), 5);
    EXPECT_EQ(a.Capacity(), 7);
    a = Chars("abcde");
    a.MoveChunkToEnd(2);
    EXPECT_EQ(Text(a), "cdeab");
    EXPECT_EQ(a[5], '\0');
    // More than one threshold of spare slots: one step comes off.
    a = Chars("abcdefgh");
    a.MoveChunkToEnd(4);
    EXPECT_EQ(Text(a), "efghabcd");
    EXPECT_EQ(a.Capacity(), 10);
}

// The two vectors differ by a millionth in z, so a comparison with a tolerance would stop at index
// 0.
TEST(ArrayRTest, VectorAndColourSearchesAreExact) {
    ArrayR<Vector3> v(0);
    v.Add({1, 2, 3});
    v.Add({1, 2, 3.000001f});
    EXPECT_EQ(v.FindByValue({1, 2, 3.000001f}), 1);
    ArrayR<Color> c(0);
    c.Add(Color(0, 0, 0, 0));
    c.Add(Color(1, 0, 0, 1));
    EXPECT_EQ(c.FindByValue(Color(1, 0, 0, 1)), 1);
    ArrayR<std::string> s(0);
    s.Add("x");
    s.Add("y");
    EXPECT_EQ(s.FindByValue(std::string("y")), 1);
}

class Marker : public Behaviour {};

// An empty reference matches nothing, not even nullptr, though slot 1 holds one. Predicates are
// not called for it and so need no null check here.
TEST(ArrayRTest, EmptyReferencesNeverMatchAndAreSkippedByPredicates) {
    World world;
    auto* x = world.Create("x")->AddComponent<Marker>();
    auto* y = world.Create("y")->AddComponent<Marker>();
    ArrayR<Ref<Marker>> a(0);
    a.Add(x);
    a.Add(nullptr);
    a.Add(y);
    EXPECT_EQ(a.FindByValue(y), 2);
    EXPECT_EQ(a.FindByValue(nullptr), -1);
    EXPECT_EQ(a.RemByValue(nullptr, ArrayR<Ref<Marker>>::Occurence::All), 0);
    std::vector<Marker*> asked;
    EXPECT_EQ(a.FindByPredicate([&](const Ref<Marker>& m) {
        asked.push_back(m.get());
        return false;
    }),
              -1);
    EXPECT_EQ(asked, (std::vector<Marker*>{x, y}));

    // A reference left in a spare slot reads as empty once its object is gone.
    a.ClearCount();
    world.DestroyImmediate(x->gameObject());
    EXPECT_EQ(a[0].get(), nullptr);
}

// The search has to read the count again at each step: removing three at value 1 leaves two
// elements, so it ends there and does not reach the old 4.
TEST(ArrayRTest, PredicateMayShrinkTheArrayWhileSearching) {
    ArrayR<int> a(0);
    for (int i = 0; i < 5; ++i) a.Add(i);
    int idx = a.FindByPredicate([&](int v) {
        if (v == 1) a.RemLast(3);
        return v == 4;
    });
    EXPECT_EQ(idx, -1);
    EXPECT_EQ(a.Count(), 2);
}

// The enumerator works by index against the current count, so the 'e' added at the last element is
// still visited. Once MoveNext has returned false it stays false, even though 'f' follows.
TEST(ArrayRTest, IterationSeesChangesAndStopsForGood) {
    ArrayR<char> a = Chars("abcd");
    std::string seen;
    auto e = a.GetEnumerator();
    while (e.MoveNext()) {
        seen += e.Current();
        if (e.Current() == 'b') a.RemAt(1);  // 'c' moves into its place and is skipped
        if (e.Current() == 'd') a.Add('e');
    }
    EXPECT_EQ(seen, "abde");
    a.Add('f');
    EXPECT_FALSE(e.MoveNext());

    std::string ranged;
    for (char c : a) ranged += c;
    EXPECT_EQ(ranged, Text(a));
}

// Debug builds run each of these statements in a separate process that must die. With NDEBUG they
// run right here, so the checks after them show that elements and capacity were left alone.
TEST(ArrayRTest, AccessOutsideTheStorageTouchesNothing) {
    ArrayR<int> a(0, 2);
    a.Add(1);
    a.Add(2);
    EXPECT_DEBUG_DEATH(a[5] = 9, "");
    EXPECT_DEBUG_DEATH(a.RemAt(2), "");
    EXPECT_DEBUG_DEATH(a[-1], "");
    EXPECT_EQ(Elements(a), (std::vector<int>{1, 2}));
    EXPECT_EQ(a.Capacity(), 2);
    ArrayR<int> empty(0);
    EXPECT_DEBUG_DEATH(empty.RemAt(0), "");
    EXPECT_DEBUG_DEATH(empty.ReplaceWithLast(0, true), "");
    EXPECT_EQ(empty.Count(), 0);
}

struct Row {
    ArrayR<int> Values{0, 4};
    template <class V>
    void Fields(V& v) {
        v("Values", Values);
    }
};

TEST(ArrayRTest, DataFilesFillItElementByElement) {
    Row row;
    FieldRef f = MakeFieldRef(row.Values);
    ASSERT_EQ(f.kind, FieldKind::List);
    // The resize comes first, since listElement needs an existing slot to refer to.
    f.listResize(f.ptr, 3);
    for (size_t i = 0; i < 3; ++i) {
        FieldRef e = f.listElement(f.ptr, i);
        ASSERT_EQ(e.kind, FieldKind::Int);
        e.setInt(e.ptr, static_cast<long long>(10 + i));
    }
    EXPECT_EQ(f.listSize(f.ptr), 3u);
    EXPECT_EQ(Elements(row.Values), (std::vector<int>{10, 11, 12}));
}

}  // namespace
