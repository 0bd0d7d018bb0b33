// Asks the processor for memory a walk will read a few entries from now. Walks over objects that a large
// world has pushed out of the second-level cache otherwise wait for each in turn. A hint only: it never
// faults, a null or stale address included, and nothing a program can see changes.
#pragma once
#include <cstddef>
#include <cstdint>

namespace engine {

// How many entries ahead a walk asks: far enough that the lines arrive before their turn, near enough
// that they are still in the cache when it comes.
inline constexpr size_t kPrefetchAhead = 4;

// The lines holding [p, p + bytes). The address is stepped as a number: no pointer is formed from a null
// one. (A test of the pointer for null here made GCC drop the prefetches altogether.)
inline void Prefetch(const void* p, size_t bytes = 64) {
    const uintptr_t at = reinterpret_cast<uintptr_t>(p);
    for (size_t off = 0; off < bytes; off += 64) __builtin_prefetch(reinterpret_cast<const void*>(at + off));
}

}  // namespace engine
