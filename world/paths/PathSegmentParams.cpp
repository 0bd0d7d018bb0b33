// The queries on a segment's parameters: the vocabulary by which authors and generated paths tell the movers
// what a segment is, how fast it may be travelled and who may take it.
#include <algorithm>
#include <limits>

#include "foundation/Useful.h"
#include "world/paths/PathSegment.h"

using Kind = PathSegmentParamKind;

// The first match wins when a kind is listed twice. The pointer leads into Params and is good only
// until that list changes, for instance through AppendModifyParams.
const PathSegment::Param* PathSegment::FirstOfKind(ParamKind kind) const {
    for (const Param& p : Params)
        if (p.Kind == kind) return &p;
    return nullptr;
}

// Position counts here: a kind further down the list does not match, while PrmsIsOfKind finds it
// anywhere.
bool PathSegment::PrmsIsFirstOfKind(ParamKind paramKind) const {
    return !Params.empty() && Params.front().Kind == paramKind;
}

bool PathSegment::PrmsIsOfKind(ParamKind paramKind) const {
    return FirstOfKind(paramKind) != nullptr;
}

bool PathSegment::PrmsIsOfKinds(ParamKind paramKind1, ParamKind paramKind2) const {
    for (const Param& p : Params)
        if (p.Kind == paramKind1 || p.Kind == paramKind2) return true;
    return false;
}

int PathSegment::PrmsIdxOfKind(ParamKind paramKind) const {
    for (size_t i = 0; i < Params.size(); ++i)
        if (Params[i].Kind == paramKind) return static_cast<int>(i);
    return -1;
}

// A missing kind gives the lowest int, which tells it apart from an empty or unreadable value,
// read as 0.
int PathSegment::PrmsIntValue(ParamKind paramKind) const {
    const Param* p = FirstOfKind(paramKind);
    return p ? p->IntValue() : std::numeric_limits<int>::min();
}

float PathSegment::PrmsFloatValue(ParamKind paramKind) const {
    const Param* p = FirstOfKind(paramKind);
    return p ? p->FloatValue() : std::numeric_limits<float>::lowest();
}

// Unlike PrmsIntValue, a missing parameter gives the same 0 as a value of 0.
int PathSegment::PrmsForwardReverse() const {
    const Param* p = FirstOfKind(Kind::ForwardReverse);
    return p ? p->IntValue() : 0;
}

// Returns the first stop in list order and its value; paramValue stays untouched when there is
// none.
PathSegment::ParamKind PathSegment::PrmsConditionalStop(float& paramValue) const {
    for (const Param& p : Params) {
        // Relies on the enum's numbers: 107 to 110 takes in the three StopBefore kinds and
        // ForwardReverse, but not BackOut at 111.
        if (p.Kind >= Kind::StopBeforeTaxiing && p.Kind <= Kind::ForwardReverse) {
            paramValue = p.FloatValue();
            return p.Kind;
        }
    }
    return Kind::None;
}

// The value is a threshold on the relative location and is itself excluded: with 0.3, a location
// of 0.3 gives false and 0.31 true. An empty value reads as 0, so it holds anywhere past the
// start.
bool PathSegment::PrmsStartTakeOff(float relLocation) const {
    const Param* p = FirstOfKind(Kind::StartTakeOff);
    return p && p->FloatValue() < relLocation;
}

bool PathSegment::PrmsLandingApproach() const {
    return PrmsIsOfKinds(Kind::FinalApproach, Kind::EntryApproach);
}

bool PathSegment::PrmsFinalApproachLanding(float relLocation) const {
    const Param* p = FirstOfKind(Kind::FinalApproach);
    return p && p->FloatValue() < relLocation;
}

int PathSegment::PrmsChangePathId() const {
    const Param* p = FirstOfKind(Kind::ChangePath);
    return p ? p->IntValue() : -1;
}

// The two kinds may stand in either order. The search ends at a readable location that follows a
// ChangePath; until then a later ChangePath replaces an earlier one. segId and relLoc keep the
// caller's values when no location with two parts is found.
int PathSegment::PrmsChangePathId(int& segId, float& relLoc) const {
    int pathId = -1;
    bool found = false;
    for (const Param& p : Params) {
        if (p.Kind == Kind::ChangePath) {
            pathId = p.IntValue();
            found = true;
        } else if (p.Kind == Kind::ChangePathLoc) {
            std::vector<std::string_view> parts = p.SplitValue();
            if (parts.size() != 2) continue;
            segId = Useful::TryParseInt(parts[0]);
            relLoc = Useful::TryParseFloat(parts[1]);
            if (found) break;
        }
    }
    return pathId;
}

