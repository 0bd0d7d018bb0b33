// Bit-for-bit equality of plain values: a write of the very same value can be skipped without changing
// anything, where == would call -0 and +0 (or two NaNs) otherwise.
#pragma once
#include <cstring>
#include <type_traits>

namespace engine {

template <class T>
bool SameBits(const T& a, const T& b) {
    static_assert(std::is_trivially_copyable_v<T>);
    return std::memcmp(static_cast<const void*>(&a), static_cast<const void*>(&b), sizeof(T)) == 0;
}

}  // namespace engine
