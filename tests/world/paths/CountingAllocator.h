// Counts the allocations made through the global allocator between Start and Stop. The replaced operators
// live in their own file, so that the compiler never inlines them into the code it measures.
#pragma once

namespace counting_allocator {
void Start();
// The number of allocations since Start.
long Stop();
}  // namespace counting_allocator
