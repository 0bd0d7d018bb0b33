#include "engine/physics/BulletHeap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace bh = engine::bulletheap;

namespace {

struct Taken {
    unsigned char* p;
    std::size_t n;
    unsigned char fill;
};

// Pieces of many sizes, each filled with its own byte: none may overlap another or lose its bytes when
// others are freed and taken again.
TEST(BulletHeapTest, PiecesOfMixedSizesKeepTheirBytes) {
    const std::size_t sizes[] = {1, 16, 17, 48, 80, 200, 631, 1024, 2048, 2049, 70000};
    std::vector<Taken> taken;
    for (int round = 0; round < 300; ++round)
        for (std::size_t n : sizes) {
            auto* p = static_cast<unsigned char*>(bh::Allocate(n));
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u) << n;
            const auto fill = static_cast<unsigned char>(taken.size() * 7 + 1);
            std::memset(p, fill, n);
            taken.push_back({p, n, fill});
        }
    // Every other piece back, then as many again: the freed ones are served again.
    for (std::size_t i = 0; i < taken.size(); i += 2) bh::Free(taken[i].p);
    for (std::size_t i = 0; i < taken.size(); i += 2) {
        taken[i].p = static_cast<unsigned char*>(bh::Allocate(taken[i].n));
        std::memset(taken[i].p, taken[i].fill, taken[i].n);
    }
    for (const Taken& t : taken)
        for (std::size_t k = 0; k < t.n; ++k) ASSERT_EQ(t.p[k], t.fill) << "size " << t.n << " byte " << k;
    for (const Taken& t : taken) bh::Free(t.p);
}

TEST(BulletHeapTest, SmallPiecesAreItsOwnAndLargeOnesTheGeneralHeaps) {
    struct Case {
        std::size_t n;
        bool own;
        std::size_t served;
    };
    const Case cases[] = {
        {1, true, 16}, {16, true, 16}, {33, true, 48}, {2048, true, 2048}, {2049, false, 2049}};
    for (const Case& c : cases) {
        void* p = bh::Allocate(c.n);
        EXPECT_EQ(bh::Owns(p), c.own) << c.n;
        EXPECT_EQ(bh::ServedSize(c.n), c.served) << c.n;
        bh::Free(p);
    }
}

// Memory Bullet took from the general heap before the routing began comes back through the same free.
TEST(BulletHeapTest, FreesMemoryTakenBeforeItWasInstalled) {
    void* before = std::calloc(1, 64);
    ASSERT_FALSE(bh::Owns(before));
    bh::Free(before);  // the address checker's tree catches a wrong free here
    bh::Free(nullptr);
    void* p = bh::Allocate(64);
    const void* q = p;
    bh::Free(p);
    EXPECT_EQ(bh::Allocate(64), q) << "a freed piece is the next one of its size";
    bh::Free(const_cast<void*>(q));
}

}  // namespace
