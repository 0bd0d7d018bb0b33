// Every enum name table in the program against its enum: each name is the enumerator's own with its
// value, each round-trips, and no enumerator is left out. A new table fails here until it is listed.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "ai/ChasePoint.h"
#include "cargo/CargoBay.h"
#include "cargo/SkyHookItem.h"
#include "combat/AimController.h"
#include "combat/AimPoint.h"
#include "combat/EnemiesConfig.h"
#include "combat/FlaresChaffs.h"
#include "combat/MissileDetector.h"
#include "combat/MissilePhysics.h"
#include "combat/WeaponsConfig.h"
#include "displays/AircraftCockpit.h"
#include "displays/AircraftCockpitPlus.h"
#include "displays/CamPivot.h"
#include "displays/Cockpit.h"
#include "displays/FollowCams.h"
#include "displays/MarkersDisplay.h"
#include "displays/WarningsDisplay.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Fields.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animation.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderSettings.h"
#include "engine/render/ShapeMesh.h"
#include "engine/render/Texture.h"
#include "engine/ui/UIAnchor.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UIDraggablePanel.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UITweener.h"
#include "engine/ui/UIWidget.h"
#include "flight/AircraftPhysics.h"
#include "flight/AircraftSoundsPlus.h"
#include "flight/ControlStatusUI.h"
#include "flight/Damageable.h"
#include "flight/Floatable.h"
#include "flight/FuelSystem.h"
#include "flight/JATOLSystem.h"
#include "flight/LimitedControl.h"
#include "flight/Parachute.h"
#include "flight/VoJoystick.h"
#include "flight/VoSimpleDrag.h"
#include "gameui/ModuleAircraftCtrlsUI.h"
#include "gameui/PanelGame.h"
#include "gameui/UIButtonMessage.h"
#include "gameui/widgets/MultiDrawerShelves.h"
#include "ground/Interior.h"
#include "ground/PersonInteraction.h"
#include "missions/ActionUnlock.h"
#include "missions/LockState.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"
#include "missions/SignalDetector.h"
#include "missions/checkpoints/Checkpoint.h"
#include "missions/checkpoints/CheckpointTrigger.h"
#include "missions/modules/ModCargoDirector.h"
#include "missions/modules/Tutorial.h"
#include "shell/AdsSystem.h"
#include "shell/UIManager.h"
#include "world/Airport.h"
#include "world/Runway.h"
#include "world/TimeWeatherManager.h"
#include "world/WorldContainer.h"
#include "world/paths/Path.h"

