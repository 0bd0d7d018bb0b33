#pragma once

// Culture-free string helpers. Case mapping and ignore-case comparison fold ASCII letters only;
// other bytes (UTF-8 sequences included) compare and copy unchanged. Positions are byte offsets.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

inline constexpr int kNotFound = -1;

char ToUpperAscii(char c);
char ToLowerAscii(char c);
std::string ToUpperInvariant(std::string_view s);
std::string ToLowerInvariant(std::string_view s);

// <0, 0, >0 by unsigned bytes (ordinal). Ignore-case folds to upper case first, so '_' sorts
// after letters.
int CompareOrdinal(std::string_view a, std::string_view b);
int CompareOrdinalIgnoreCase(std::string_view a, std::string_view b);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

bool StartsWith(std::string_view s, std::string_view prefix);
bool EndsWith(std::string_view s, std::string_view suffix);
bool StartsWithIgnoreCase(std::string_view s, std::string_view prefix);
bool EndsWithIgnoreCase(std::string_view s, std::string_view suffix);
bool Contains(std::string_view s, std::string_view part);
bool Contains(std::string_view s, char c);

// First position at or after `start` (kNotFound when absent or `start` is past the end). An empty
// `part` is found at `start`.
int IndexOf(std::string_view s, std::string_view part, std::size_t start = 0);
int IndexOf(std::string_view s, char c, std::size_t start = 0);
int LastIndexOf(std::string_view s, std::string_view part);
int LastIndexOf(std::string_view s, char c);
// First position holding any of `chars`.
int IndexOfAny(std::string_view s, std::string_view chars, std::size_t start = 0);

// Every occurrence of `from`, left to right without overlap; an empty `from` changes nothing.
std::string Replace(std::string_view s, std::string_view from, std::string_view to);
std::string Replace(std::string_view s, char from, char to);

// Blanks: space, tab, line feed, vertical tab, form feed, carriage return.
bool IsBlank(char c);
std::string_view Trim(std::string_view s);
std::string_view TrimStart(std::string_view s);
std::string_view TrimEnd(std::string_view s);
// Trims the characters listed in `chars`.
std::string_view Trim(std::string_view s, std::string_view chars);

enum class SplitOptions { KeepEmpty, RemoveEmpty };

// Splits at every character that appears in `separators` (each one a separator by itself).
// Views point into `s`.
std::vector<std::string_view> SplitViews(std::string_view s, std::string_view separators,
                                         SplitOptions options = SplitOptions::KeepEmpty);
std::vector<std::string> Split(std::string_view s, std::string_view separators,
                               SplitOptions options = SplitOptions::KeepEmpty);
// Reuses `out`'s storage: for parsing in loops.
void SplitInto(std::vector<std::string_view>& out, std::string_view s, std::string_view separators,
               SplitOptions options = SplitOptions::KeepEmpty);

std::string Join(std::string_view separator, const std::vector<std::string>& parts);

}  // namespace engine
