#pragma once

// Culture-fixed number parsing ("en-US": '.' is the decimal point). Failure is returned, never
// thrown; on failure the output is set to 0.
//
// Float: optional blanks, optional '+' or '-', digits with at most one '.' (at least one digit),
// optional exponent 'e' or 'E' with optional sign and at least one digit, optional blanks.
// Rejected: thousands separators, NaN, infinity, hex, and values beyond the type's range; a value
// too small for it reads as (signed) zero. Blanks are space, tab, line feed, vertical tab,
// form feed and carriage return.
//
// Integer: optional blanks, optional sign, digits, optional blanks; a value that does not fit fails.

#include <string_view>

namespace engine {

bool TryParseFloat(std::string_view text, float& out);
bool TryParseFloat(std::string_view text, double& out);
bool TryParseInt(std::string_view text, int& out);
bool TryParseInt(std::string_view text, long long& out);

}  // namespace engine
