// What a settings menu reads from and writes to the settings store. At start-up a stored value replaces
// the default the menu offers, a missing key keeps the default, and a value the menu cannot use is logged
// and repaired; every value read or written while the start lasts is noted, so that one log line says
// what the start used and how much of it came from defaults.
#pragma once
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class SettingsAtStart {
public:
    explicit SettingsAtStart(std::string_view owner) : owner(owner) {}

    void Begin();
    // Logs the summary of the start.
    void End();
    bool Starting() const { return starting; }
    int DefaultsTaken() const { return defaults; }

    // The stored float, or def when the key is missing, holds another kind or is not a number; a stored
    // value outside lo..hi is brought inside.
    float ReadFloat(std::string_view key, float def, float lo = std::numeric_limits<float>::lowest(),
                    float hi = std::numeric_limits<float>::max());
    // The stored int, or def when the key is missing, holds another kind or lies outside lo..hi.
    int ReadInt(std::string_view key, int def, int lo = std::numeric_limits<int>::min(),
                int hi = std::numeric_limits<int>::max());
    // Empty when the key is missing or its value is damaged (logged).
    std::vector<int> ReadIntArray(std::string_view key);
    // defaultSize copies of defaultValue when the key is missing; empty when its value is damaged (logged).
    std::vector<float> ReadFloatArray(std::string_view key, float defaultValue, int defaultSize);

    void WriteFloat(std::string_view key, float value);
    void WriteInt(std::string_view key, int value);
    void WriteIntArray(std::string_view key, std::span<const int> values);
    void WriteFloatArray(std::string_view key, std::span<const float> values);

    // The summary's text: every key noted, in the order first met, with its last value.
    std::string Summary() const;

private:
    void Note(std::string_view key, std::string value);
    void NoteDefault(std::string_view key);

    std::string owner;
    bool starting = false;
    int defaults = 0;
    std::vector<std::pair<std::string, std::string>> notes;
};
