/*
 * Turns the authored data of a camera viewpoint into the flags, parameters and world poses that
 * place a camera. Awake derives the flags once from flavour, category and group; the getters then
 * read Params and the transform afresh on each call. One name table serves both the enum's
 * registered names and the text shown to players.
 */
#include "displays/CamPivot.h"

#include <iterator>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/text/Strings.h"

using namespace engine;

ENGINE_COMPONENT(CamPivot);

namespace {
using F = CamPivot::Flavour;

// Each pair must match the enum in the header. Changing a name here also changes the displayed
// text, where underscores become spaces.
constexpr EnumInfo::Item kFlavourNames[] = {
    {"Forward_Floating", 0},
    {"Rearward_Floating", 1},
    {"Downward_Floating", 2},
    {"Track_Dir_Floating", 8},
    {"Forward_Attached_Wide", 10},
    {"Forward_Attached", 11},
    {"Rearward_Attached", 12},
    {"Downward_Attached", 13},
    {"Front_HUD", 20},
    {"Front_Top_Attached", 21},
    {"Tail_Attached", 22},
    {"Left_Attached", 30},
    {"Right_Attached", 31},
    {"Left_Top_Attached", 32},
    {"Right_Top_Attached", 33},
    {"Left_Rear_Attached", 34},
    {"Right_Rear_Attached", 35},
    {"Underside_Front", 50},
    {"Underside_Rear", 51},
    {"Tail_Near", 59},
    {"Cockpit_Captain", 60},
    {"Cockpit_Copilot", 61},
    {"Cockpit_Close_Captain", 62},
    {"Cockpit_Close_Copilot", 63},
    {"Cockpit_Instruments", 64},
    {"Cockpit_Center", 65},
    {"Cinematic_Static", 80},
    {"Cinematic_Follow", 81},
    {"Free_Orbit", 99},
    {"Special", 100},
    {"Search_Outside_Far", 110},
    {"Search_Outside_Close", 111},
    {"Search_Underside", 112},
    {"Search_Camera", 113},
    {"Incoming_Missile", 115},
    {"Brakkor_Outside_Far", 120},
    {"Brakkor_Outside_Close", 121},
    {"Brakkor_Gun_View", 122},
    {"Brakkor_Cannon1_View", 123},
    {"Brakkor_Cannon2_View", 124},
    {"Brakkor_Underside", 125},
    {"Brakkor_Camera", 126},
    {"Weapon_Top", 140},
    {"Weapon_Near", 141},
    {"Weapon_Behind", 142},
    {"Cargo_Load", 160},
    {"Cargo_Drop_Behind", 164},
    {"Cargo_Hook_Behind", 168},
    {"Remote_HUD", 220},
    {"Remote_Drop", 224},
    {"Remote_Hook", 228},
    {"Remote_Incoming", 230},
    {"Person_Attached", 250},
    {"Invalid", 255},
};
// Checks the count only: a name paired with the wrong number still compiles.
static_assert(std::size(kFlavourNames) == CamPivot::FlavourCount, "one name per flavour");

int N(F f) {
    return static_cast<int>(f);
}
}  // namespace

const EnumInfo* engine::EnumNames<CamPivot::Flavour>::Get() {
    // Built on the first call and kept, so the returned pointer stays valid afterwards.
    static const EnumInfo info{{std::begin(kFlavourNames), std::end(kFlavourNames)}};
    return &info;
}

void CamPivot::Awake() {
    DeriveFlags();
}

