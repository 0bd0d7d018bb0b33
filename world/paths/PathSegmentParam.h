// One parameter of a path segment: what the segment is, how fast, who may take it, what happens at its
// end. Reached as PathSegment::Param and PathSegment::ParamKind; kept in its own header so that Path can
// take a parameter without seeing the whole segment.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Fields.h"

enum class PathSegmentParamKind : int {
    Street = 0,
    Taxiway = 16,
    Runway = 20,
    StartTakeOff = 28,
    Flight = 30,
    FinalApproach = 36,
    EntryApproach = 40,
    SpeedLimit = 100,
    StopBeforeTaxiing = 107,
    StopBeforeApron = 108,
    StopBeforeRunway = 109,
    ForwardReverse = 110,
    BackOut = 111,
    CrossRoadFlavour = 120,
    MarkerStartApproach = 129,
    Marker = 130,
    ReachedCheckpoint = 180,
    NoCollisionCheck = 181,
    ChangePathLoc = 199,
    ChangePath = 200,
    ExtendPath = 201,
    ResumePath = 208,
    RemovePath = 209,
    RestrictToAgent = 210,
    DontChooseAtStart = 250,
    DontIntersAtStart = 251,
    None = 255,
};

// Data files name the kinds; the same table gives the labels of ToString.
template <>
struct engine::EnumNames<PathSegmentParamKind> {
    static const engine::EnumInfo* Get();
};

struct PathSegmentParam {
    PathSegmentParamKind Kind = PathSegmentParamKind::None;
    std::string Value;  // "" when the kind needs none

    template <class V>
    void Fields(V& v) {
        v("Kind", Kind);
        v("Value", Value);
    }

    // Empty or unreadable values read as 0.
    int IntValue() const;
    float FloatValue() const;
    // At the shared separators, empty parts dropped; the views point into Value.
    std::vector<std::string_view> SplitValue() const;
    // "Label" or "Label:Value".
    std::string ToString() const;
    // The kind's own name, or its number for a value outside the table.
    static std::string KindName(PathSegmentParamKind kind);
};
