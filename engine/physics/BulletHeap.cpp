#include "engine/physics/BulletHeap.h"

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "engine/core/LargeBlocks.h"

namespace engine::bulletheap {

namespace {

// A fleet's step walks each aircraft's body, shapes and proxies: on the general heap those lie among
// strings and arrays on small pages, and at a thousand aircraft the page-table misses cost more than the
// work. Blocks of 2 MB (one large page where the system gives them) are cut into runs of 64 KB, each run
// serving one size; a freed piece waits for the next request of its size. Nothing goes back to the system.
constexpr std::size_t kUnit = 16;  // Bullet asks for 16-byte alignment and aligns within what it gets
constexpr std::size_t kLargest = 2048;
constexpr std::size_t kClasses = kLargest / kUnit + 1;
constexpr std::size_t kBlock = kLargeBlock;
constexpr std::size_t kRun = std::size_t(64) << 10;
constexpr std::size_t kRunsPerBlock = kBlock / kRun;

struct Piece {
    Piece* next;
};

struct Block {
    char* base;
    std::array<uint8_t, kRunsPerBlock> runClass{};  // size class of each run, 0 while unused
};

class Heap {
public:
    void* Take(std::size_t n) {
        const std::size_t c = (n + kUnit - 1) / kUnit;
        std::lock_guard<std::mutex> hold(lock_);
        if (Piece* p = free_[c]) {
            free_[c] = p->next;
            return p;
        }
        const std::size_t bytes = c * kUnit;
        Cursor& at = cursor_[c];
        if (static_cast<std::size_t>(at.end - at.next) < bytes && !NewRun(c, at)) return nullptr;
        void* p = at.next;
        at.next += bytes;
        return p;
    }

    // False when p is not this heap's.
    bool Give(void* p) {
        std::lock_guard<std::mutex> hold(lock_);
        const Block* b = BlockOf(p);
        if (!b) return false;
        const std::size_t run = (static_cast<char*>(p) - b->base) / kRun;
        const uint8_t c = b->runClass[run];
        auto* piece = static_cast<Piece*>(p);
        piece->next = free_[c];
        free_[c] = piece;
        return true;
    }

    bool Owns(const void* p) {
        std::lock_guard<std::mutex> hold(lock_);
        return BlockOf(p) != nullptr;
    }

    static Heap& Get() {
        static Heap* heap = new Heap;  // never torn down: Bullet's statics may free after ours are gone
        return *heap;
    }

private:
    struct Cursor {
        char* next = nullptr;
        char* end = nullptr;
    };

    bool NewRun(std::size_t c, Cursor& at) {
        if (blocks_.empty() || nextRun_ == kRunsPerBlock) {
            void* mem = NewLargeBlock();
            if (!mem) return false;
            Block b;
            b.base = static_cast<char*>(mem);
            blocks_.insert(std::upper_bound(blocks_.begin(), blocks_.end(), b.base,
                                            [](char* x, const Block& y) { return x < y.base; }),
                           b);
            current_ = b.base;
            nextRun_ = 0;
        }
        Block* b = BlockOf(current_);
        b->runClass[nextRun_] = static_cast<uint8_t>(c);
        at.next = b->base + nextRun_ * kRun;
        at.end = at.next + kRun;
        ++nextRun_;
        return true;
    }

    Block* BlockOf(const void* p) {
        const auto base = reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(p) & ~(kBlock - 1));
        auto it = std::lower_bound(blocks_.begin(), blocks_.end(), base,
                                   [](const Block& x, char* y) { return x.base < y; });
        return it != blocks_.end() && it->base == base ? &*it : nullptr;
    }

    std::mutex lock_;
    std::vector<Block> blocks_;  // by address
    char* current_ = nullptr;
    std::size_t nextRun_ = kRunsPerBlock;
    std::array<Piece*, kClasses> free_{};
    std::array<Cursor, kClasses> cursor_{};
};

void* BulletAlloc(std::size_t n) {
    return Allocate(n);
}
void BulletFree(void* p) {
    Free(p);
}

}  // namespace

void Install() {
    if (!kOwnHeaps) return;
    static std::once_flag once;
    std::call_once(once, [] { btAlignedAllocSetCustom(&BulletAlloc, &BulletFree); });
}

bool Owns(const void* p) {
    return p && Heap::Get().Owns(p);
}

std::size_t ServedSize(std::size_t n) {
    return n <= kLargest ? (n + kUnit - 1) / kUnit * kUnit : n;
}

void* Allocate(std::size_t n) {
    if (n == 0) n = 1;
    if (n <= kLargest)
        if (void* p = Heap::Get().Take(n)) return p;
    return std::malloc(n);
}

void Free(void* p) {
    if (!p) return;
    if (!Heap::Get().Give(p)) std::free(p);
}

}  // namespace engine::bulletheap
