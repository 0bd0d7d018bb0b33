/*
 * Names the kinds of segment parameters and reads a parameter's text as a number or a list. One
 * table pairs names with numbers; EnumNames serves it and KindName looks names up in it. ToString
 * prefers a short label and falls back on KindName. Values stay text and are parsed at each call,
 * so a changed Value takes effect at once.
 */
#include "world/paths/PathSegmentParam.h"

#include <iterator>

#include "engine/text/Strings.h"
#include "foundation/Useful.h"

namespace {

using Kind = PathSegmentParamKind;

// Each number must equal its enumerator. The asserts below check the row count and the last row,
// so renumbering another kind means editing both places by hand.
constexpr engine::EnumInfo::Item kKinds[] = {
    {"Street", 0},
    {"Taxiway", 16},
    {"Runway", 20},
    {"StartTakeOff", 28},
    {"Flight", 30},
    {"FinalApproach", 36},
    {"EntryApproach", 40},
    {"SpeedLimit", 100},
    {"StopBeforeTaxiing", 107},
    {"StopBeforeApron", 108},
    {"StopBeforeRunway", 109},
    {"ForwardReverse", 110},
    {"BackOut", 111},
    {"CrossRoadFlavour", 120},
    {"MarkerStartApproach", 129},
    {"Marker", 130},
    {"ReachedCheckpoint", 180},
    {"NoCollisionCheck", 181},
    {"ChangePathLoc", 199},
    {"ChangePath", 200},
    {"ExtendPath", 201},
    {"ResumePath", 208},
    {"RemovePath", 209},
    {"RestrictToAgent", 210},
    {"DontChooseAtStart", 250},
    {"DontIntersAtStart", 251},
    {"None", 255},
};
constexpr int kKindCount = 27;
static_assert(std::size(kKinds) == kKindCount, "one row per PathSegmentParamKind");
static_assert(kKinds[kKindCount - 1].value == static_cast<int>(Kind::None));

// Short labels of the kinds whose names are too long for the authoring views.
struct Label {
    Kind kind;
    const char* text;
};
constexpr Label kShortLabels[] = {
    {Kind::StartTakeOff, "StartT/O"},      {Kind::FinalApproach, "FinalAppr"},
    {Kind::EntryApproach, "EntryAppr"},    {Kind::ForwardReverse, "FwdRev"},
    {Kind::CrossRoadFlavour, "CRFlavour"}, {Kind::DontChooseAtStart, "DontStart"},
};

}  // namespace

const engine::EnumInfo* engine::EnumNames<PathSegmentParamKind>::Get() {
    // Built at the first call and kept until the program ends, so callers may hold on to the
    // pointer.
    static const engine::EnumInfo info{
        std::vector<engine::EnumInfo::Item>(std::begin(kKinds), std::end(kKinds))};
    return &info;
}

int PathSegmentParam::IntValue() const {
    return Useful::TryParseInt(Value);
}

float PathSegmentParam::FloatValue() const {
    return Useful::TryParseFloat(Value);
}

std::vector<std::string_view> PathSegmentParam::SplitValue() const {
    return engine::SplitViews(Value, Useful::SeparatorChars, engine::SplitOptions::RemoveEmpty);
}

std::string PathSegmentParam::KindName(PathSegmentParamKind kind) {
    const char* name = engine::EnumNames<PathSegmentParamKind>::Get()->NameOf(static_cast<long long>(kind));
    return name ? std::string(name) : std::to_string(static_cast<int>(kind));
}

// StartTakeOff with the value 0.3 gives "StartT/O:0.3"; Runway without a value gives "Runway".
std::string PathSegmentParam::ToString() const {
    std::string label;
    for (const Label& l : kShortLabels)
        if (l.kind == Kind) label = l.text;
    if (label.empty()) label = KindName(Kind);
    if (Value.empty()) return label;
    return label + ":" + Value;
}
