// Bullet's own allocations (bodies, shapes, broadphase proxies and tree nodes, small arrays) from large
// pages, packed by size in creation order.
#pragma once
#include <cstddef>

namespace engine::bulletheap {

// Routes Bullet's allocations here from now on; memory Bullet took before still goes back to the general
// heap. Idempotent. Under the address checker it does nothing, so that a use after free is still caught.
void Install();

// For tests: whether p came from this heap, and the bytes it serves for a request of n.
bool Owns(const void* p);
std::size_t ServedSize(std::size_t n);

// The allocator itself, as Bullet calls it.
void* Allocate(std::size_t n);
void Free(void* p);

}  // namespace engine::bulletheap
