// Developer log: levels, stderr output and a capture tests can read.
#pragma once
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, None = 4 };

struct LogEntry {
    LogLevel level;
    std::string text;
};

namespace detail {
void AppendArg(std::ostringstream& out, const std::string& s);
void AppendArg(std::ostringstream& out, std::string_view s);
void AppendArg(std::ostringstream& out, const char* s);
void AppendArg(std::ostringstream& out, float v);
void AppendArg(std::ostringstream& out, double v);
void AppendArg(std::ostringstream& out, bool v);
template <class T>
void AppendArg(std::ostringstream& out, const T& v) {
    if constexpr (std::is_enum_v<T>)
        out << static_cast<long long>(v);
    else
        out << v;
}
// Replaces each "{}" (or "{N}") of the pattern with the arguments in order.
std::string FormatLog(std::string_view pattern, const std::vector<std::string>& args);
template <class... Args>
std::string LogText(std::string_view pattern, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return std::string(pattern);
    } else {
        std::vector<std::string> parts;
        parts.reserve(sizeof...(Args));
        auto one = [&](const auto& a) {
            std::ostringstream s;
            s.imbue(std::locale::classic());
            AppendArg(s, a);
            parts.push_back(s.str());
        };
        (one(args), ...);
        return FormatLog(pattern, parts);
    }
}
}  // namespace detail

class Log {
public:
    template <class... Args>
    static void Debug(std::string_view pattern, const Args&... args) {
        if (Enabled(LogLevel::Debug)) Write(LogLevel::Debug, detail::LogText(pattern, args...));
    }
    template <class... Args>
    static void Info(std::string_view pattern, const Args&... args) {
        if (Enabled(LogLevel::Info)) Write(LogLevel::Info, detail::LogText(pattern, args...));
    }
    template <class... Args>
    static void Warning(std::string_view pattern, const Args&... args) {
        if (Enabled(LogLevel::Warning)) Write(LogLevel::Warning, detail::LogText(pattern, args...));
    }
    template <class... Args>
    static void Error(std::string_view pattern, const Args&... args) {
        if (Enabled(LogLevel::Error)) Write(LogLevel::Error, detail::LogText(pattern, args...));
    }
    // Logs a line only the first time its key is seen in this process.
    template <class... Args>
    static void Once(std::string_view key, LogLevel level, std::string_view pattern, const Args&... args) {
        if (Enabled(level) && FirstTime(key)) Write(level, detail::LogText(pattern, args...));
    }

    static void SetLevel(LogLevel level);
    static LogLevel level();
    static bool Enabled(LogLevel level);
    static void Write(LogLevel level, std::string text);
    // Number of lines written at Error level since start (the headless runner reports it).
    static int errorCount();

private:
    static bool FirstTime(std::string_view key);
};

// While alive, records every line (all levels, whatever the output level) and keeps stderr quiet.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& entries() const { return entries_; }
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    int Count(LogLevel level) const;
    void Clear() { entries_.clear(); }

private:
    friend class Log;
    std::vector<LogEntry> entries_;
    LogCapture* previous_;
};

}  // namespace engine
