// Readable names for parameterised test cases made from their texts and numbers, the same in every build
// (no printed bytes): letters and digits stay, other characters are spelled out, and the case's index
// in front keeps two alike texts apart.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace testsupport {

std::string CaseName(size_t index, std::string_view text);
std::string CaseName(size_t index, double value);
// A number and a text together ("2.5 F1" reads 3_2Dot5_F1).
std::string CaseName(size_t index, double value, std::string_view text);

}  // namespace testsupport
