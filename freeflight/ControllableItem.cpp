/*
 * Reads an item's start location out of its first parameter and splits the options text into
 * numbers and flags. The two decoders share one tokeniser and go by token position, so the order
 * of the options is fixed. Missing parameters or tokens give defaults instead of errors.
 */
#include "freeflight/ControllableItem.h"

#include "engine/core/Log.h"
#include "engine/text/Parse.h"
#include "engine/text/Strings.h"

namespace {

// Lives as long as the program, so the accessors can return a reference even for an item without
// parameters.
const std::string kEmpty;

// The views point into options, which must outlive them; dropping empty tokens keeps doubled
// blanks from shifting the positions.
std::vector<std::string_view> OptionTokens(const std::string& options) {
    return engine::SplitViews(options, " ", engine::SplitOptions::RemoveEmpty);
}

int ReadNumber(const std::vector<std::string_view>& tokens, size_t idx, int fallback) {
    if (idx >= tokens.size()) return fallback;
    int v = 0;
    if (engine::TryParseInt(tokens[idx], v)) return v;
    engine::Log::Debug("Free-flight location options: '{0}' is no number; {1} used", tokens[idx], fallback);
    return fallback;
}

bool ReadFlag(const std::vector<std::string_view>& tokens, size_t idx, const char* letter) {
    return idx < tokens.size() && tokens[idx] == letter;
}

}  // namespace

const std::string& ControllableItem::LocationValue() const {
    return Params.empty() ? kEmpty : Params[0].PValue;
}

const std::string& ControllableItem::LocationOptions() const {
    return Params.empty() ? kEmpty : Params[0].Options;
}

bool ControllableItem::IsFlying() const {
    FFParamType t = LocationType();
    return t == FFParamType::LocationInFlight || t == FFParamType::LocationApproach ||
           t == FFParamType::LocationNearFlying;
}

// Not the opposite of IsFlying: LocationDefault, for one, is in neither list.
bool ControllableItem::IsOnGround() const {
    FFParamType t = LocationType();
    return t == FFParamType::LocationParked || t == FFParamType::LocationTransported ||
           t == FFParamType::LocationRunway || t == FFParamType::LocationNearParked;
}

// For "500 2500 1000 A - E" tokens 3 and 5 match, so autoPilot and enginesOn are set, and special
// becomes "-".
void ControllableItem::DecodeAirportOptionsParams(bool& autoPilot, bool& doorsOpen, bool& enginesOn,
                                                  bool& cargoDoorFlat, bool& inMotion,
                                                  std::string& special) const {
    const auto tokens = OptionTokens(LocationOptions());
    autoPilot = ReadFlag(tokens, 3, FlagLocAutoPilotOn);
    doorsOpen = ReadFlag(tokens, 4, FlagLocDoorsOpened);
    enginesOn = ReadFlag(tokens, 5, FlagLocEnginesOn);
    cargoDoorFlat = ReadFlag(tokens, 6, FlagLocCargoDoorFlat);
    inMotion = ReadFlag(tokens, 7, FlagLocInMotionTakeOff);
    special = tokens.size() > 8 ? std::string(tokens[8]) : std::string(FlagNone);
}

void ControllableItem::DecodeFlightParams(int& speed, int& altitude, int& distance) const {
    const auto tokens = OptionTokens(LocationOptions());
    speed = ReadNumber(tokens, 0, DefaultLocSpeed);
    altitude = ReadNumber(tokens, 1, DefaultLocAltitude);
    distance = ReadNumber(tokens, 2, DefaultLocDistance);
}
