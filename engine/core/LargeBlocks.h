// The blocks the engine's own heaps (objects, Bullet's allocations) carve their pieces from, and large pages
// for the general heap.
#pragma once
#include <cstddef>

namespace engine {

// Off under the address checker: its own heap must see every allocation, so that a use after free is
// still caught.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kOwnHeaps = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kOwnHeaps = false;
#else
inline constexpr bool kOwnHeaps = true;
#endif
#else
inline constexpr bool kOwnHeaps = true;
#endif

inline constexpr std::size_t kLargeBlock = std::size_t(2) << 20;

// kLargeBlock bytes aligned to their size and advised as one large page where the system gives them;
// null when the system has no such block. Never given back.
void* NewLargeBlock();

// Advises the general heap's pages as large ones where the system gives them, folding what the heap grew
// by since the last call into large pages at once. A frame over hundreds of aircraft reads a few lines of
// each of their owned arrays, spread over tens of megabytes: on small pages the page-table misses cost
// about as much as the cache's. Only whole large pages the heap grew by count: otherwise a comparison.
void AdviseHeapLargePages();

}  // namespace engine