namespace {

// The enumerator the compiler names in a template's signature ("[with auto V = ns::E::Pole; ...]"), or
// nothing when the value has none ("(ns::E)5").
template <auto V>
constexpr std::string_view EnumeratorName() {
    // This text is the compiler's own static array, so views cut from it stay valid after the
    // function returns.
    std::string_view s = __PRETTY_FUNCTION__;
    const size_t begin = s.find("V = ") + 4;
    // The value ends at a semicolon when more template details follow and at the closing bracket
    // when it is the last one; both layouts have to work.
    s = s.substr(begin, s.find_first_of(";]", begin) - begin);
    if (s.starts_with("(")) return {};
    // Keeps what follows the last scope, so "ns::E::Pole" becomes "Pole". An enumerator printed
    // without a scope is returned whole.
    const size_t scope = s.rfind("::");
    return scope == std::string_view::npos ? s : s.substr(scope + 2);
}

// The values scanned for enumerators: most enums stay below 64; those numbered beyond (warning numbers,
// flags, groups of views) get the wide scan, and the test says when one needs it. Each scan costs
// compile time, so only the wide enums get the wide one.
constexpr int kLowest = -2;
// Counting starts at kLowest, so the narrow scan covers -2 to 63 and the wide one -2 to 257.
constexpr int kNarrow = 66;
constexpr int kWide = 260;

template <class E, int... I>
constexpr std::array<std::string_view, sizeof...(I)> ScanValues(std::integer_sequence<int, I...>) {
    return {EnumeratorName<static_cast<E>(kLowest + I)>()...};
}

// What the scan found for one enum. The type is the key that pairs it with a table, the name is
// used to label failures, and highest is the last value tried, whether or not an enumerator sits
// there.
struct Enumerators {
    std::type_index type;
    const char* name;
    long long highest;                                           // scanned
    std::vector<std::pair<long long, std::string_view>> values;  // the enumerators, by value
};

// Turns the compile-time scan of E into a runtime record. Each value is visited once and in rising
// order, so the record has no repeated values, which the count comparison in the test relies on.
template <class E, int Count>
Enumerators Scan(const char* name) {
    // Evaluated while compiling; the loop below only copies views, not text.
    static constexpr auto scanned = ScanValues<E>(std::make_integer_sequence<int, Count>());
    using U = std::underlying_type_t<E>;
    Enumerators out{typeid(E), name, kLowest + Count - 1, {}};
    for (int i = 0; i < Count; ++i) {
        // With an unsigned 8-bit underlying type, -1 comes back as 255 and 257 as 1. Without the
        // round trip through U, the enumerators at 255 and 1 would be recorded a second time under
        // those values.
        const long long value = kLowest + i;
        // A value beyond the underlying type wraps onto another: it is not one of the enum's own.
        if (static_cast<long long>(static_cast<U>(value)) != value) continue;
        // An empty name means that the enum has no enumerator at this value, so gaps in the
        // numbering are simply left out.
        if (!scanned[i].empty()) out.values.emplace_back(value, scanned[i]);
    }
    return out;
}

// The type is passed on as written and also turned into text, so the label in a failure matches
// the spelling in the list below.
#define SCAN(E) Scan<E, kNarrow>(#E)
#define SCAN_WIDE(E) Scan<E, kWide>(#E)

// Walks the registered tables, finds the scan for each by type, and compares the two in both
// directions. The checks in the loop are non-fatal, so one run reports the faults of several
// tables.
TEST(EnumTablesTest, EveryTableNamesEveryEnumeratorAsTheEnumDoes) {
    // The order of entries does not matter, because the lookup goes by type. An entry that no
    // table matches is not reported, since the loop below runs over the tables and not over this
    // list.
    const std::vector<Enumerators> enums = {
        SCAN(engine::UITweener::Method),
        SCAN(engine::UITweener::Style),
        SCAN(engine::UIPivot),
        SCAN(engine::UIPanel::Clipping),
        SCAN(engine::UISlider::Direction),
        SCAN(engine::UICamera::ClickNotification),
        SCAN(engine::UISprite::Type),
        SCAN(engine::UISprite::FillDirection),
        SCAN(engine::UIAnchor::Side),
        SCAN(engine::UILabel::Alignment),
        SCAN(engine::UIDraggablePanel::DragEffect),
        SCAN(engine::UIGrid::Arrangement),
        SCAN(engine::AudioRolloffMode),
        SCAN(engine::ForceMode),
        SCAN(engine::RigidbodyInterpolation),
        SCAN(engine::CollisionDetectionMode),
        SCAN(engine::PhysicMaterialCombine),
        SCAN(engine::ConfigurableJointMotion),
        SCAN(engine::ParticleSimulationSpace),
        SCAN(engine::ShadowCastingMode),
        SCAN(engine::LightProbeUsage),
        SCAN(engine::ReflectionProbeUsage),
        SCAN(engine::LightType),
        SCAN(engine::LightShadows),
        SCAN(engine::LightRenderMode),
        SCAN(engine::CameraClearFlags),
        SCAN(engine::WrapMode),
        SCAN_WIDE(LimitedControl),
        SCAN(ControlStatus),
        SCAN_WIDE(ControlStatusUI),
        SCAN(VoJoystick::ResetOnRelease),
        SCAN_WIDE(Damageable::DamageType),
        SCAN(VoSimpleDrag::DragFlag),
        SCAN(AircraftPhysics::ControlSurface::TypeSurf),
        SCAN(AircraftPhysics::ControlSurface::TypeAxis),
        SCAN(AircraftPhysics::EnginePropFan::Spin),
        SCAN(AircraftPhysics::EnginePropFan::Location),
        SCAN(AircraftPhysics::GearWheelsModels::Longitudinal),
        SCAN(AircraftPhysics::GearWheelsModels::Transversal),
        SCAN(AircraftPhysics::GearWheelsModels::Suspension),
        SCAN(AircraftPhysics::ModeAutoBrakes),
        SCAN(CamPivot::Category),
        SCAN(WarningsDisplay::Voice),
        SCAN_WIDE(WarningsDisplay::WarnType),
        SCAN_WIDE(CamPivot::Grouping),
        SCAN(CamPivot::Customize),
        SCAN(Cockpit::HUDPivot),
        SCAN(MarkersDisplay::Relation),
        SCAN(MarkersDisplay::TargetType),
        SCAN(AimPoint::TypeAim),
        SCAN(MissilePhysics::State),
        SCAN(MissilePhysics::Vouch),
        SCAN(MissilePhysics::Tracker),
        SCAN(MissileDetector::AutoCameraTrack),
        SCAN(EnemiesConfig::EnemyMissileTracking),
        SCAN(WeaponsConfig::Kind),
        SCAN(AimController::AimType),
        SCAN(FlaresChaffs::ReleaseMix),
        SCAN_WIDE(SkyHookItem::ItemType),
        SCAN_WIDE(Checkpoint::CheckType),
        SCAN_WIDE(CheckpointTrigger::TriggerType),
        SCAN_WIDE(Path::AgentType),
        SCAN(ActionUnlock),
        SCAN(LockState),
        SCAN(Mission::TypeGameplay),
        SCAN_WIDE(Mission::MsTypeParam),
        SCAN_WIDE(Mission::Reward::TypeCondition),
        SCAN_WIDE(MissionsManager::PrefabType),
        SCAN(PanelGame::UIMode),
        SCAN(UIButtonMessage::Trigger),
        SCAN_WIDE(UIManager::TypeAnalyticsClicks),
        SCAN(AdsSystem::AdType),
        SCAN(TimeWeatherManager::Season),
        SCAN(WorldContainer::IslandsEnum),
        SCAN(engine::FilterMode),
        SCAN(engine::TextureWrapMode),
        SCAN(engine::FogMode),
        SCAN(engine::AmbientMode),
        SCAN(engine::ShapeMesh::Shape),
        SCAN(engine::ShapeMesh::Axis),
        SCAN(Runway::ApproachType),
        SCAN_WIDE(Airport::SpecialLocType),
        SCAN(AircraftSoundsPlus::EffectSource),
        SCAN(JATOLSystem::Mode),
        SCAN(JATOLSystem::JatoGroupType),
        SCAN_WIDE(Damageable::DamageMsgParam),
        SCAN(Cockpit::LeverMotion),
        SCAN(AircraftCockpitPlus::InstrDialType),
        SCAN(Interior::DoorState),
        SCAN_WIDE(Useful::MajorComponents),
        SCAN(Floatable::WaterDeviceType),
        SCAN(Parachute::State),
        SCAN(ChasePoint::LocationKind),
        SCAN_WIDE(FuelSystem::RefuelState),
        SCAN(AircraftCockpit::RollPitchHandle),
        SCAN(AircraftCockpit::EngineSequence),
        SCAN_WIDE(PersonInteraction::TypeItem),
        SCAN(SignalDetector::State),
        SCAN(CargoBay::TransferMode),
        SCAN_WIDE(ModCargoDirector::Phase),
        SCAN_WIDE(PanelGame::UIMechanism),
        SCAN_WIDE(PanelGame::UIBlock),
        SCAN(AdsSystem::AdState),
        SCAN_WIDE(AdsSystem::AdsNetwork),
        SCAN_WIDE(MultiDrawerShelves::ShelfType),
        SCAN_WIDE(ModuleAircraftCtrlsUI::ContextualKind),
        SCAN(Tutorial::InteractionType),
        SCAN_WIDE(Tutorial::ConditionType),
        SCAN(Tutorial::ComparisonType),
        SCAN(Tutorial::OperatorType),
    };
    // With no tables registered the loop would run zero times and the test would pass without
    // checking anything, so this one is fatal.
    ASSERT_FALSE(engine::EnumTables().empty());
    for (const engine::EnumTable& table : engine::EnumTables()) {
        const Enumerators* e = nullptr;
        for (const Enumerators& candidate : enums)
            if (candidate.type == table.type) e = &candidate;
        // Without a scan there is nothing to compare with, so the table counts as a failure and
        // the loop moves on to the next.
        if (!e) {
            ADD_FAILURE() << "a table (" << table.type.name() << ") this test does not check: list its enum";
            continue;
        }
        // Adds the enum's name to each failure reported until the end of this iteration; the
        // checks below print only item names and numbers.
        SCOPED_TRACE(e->name);
        const engine::EnumInfo& info = *table.get();
        // A second name for a value (a data file's older spelling) is allowed; a value the enum lacks,
        // or an enumerator without a name, is not.
        std::set<long long> values;
        for (const engine::EnumInfo::Item& item : info.items) {
            // A set, so two names for the same value count once and an older spelling does not
            // upset the count below.
            values.insert(item.value);
            // An item at 100 in an enum scanned only to 63 can have no counterpart in the scan.
            // This check gives the real cause, where the count alone would just show a mismatch.
            EXPECT_TRUE(item.value >= kLowest && item.value <= e->highest)
                << item.name << " = " << item.value << " lies beyond the scan: give the enum the wide one";
        }
        // Equal counts do not prove equal values: a table with 0, 1 and 5 against an enum with 0,
        // 1 and 2 passes here. The loop below then fails on 2, and the two checks together rule
        // out both extra and absent values.
        EXPECT_EQ(values.size(), e->values.size()) << "one value per enumerator";
        for (const auto& [value, name] : e->values) {
            // Where a value has two names, the lookup must give the enumerator's own and not the
            // alternative spelling.
            const char* tableName = info.NameOf(value);
            // A null result is replaced by a text before the comparison, because a string_view
            // must not be built from a null pointer.
            EXPECT_EQ(tableName ? std::string_view(tableName) : "(none)", name) << "value " << value;
        }
        std::set<std::string_view> names;
        for (const engine::EnumInfo::Item& item : info.items) {
            // The insert reports whether the name was new. The same name on two items would leave
            // the lookup by name with two candidates.
            EXPECT_TRUE(names.insert(item.name).second) << item.name << " twice";
            long long value = -1;
            // The returned flag is checked as well as the value: -1 lies inside the scanned range,
            // so an item could really have it and a failed lookup could look right on the next
            // line.
            EXPECT_TRUE(info.ValueOf(item.name, value)) << item.name;
            EXPECT_EQ(value, item.value) << item.name;
        }
    }
}

}  // namespace