float PathSegment::PrmsExtendableDist() const {
    const Param* p = FirstOfKind(Kind::ExtendPath);
    return p ? p->FloatValue() : 0.0f;
}

// Goes through the list in order, a later entry replacing the limit of an earlier one, and returns
// metres per second. Street with 50 gives about 13.9; a SpeedLimit of 30 anywhere in the list
// gives about 8.3 instead.
float PathSegment::PrmsSpeedLimitMS(float relLocation) const {
    float limit = SpeedLimitLarge;
    for (const Param& p : Params) {
        switch (p.Kind) {
            case Kind::Street:
                limit = p.FloatValue() * Useful::KMHtoMS;
                break;
            case Kind::Taxiway:
                limit = TaxiwaySpeedLimitMS;
                break;
            case Kind::Flight:
                // A flight without a positive value leaves the limit found so far.
                if (float v = p.FloatValue(); v > 0) limit = v * Useful::KMHtoMS;
                break;
            case Kind::FinalApproach:
                if (relLocation > p.FloatValue()) limit = ApproachSpeedLimitMS;
                break;
            case Kind::SpeedLimit:
                // Decides wherever it stands.
                return p.FloatValue() * Useful::KMHtoMS;
            default:
                break;
        }
    }
    return limit;
}

// Without a RestrictToAgent entry every agent may choose the segment. Several entries work as a
// list of permitted agents, of which one has to match exactly.
bool PathSegment::PrmsCanChoose(Path::AgentType agentType) const {
    bool restricted = false;
    for (const Param& p : Params) {
        if (p.Kind != Kind::RestrictToAgent) continue;
        if (p.IntValue() == static_cast<int>(agentType)) return true;
        restricted = true;
    }
    return !restricted;
}

// Unlike in PrmsCanChoose, an entry of AgentType::Any matches every agent.
bool PathSegment::PrmsNamesAgent(ParamKind kind1, ParamKind kind2, Path::AgentType agentType) const {
    for (const Param& p : Params) {
        if (p.Kind != kind1 && p.Kind != kind2) continue;
        int v = p.IntValue();
        if (v == static_cast<int>(Path::AgentType::Any) || v == static_cast<int>(agentType)) return true;
    }
    return false;
}

bool PathSegment::PrmsCanChooseAtStart(Path::AgentType agentType) const {
    return !PrmsNamesAgent(Kind::DontChooseAtStart, Kind::DontChooseAtStart, agentType);
}

bool PathSegment::PrmsCanIntersAtStart(Path::AgentType agentType) const {
    // DontChooseAtStart rules out crossing at the start as well, whereas DontIntersAtStart leaves
    // PrmsCanChooseAtStart unaffected.
    return !PrmsNamesAgent(Kind::DontChooseAtStart, Kind::DontIntersAtStart, agentType);
}

// Only a Taxiway in first place with a value changes the cost: "2.5" gives 2.5, while a negative
// or unreadable value gives 0.
float PathSegment::PrmsAstarCostMultiplier() const {
    if (Params.empty() || Params.front().Kind != Kind::Taxiway || Params.front().Value.empty()) return 1;
    // A negative cost would let the search go round a loop for ever, each lap cheaper than the last.
    return std::max(Params.front().FloatValue(), 0.0f);
}

// No flavour means no demand. An empty flavour is still a demand and needs an entry whose value is
// empty.
bool PathSegment::PrmsHasCrossRoadFlavour(std::optional<std::string_view> flavour) const {
    if (!flavour) return true;
    for (const Param& p : Params)
        if (p.Kind == Kind::CrossRoadFlavour && p.Value == *flavour) return true;
    return false;
}

// Overwrites the first entry of the same kind and leaves further ones as they are. Without
// allowAppend a kind not yet listed is dropped silently.
void PathSegment::AppendModifyParams(const Param& prm, bool allowAppend) {
    for (Param& p : Params) {
        if (p.Kind == prm.Kind) {
            p.Value = prm.Value;
            return;
        }
    }
    if (allowAppend) Params.push_back(prm);
}
