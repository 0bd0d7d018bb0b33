/*
 * Turns log calls into text and sends each line to the active capture or to stderr. The templates
 * in the header check Enabled, turn each argument into a string through AppendArg, and let
 * FormatLog merge them into the pattern before Write takes the lock. The level, the capture, the
 * error count and the keys already seen are shared by the whole process.
 */
#include "engine/core/Log.h"

#include <charconv>
#include <cstdio>
#include <mutex>
#include <set>

namespace engine {

namespace {
LogLevel g_level = LogLevel::Info;
// The innermost live capture, or null when lines go to stderr.
LogCapture* g_capture = nullptr;
int g_errors = 0;
std::mutex g_mutex;
std::set<std::string, std::less<>> g_onceKeys;

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
        default:
            return "";
    }
}
}  // namespace

namespace detail {
void AppendArg(std::ostringstream& out, const std::string& s) {
    out << s;
}
void AppendArg(std::ostringstream& out, std::string_view s) {
    out << s;
}
void AppendArg(std::ostringstream& out, const char* s) {
    // Streaming a null char pointer is undefined behaviour, so it is replaced by a text.
    out << (s ? s : "(null)");
}
void AppendArg(std::ostringstream& out, bool v) {
    out << (v ? "True" : "False");
}
void AppendArg(std::ostringstream& out, float v) {
    char buf[32];
    // Without a precision, to_chars writes the shortest text that reads back as the same float, so
    // 0.1f gives 0.1. It adds no terminator, hence the view built from the length.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out << std::string_view(buf, r.ptr - buf);
}
void AppendArg(std::ostringstream& out, double v) {
    char buf[40];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out << std::string_view(buf, r.ptr - buf);
}

// A numbered placeholder does not advance the running position: "{} {0} {}" with a and b gives "a
// a b". Doubled braces stand for single ones, so "{{0}}" prints {0}.
std::string FormatLog(std::string_view pattern, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(pattern.size() + 16 * args.size());
    size_t next = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == '{' && i + 1 < pattern.size() && pattern[i + 1] == '{') {
            out += '{';
            ++i;
        } else if (c == '}' && i + 1 < pattern.size() && pattern[i + 1] == '}') {
            out += '}';
            ++i;
        } else if (c == '{') {
            size_t close = pattern.find('}', i);
            // An opening brace that is never closed is copied as it stands with the rest of the
            // pattern.
            if (close == std::string_view::npos) {
                out.append(pattern.substr(i));
                break;
            }
            std::string_view inner = pattern.substr(i + 1, close - i - 1);
            // Anything after a colon or comma is ignored: "{0:F2}" prints argument 0 in full.
            size_t colon = inner.find_first_of(":,");
            std::string_view index = inner.substr(0, colon);
            size_t which = next;
            if (!index.empty()) {
                unsigned v = 0;
                auto r = std::from_chars(index.data(), index.data() + index.size(), v);
                if (r.ec == std::errc() && r.ptr == index.data() + index.size()) which = v;
            } else {
                ++next;
            }
            // A placeholder with no matching argument stays in the text as written.
            if (which < args.size())
                out += args[which];
            else
                out.append(pattern.substr(i, close - i + 1));
            i = close;
        } else {
            out += c;
        }
    }
    return out;
}
}  // namespace detail

void Log::SetLevel(LogLevel level) {
    g_level = level;
}
LogLevel Log::level() {
    return g_level;
}
bool Log::Enabled(LogLevel level) {
    // A capture turns every level on, so lines below the output level are formatted for it too.
    return g_capture != nullptr || level >= g_level;
}
int Log::errorCount() {
    return g_errors;
}

void Log::Write(LogLevel level, std::string text) {
    std::lock_guard lock(g_mutex);
    // Counted ahead of the capture and level checks, so captured errors count as well.
    if (level == LogLevel::Error) ++g_errors;
    if (g_capture) {
        g_capture->entries_.push_back({level, std::move(text)});
        return;
    }
    if (level < g_level) return;
    std::fprintf(stderr, "[%s] %s\n", LevelName(level), text.c_str());
}

bool Log::FirstTime(std::string_view key) {
    std::lock_guard lock(g_mutex);
    // True only when the key was new. Once tests the level first, so a line filtered out does not
    // use up its key.
    return g_onceKeys.emplace(key).second;
}

// Captures nest by remembering the one before, so they must be destroyed in the reverse order of
// their creation.
LogCapture::LogCapture() : previous_(g_capture) {
    g_capture = this;
}
LogCapture::~LogCapture() {
    g_capture = previous_;
}

bool LogCapture::Contains(std::string_view text) const {
    for (const auto& e : entries_)
        if (e.text.find(text) != std::string::npos) return true;
    return false;
}
bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    for (const auto& e : entries_)
        if (e.level == level && e.text.find(text) != std::string::npos) return true;
    return false;
}
int LogCapture::Count(LogLevel level) const {
    int n = 0;
    for (const auto& e : entries_) n += e.level == level;
    return n;
}

}  // namespace engine
