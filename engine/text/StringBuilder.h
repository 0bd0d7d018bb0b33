/*
 * Collects text in one std::string through chained Append calls. Numbers go through the Append
 * functions of Format.h straight into that string, without a temporary, and composite patterns do
 * the same. The finished text can be copied out or viewed in place.
 */
#pragma once

// A text buffer for labels rebuilt every frame: Clear keeps the capacity, and every Append writes
// in place, so a warmed-up builder does not allocate.

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/text/Format.h"

namespace engine {

class StringBuilder {
public:
    StringBuilder() = default;
    explicit StringBuilder(std::size_t capacity) { buf_.reserve(capacity); }

    StringBuilder& Append(std::string_view s) {
        buf_.append(s);
        return *this;
    }
    // Without this overload a string literal would convert to bool and print "True". Null appends
    // nothing.
    StringBuilder& Append(const char* s) { return Append(s ? std::string_view(s) : std::string_view()); }
    StringBuilder& Append(const std::string& s) { return Append(std::string_view(s)); }
    StringBuilder& Append(char c) {
        buf_ += c;
        return *this;
    }
    // The character comes first here, the count first in std::string.
    StringBuilder& Append(char c, std::size_t count) {
        buf_.append(count, c);
        return *this;
    }
    StringBuilder& Append(bool v) { return Append(v ? std::string_view("True") : std::string_view("False")); }
    StringBuilder& Append(int v, std::string_view fmt = {}) { return Append(static_cast<long long>(v), fmt); }
    // long needs its own overload, as a call with one would otherwise be ambiguous.
    StringBuilder& Append(long v, std::string_view fmt = {}) {
        return Append(static_cast<long long>(v), fmt);
    }
    StringBuilder& Append(long long v, std::string_view fmt = {}) {
        AppendInt(buf_, v, fmt);
        return *this;
    }
    StringBuilder& Append(unsigned v, std::string_view fmt = {}) {
        AppendUInt(buf_, v, fmt);
        return *this;
    }
    StringBuilder& Append(unsigned long v, std::string_view fmt = {}) {
        AppendUInt(buf_, v, fmt);
        return *this;
    }
    StringBuilder& Append(unsigned long long v, std::string_view fmt = {}) {
        AppendUInt(buf_, v, fmt);
        return *this;
    }
    // Kept apart from double so that 0.1f prints 0.1 and not 0.100000001490116.
    StringBuilder& Append(float v, std::string_view fmt = {}) {
        AppendFloat(buf_, v, fmt);
        return *this;
    }
    StringBuilder& Append(double v, std::string_view fmt = {}) {
        AppendFloat(buf_, v, fmt);
        return *this;
    }
    StringBuilder& AppendLine(std::string_view s = {}) {
        buf_.append(s);
        buf_ += '\n';
        return *this;
    }
    template <typename... Args>
    StringBuilder& AppendFormat(std::string_view pattern, const Args&... args) {
        // Qualified because the plain name would find this member.
        engine::AppendFormat(buf_, pattern, args...);
        return *this;
    }

    // Drops the text, keeps the storage.
    StringBuilder& Clear() {
        buf_.clear();
        return *this;
    }
    // Counts bytes, while alignment in patterns counts UTF-16 units.
    std::size_t Length() const { return buf_.size(); }
    std::size_t Capacity() const { return buf_.capacity(); }
    void Reserve(std::size_t capacity) { buf_.reserve(capacity); }
    // Shortens the text (never lengthens it).
    void Truncate(std::size_t length) {
        // The length is in bytes, so a cut can fall inside a multi-byte character.
        if (length < buf_.size()) buf_.resize(length);
    }

    std::string ToString() const { return buf_; }
    // The view, like the results of CStr and Str, refers to the builder's own storage: use it
    // before the next change to the text, or take a copy with ToString.
    std::string_view View() const { return buf_; }
    const char* CStr() const { return buf_.c_str(); }
    const std::string& Str() const { return buf_; }

private:
    std::string buf_;
};

}  // namespace engine
