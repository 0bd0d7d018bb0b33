/*
 * Stands between a settings menu and the store. The menu calls Begin, reads and writes its
 * settings, then calls End, which logs the notes in one line. Reads check that the key exists,
 * then that its value is usable, and fall back or repair with a warning. Outside Begin and End
 * reads and writes still work but note nothing.
 */
#include "shell/SettingsAtStart.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/store/Settings.h"
#include "engine/text/Format.h"
#include "foundation/StoredArrays.h"

using engine::Log;
using engine::Settings;

namespace {

// The store answers a read of another kind with the default it is given: two different defaults tell.
bool HoldsInt(std::string_view key) {
    // A stored 5 answers 5 to both reads, so they agree; a value of another kind answers 0 and
    // then 1, so they differ.
    return Settings::GetInt(key, 0) == Settings::GetInt(key, 1);
}
bool HoldsFloat(std::string_view key) {
    return Settings::GetFloat(key, 0) == Settings::GetFloat(key, 1);
}

template <class T>
std::string Join(std::span<const T> values) {
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) text += ',';
        if constexpr (std::is_same_v<T, float>)
            text += engine::FormatFloat(values[i]);
        else
            text += std::to_string(values[i]);
    }
    return text;
}

}  // namespace

void SettingsAtStart::Begin() {
    starting = true;
    defaults = 0;
    notes.clear();
}

void SettingsAtStart::End() {
    // Later writes are no longer noted, but the notes are kept, so Summary can still be read after
    // the start.
    starting = false;
    Log::Info("{}: {} settings at start-up, {} from defaults: {}", owner, notes.size(), defaults, Summary());
}

std::string SettingsAtStart::Summary() const {
    std::string text;
    for (const auto& [key, value] : notes) {
        if (!text.empty()) text += ' ';
        text += key + '=' + value;
    }
    return text;
}

void SettingsAtStart::Note(std::string_view key, std::string value) {
    if (!starting) return;
    // A key noted before keeps its place and takes the new value: the '-' of a default gives way
    // to the number the menu then writes, while the count of defaults stays.
    for (auto& note : notes)
        if (note.first == key) {
            note.second = std::move(value);
            return;
        }
    notes.emplace_back(std::string(key), std::move(value));
}

void SettingsAtStart::NoteDefault(std::string_view key) {
    if (!starting) return;
    ++defaults;
    Note(key, "-");
}

float SettingsAtStart::ReadFloat(std::string_view key, float def, float lo, float hi) {
    if (!Settings::HasKey(key)) {
        NoteDefault(key);
        return def;
    }
    float v = Settings::GetFloat(key, def);
    // NaN and the infinities are refused here, before the range test: NaN compares false with both
    // limits and would pass it.
    if (!HoldsFloat(key) || !std::isfinite(v)) {
        Log::Warning("{}: the stored '{}' is no usable number; {} is used", owner, key,
                     engine::FormatFloat(def));
        NoteDefault(key);
        return def;
    }
    if (v < lo || v > hi) {
        // A number out of range is repaired, not dropped: with limits 0 and 1 a stored 1.5 becomes
        // 1. The store itself keeps the old number until the menu writes.
        float repaired = std::clamp(v, lo, hi);
        Log::Warning("{}: the stored '{}' {} lies outside {}..{}; {} is used", owner, key,
                     engine::FormatFloat(v), engine::FormatFloat(lo), engine::FormatFloat(hi),
                     engine::FormatFloat(repaired));
        v = repaired;
    }
    Note(key, engine::FormatFloat(v));
    return v;
}

int SettingsAtStart::ReadInt(std::string_view key, int def, int lo, int hi) {
    if (!Settings::HasKey(key)) {
        NoteDefault(key);
        return def;
    }
    int v = Settings::GetInt(key, def);
    // Unlike ReadFloat, this takes the default for a value out of range and does not clamp: limits
    // 0..2 and default 1 turn a stored 7 into 1, not 2.
    if (!HoldsInt(key) || v < lo || v > hi) {
        Log::Warning("{}: the stored '{}' is no value it can take; {} is used", owner, key, def);
        NoteDefault(key);
        return def;
    }
    Note(key, std::to_string(v));
    return v;
}

std::vector<int> SettingsAtStart::ReadIntArray(std::string_view key) {
    if (!Settings::HasKey(key)) {
        NoteDefault(key);
        return {};
    }
    std::vector<int> values = StoredArrays::GetIntArray(key);
    if (values.empty()) {
        Log::Warning("{}: the stored '{}' holds no usable list; the default is used", owner, key);
        NoteDefault(key);
        return {};
    }
    Note(key, Join<int>(values));
    return values;
}

std::vector<float> SettingsAtStart::ReadFloatArray(std::string_view key, float defaultValue,
                                                   int defaultSize) {
    if (!Settings::HasKey(key)) {
        NoteDefault(key);
        // A negative size counts as 0; cast to size_t as it is, it would ask for a huge vector.
        return std::vector<float>(static_cast<size_t>(std::max(defaultSize, 0)), defaultValue);
    }
    std::vector<float> values = StoredArrays::GetFloatArray(key);
    if (values.empty()) {
        Log::Warning("{}: the stored '{}' holds no usable list", owner, key);
        NoteDefault(key);
        return {};
    }
    Note(key, Join<float>(values));
    return values;
}

void SettingsAtStart::WriteFloat(std::string_view key, float value) {
    Settings::SetFloat(key, value);
    Note(key, engine::FormatFloat(value));
}

void SettingsAtStart::WriteInt(std::string_view key, int value) {
    Settings::SetInt(key, value);
    Note(key, std::to_string(value));
}

void SettingsAtStart::WriteIntArray(std::string_view key, std::span<const int> values) {
    StoredArrays::SetIntArray(key, values);
    Note(key, Join<int>(values));
}

void SettingsAtStart::WriteFloatArray(std::string_view key, std::span<const float> values) {
    StoredArrays::SetFloatArray(key, values);
    Note(key, Join<float>(values));
}
