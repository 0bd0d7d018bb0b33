#include "engine/core/LargeBlocks.h"

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace engine {

void* NewLargeBlock() {
    void* block = std::aligned_alloc(kLargeBlock, kLargeBlock);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (block) madvise(block, kLargeBlock, MADV_HUGEPAGE);
#endif
    return block;
}

}  // namespace engine
