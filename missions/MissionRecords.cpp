// The object records of a mission and the text forms of their locations and parameters.
#include "engine/core/Log.h"
#include "engine/text/Format.h"
#include "engine/text/Strings.h"
#include "foundation/Useful.h"
#include "missions/Mission.h"

using engine::Vector3;
using MsObj = Mission::MsObj;
using MsParam = Mission::MsParam;

namespace {

constexpr int kLocationNumbers = 6;  // x, y, z, then the three angles

std::vector<std::string_view> SplitParts(std::string_view text) {
    return engine::SplitViews(text, Useful::SeparatorChars, engine::SplitOptions::RemoveEmpty);
}

}  // namespace

// The copy is placed anew by its maker: the location stays empty.
MsObj::MsObj(int uniqueId, const MsObj& other)
    : UniqueId(uniqueId), Description(other.Description), PrefabIdx(other.PrefabIdx), Params(other.Params) {}

MsObj::MsObj(int uniqueId, std::string description, int prefabIdx, bool spawned)
    : UniqueId(uniqueId), Description(std::move(description)), PrefabIdx(prefabIdx) {
    if (spawned) SpawnRefreshIdx = NextSpawnRefreshIdx++;
}

int MsObj::FindParamIdx(MsTypeParam type) const {
    for (size_t i = 0; i < Params.size(); ++i)
        if (Params[i].TypeParam == type) return static_cast<int>(i);
    return -1;
}

ArrayR<int> MsObj::FindParamsIndices(MsTypeParam type) const {
    ArrayR<int> found;
    for (size_t i = 0; i < Params.size(); ++i)
        if (Params[i].TypeParam == type) found.Add(static_cast<int>(i));
    return found;
}

void MsObj::EncodeLocation(const Vector3& position, const Vector3& angles) {
    EncodeLocation(position, angles, LocationString);
}

void MsObj::EncodeLocation(const Vector3& position, const Vector3& angles, std::string& out) {
    out = engine::Format("{0:F2}; {1:F2}; {2:F2} | {3:F2}; {4:F2}; {5:F2}", position.x, position.y,
                         position.z, angles.x, angles.y, angles.z);
}

bool MsObj::ParseLocation(Vector3& position, Vector3& angles) const {
    return ParseLocation(LocationString, position, angles);
}

bool MsObj::ParseLocation(std::string_view text, Vector3& position, Vector3& angles) {
    position = Vector3::zero;
    angles = Vector3::zero;
    if (text.empty()) return false;
    std::vector<std::string_view> parts = SplitParts(text);
    if (static_cast<int>(parts.size()) < kLocationNumbers) {
        engine::Log::Warning("Location '{}' holds {} numbers where {} are needed: not read", text,
                             parts.size(), kLocationNumbers);
        return false;
    }
    float v[kLocationNumbers];
    for (int i = 0; i < kLocationNumbers; ++i) v[i] = Useful::TryParseFloat(parts[static_cast<size_t>(i)]);
    position = Vector3(v[0], v[1], v[2]);
    angles = Vector3(v[3], v[4], v[5]);
    return true;
}

void MsObj::IncrementNextUniqueId(const MsObj& record) {
    NextUniqueId = std::max(NextUniqueId, record.UniqueId + 1);
}

float MsParam::ParseFloatValue() const {
    return Useful::TryParseFloat(Value);
}

int MsParam::ParseIntValue() const {
    return Useful::TryParseInt(Value);
}

std::vector<std::string> MsParam::SplitValues(std::string_view text) {
    std::vector<std::string> out;
    for (std::string_view part : SplitParts(text)) out.emplace_back(part);
    return out;
}

std::vector<float> MsParam::ParseMultipleFloatValues(std::string_view text) {
    std::vector<float> out;
    for (std::string_view part : SplitParts(text)) out.push_back(Useful::TryParseFloat(part));
    return out;
}

std::vector<int> MsParam::ParseMultipleIntValues(std::string_view text) {
    std::vector<int> out;
    for (std::string_view part : SplitParts(text)) out.push_back(Useful::TryParseInt(part));
    return out;
}

std::vector<std::string> MsParam::SplitMultilineValues() const {
    // Authored texts end their lines with a carriage return before the line feed: every line that a line
    // feed ends loses its last character. A line feed right after another (or at the start) makes no line;
    // the text after the last line feed is the last line, even when empty.
    std::vector<std::string> lines;
    std::string_view text = Value;
    size_t start = 0;
    for (size_t lf = text.find('\n'); lf != std::string_view::npos; lf = text.find('\n', start)) {
        if (lf > start) lines.emplace_back(text.substr(start, lf - start - 1));
        start = lf + 1;
    }
    lines.emplace_back(text.substr(start));
    return lines;
}