// Flags are only ever raised, so a second call does no harm, but changing the flavour later and
// calling again would not clear the old ones.
void CamPivot::DeriveFlags() {
    if (Params.empty()) Params.push_back(DefaultFieldOfView);
    const int flavo = N(Flavo);
    // These tests compare flavour numbers, so the order of the enum matters: in their groups,
    // Brakkor flavours above 121 and search flavours from 112 count as near.
    IsNear = IsNear || Categ == Category::Near || Categ == Category::Interior || Flavo == F::Front_HUD ||
             (Group == Grouping::AirBrakkor && flavo > N(F::Brakkor_Outside_Close)) ||
             (Group == Grouping::AirSearchCam && flavo >= N(F::Search_Underside)) || Flavo == F::Weapon_Near;
    IsFloating = IsFloating || Categ == Category::Floating || Flavo == F::Cargo_Load ||
                 Flavo == F::Cargo_Drop_Behind || Flavo == F::Cargo_Hook_Behind;
    IsAttached = IsAttached || Categ == Category::Attached;
    // The comparisons rely on category order: up to Near takes in Undefined, Floating and
    // Attached; from Interior on, only the free orbit qualifies.
    CanShowVectorIcon = CanShowVectorIcon || (Categ <= Category::Near && Flavo != F::Front_HUD) ||
                        (Categ >= Category::Interior && Flavo == F::Free_Orbit) ||
                        Group == Grouping::AirWeapon;
    // The front HUD is ruled out first, so an attached or floating category cannot make it
    // zoomable; only an authored flag can.
    bool zoomable = Flavo != F::Front_HUD && (Flavo == F::Cockpit_Captain || Flavo == F::Cockpit_Copilot ||
                                              Categ == Category::Floating || Categ == Category::Attached ||
                                              Flavo == F::Cockpit_Center || Flavo == F::Person_Attached);
    IsZoomable = IsZoomable || zoomable;
    VariableClipPlanes = VariableClipPlanes || Flavo == F::Search_Underside || Flavo == F::Person_Attached ||
                         Group == Grouping::AirSearchCam;

    if (IsFloating && Params.size() < 3)
        Log::Warning(
            "Camera pivot '{}' ({}): a floating pivot needs [field of view, distance, height], it has "
            "{} value(s); the missing ones read 0",
            name(), GetCamPivotNameFromFlavour(Flavo, false), Params.size());
}

// Checks the upper end only, so index must not be negative.
float CamPivot::Param(int index) const {
    return index < static_cast<int>(Params.size()) ? Params[index] : 0.0f;
}

float CamPivot::FieldOfView() const {
    return Params.empty() ? DefaultFieldOfView : Params[0];
}
float CamPivot::PrmDistance() const {
    return Param(1);
}
float CamPivot::PrmHeight() const {
    return Param(2);
}
// Reads the same element as PrmDistance, just as PrmLateralTurnDev shares one with PrmHeight. The
// pivot's kind decides which meaning holds, so callers must know it.
float CamPivot::PrmElasticity() const {
    return Param(1);
}
float CamPivot::PrmLateralTurnDev() const {
    return Param(2);
}

// The offsets follow the pivot's own axes and so tilt with it. Params of 60, 10, 3 place the point
// 10 back and 3 up, or only 3 up without useDist.
Vector3 CamPivot::GetPositionWithDistHeight(bool useDist) const {
    Vector3 p = Position();
    if (Params.size() < 3) return p;
    if (useDist) p -= ForwardAxis() * Params[1];
    return p + UpwardAxis() * Params[2];
}

Vector3 CamPivot::Position() const {
    return transform()->position();
}
Quaternion CamPivot::Rotation() const {
    return transform()->rotation();
}
Vector3 CamPivot::EulerAngles() const {
    return transform()->eulerAngles();
}
Quaternion CamPivot::ParentRotation() const {
    // A pivot at the root has no parent and reports no rotation.
    Transform* parent = transform()->parent();
    return parent ? parent->rotation() : Quaternion::identity;
}
Vector3 CamPivot::ForwardAxis() const {
    return transform()->forward();
}
Vector3 CamPivot::LateralAxis() const {
    return transform()->right();
}
Vector3 CamPivot::UpwardAxis() const {
    return transform()->up();
}

// Interior and cargo transfer views hide every item; the two HUD views hide only item 0.
bool CamPivot::CanShowUIHUD(int index) const {
    if (Categ == Category::Interior || Group == Grouping::AirCargoTransfer) return false;
    if (Flavo == F::Front_HUD || Flavo == F::Remote_HUD) return index != 0;
    return true;
}

std::string CamPivot::GetCamPivotNameFromFlavour(Flavour flavour, bool caps) {
    const char* name = EnumNames<Flavour>::Get()->NameOf(N(flavour));
    // A number missing from the table, such as 7, is returned as its digits instead of failing.
    if (!name) return std::to_string(N(flavour));
    std::string text = Replace(name, '_', ' ');
    return caps ? ToUpperInvariant(text) : text;
}
