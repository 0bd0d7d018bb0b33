#include "engine/core/LargeBlocks.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace engine {

void* NewLargeBlock() {
    void* block = std::aligned_alloc(kLargeBlock, kLargeBlock);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (block) madvise(block, kLargeBlock, MADV_HUGEPAGE);
#endif
    return block;
}

#if defined(__linux__) && defined(MADV_HUGEPAGE)
namespace {
#if defined(MADV_COLLAPSE)
constexpr int kCollapse = MADV_COLLAPSE;
#else
constexpr int kCollapse = 25;  // Linux 6.1 on; an older kernel refuses it, and the advice alone stays
#endif

// The heap's end; zero where the system has no such heap (a failed read would otherwise read as the top of
// the address space, and the advice would reach every mapping below it).
std::uintptr_t Break() {
    void* end = sbrk(0);
    return end == reinterpret_cast<void*>(-1) ? 0 : reinterpret_cast<std::uintptr_t>(end);
}

// The heap's start, read during static set-up: only that set-up's few allocations lie below it.
const std::uintptr_t g_heapStart = Break();
std::mutex g_advising;
std::atomic<std::uintptr_t> g_advisedEnd{0};  // written under g_advising
}  // namespace

void AdviseHeapLargePages() {
    if (!kOwnHeaps || g_heapStart == 0) return;  // the address checker's heap is its own
    constexpr std::uintptr_t kPage = kLargeBlock;
    if ((Break() & ~(kPage - 1)) == g_advisedEnd.load(std::memory_order_relaxed)) return;  // most frames
    std::lock_guard<std::mutex> hold(g_advising);
    const std::uintptr_t end = Break() & ~(kPage - 1);
    const std::uintptr_t from = std::max(g_advisedEnd.load(), (g_heapStart + kPage - 1) & ~(kPage - 1));
    // Not grown past a whole page, or given back to the system: what grows there again is new.
    if (end <= from) {
        g_advisedEnd = end;
        return;
    }
    void* at = reinterpret_cast<void*>(from);
    // Pages touched from here on come large; those in use already are copied into large ones now, which
    // would otherwise wait for the system's slow background pass.
    if (madvise(at, end - from, MADV_HUGEPAGE) == 0) madvise(at, end - from, kCollapse);
    g_advisedEnd = end;
}
#else
void AdviseHeapLargePages() {}
#endif

}  // namespace engine
