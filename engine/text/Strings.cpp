/*
 * Compares, searches, trims, splits and joins byte strings without regard to locale. The ordinal
 * comparisons share one template that takes a character mapping, and the prefix and suffix tests
 * that ignore case are built on top of them. Position searches pass through one helper that turns
 * npos into kNotFound. Trimming and splitting into views copy no text, so those results last only
 * as long as the caller's characters, while replacing, joining and case mapping build new strings.
 */
#include "engine/text/Strings.h"

#include <algorithm>

namespace engine {

// Shifts by the distance between the two alphabets: 'b' - 'a' + 'A' is 'B'. Unlike std::toupper it
// ignores the locale and accepts negative char values.
char ToUpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
char ToLowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string ToUpperInvariant(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = ToUpperAscii(c);
    return r;
}

std::string ToLowerInvariant(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = ToLowerAscii(c);
    return r;
}

namespace {

// Returns the difference of the first unequal pair of mapped bytes. With no such pair the shorter
// string sorts first, so "ab" against "abc" gives -1. Only the sign carries meaning.
template <typename Map>
int CompareBy(std::string_view a, std::string_view b, Map map) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Without the unsigned cast, bytes from 0x80 up would be negative where char is signed and
        // would sort before ASCII.
        int x = static_cast<unsigned char>(map(a[i]));
        int y = static_cast<unsigned char>(map(b[i]));
        if (x != y) return x - y;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

char Same(char c) {
    return c;
}

}  // namespace

int CompareOrdinal(std::string_view a, std::string_view b) {
    return CompareBy(a, b, Same);
}
int CompareOrdinalIgnoreCase(std::string_view a, std::string_view b) {
    return CompareBy(a, b, ToUpperAscii);
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    // Folding never changes the length, so unequal sizes settle the answer without a scan.
    return a.size() == b.size() && CompareOrdinalIgnoreCase(a, b) == 0;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.starts_with(prefix);
}
bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.ends_with(suffix);
}

bool StartsWithIgnoreCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && EqualsIgnoreCase(s.substr(0, prefix.size()), prefix);
}

bool EndsWithIgnoreCase(std::string_view s, std::string_view suffix) {
    // The size test has to come first: the unsigned subtraction would wrap for a suffix longer
    // than s.
    return s.size() >= suffix.size() && EqualsIgnoreCase(s.substr(s.size() - suffix.size()), suffix);
}

bool Contains(std::string_view s, std::string_view part) {
    return s.find(part) != std::string_view::npos;
}
bool Contains(std::string_view s, char c) {
    return s.find(c) != std::string_view::npos;
}

namespace {
int ToIndex(std::size_t pos) {
    return pos == std::string_view::npos ? kNotFound : static_cast<int>(pos);
}
}  // namespace

int IndexOf(std::string_view s, std::string_view part, std::size_t start) {
    // start may equal s.size(): an empty part in "abc" is found at 3, while a start of 4 gives
    // kNotFound.
    return start > s.size() ? kNotFound : ToIndex(s.find(part, start));
}
int IndexOf(std::string_view s, char c, std::size_t start) {
    return ToIndex(s.find(c, start));
}
int LastIndexOf(std::string_view s, std::string_view part) {
    // An empty part is found at s.size(), the last place it fits.
    return ToIndex(s.rfind(part));
}
int LastIndexOf(std::string_view s, char c) {
    return ToIndex(s.rfind(c));
}
int IndexOfAny(std::string_view s, std::string_view chars, std::size_t start) {
    return chars.empty() ? kNotFound : ToIndex(s.find_first_of(chars, start));
}

std::string Replace(std::string_view s, std::string_view from, std::string_view to) {
    // An empty match would leave pos where it is, and the loop would never end.
    if (from.empty()) return std::string(s);
    std::string r;
    r.reserve(s.size());
    std::size_t pos = 0;
    for (;;) {
        std::size_t hit = s.find(from, pos);
        if (hit == std::string_view::npos) break;
        r.append(s.substr(pos, hit - pos));
        r.append(to);
        // Resuming behind the match keeps inserted text from being searched again: "aaa" with "aa"
        // replaced by "b" gives "ba".
        pos = hit + from.size();
    }
    r.append(s.substr(pos));
    return r;
}

std::string Replace(std::string_view s, char from, char to) {
    std::string r(s);
    std::replace(r.begin(), r.end(), from, to);
    return r;
}

bool IsBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view TrimStart(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    return s;
}

std::string_view TrimEnd(std::string_view s) {
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string_view Trim(std::string_view s) {
    return TrimEnd(TrimStart(s));
}

std::string_view Trim(std::string_view s, std::string_view chars) {
    std::size_t first = s.find_first_not_of(chars);
    // Covers an empty s as well as one made up of listed characters; the empty view still points
    // into s.
    if (first == std::string_view::npos) return s.substr(s.size());
    std::size_t last = s.find_last_not_of(chars);
    // Since first exists, last does too and is not below it. "xxabx" trimmed of "x" has first 2
    // and last 3, so two characters stay.
    return s.substr(first, last - first + 1);
}

// "a,,b" split at "," gives "a", "", "b", or "a", "b" with RemoveEmpty. An empty s gives one empty
// piece, or none with RemoveEmpty.
void SplitInto(std::vector<std::string_view>& out, std::string_view s, std::string_view separators,
               SplitOptions options) {
    out.clear();
    std::size_t start = 0;
    for (;;) {
        std::size_t hit = separators.empty() ? std::string_view::npos : s.find_first_of(separators, start);
        std::size_t end = hit == std::string_view::npos ? s.size() : hit;
        if (end > start || options == SplitOptions::KeepEmpty) out.push_back(s.substr(start, end - start));
        if (hit == std::string_view::npos) break;
        // After a trailing separator start equals s.size(), so one more pass runs and adds the
        // empty last piece of "a," when empties are kept.
        start = hit + 1;
    }
}

std::vector<std::string_view> SplitViews(std::string_view s, std::string_view separators,
                                         SplitOptions options) {
    std::vector<std::string_view> out;
    SplitInto(out, s, separators, options);
    return out;
}

std::vector<std::string> Split(std::string_view s, std::string_view separators, SplitOptions options) {
    std::vector<std::string_view> views;
    SplitInto(views, s, separators, options);
    // The range constructor copies the text of each view, so the result does not depend on s.
    return std::vector<std::string>(views.begin(), views.end());
}

std::string Join(std::string_view separator, const std::vector<std::string>& parts) {
    std::string r;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // Tests the index rather than whether r is empty, so an empty first part still gets its
        // separator: "" and "a" joined by "," give ",a".
        if (i > 0) r.append(separator);
        r.append(parts[i]);
    }
    return r;
}

}  // namespace engine
