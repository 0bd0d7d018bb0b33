// An invisible checkpoint that settles on a condition of the controlled body (landed, on water, took off,
// boarded, unloaded) or when a mission module settles it, and may send one message to a major component
// when reached. The one of kind MapMarker is the player's marker on the map.
#pragma once
#include <string>

#include "foundation/Useful.h"
#include "missions/checkpoints/Checkpoint.h"

class CheckpointTrigger : public Checkpoint {
public:
    enum class TriggerType : int {
        None = 0,
        LandedAnywhere = 1,
        LandedWater = 2,
        TookOff = 6,
        BoardAircraft = 10,
        BoardVehicle = 11,
        LoadedAircraft = 20,
        LoadedVehicle = 21,
        UnloadedAircraft = 22,
        UnloadedVehicle = 23,
        External = 200,  // a module settles it by making it ExternalReached or ExternalMissed
        ExternalReached = 201,
        ExternalMissed = 202,
        MapMarker = 255
    };

    static constexpr float LandedGroundDist = 1.5f;  // m
    static constexpr float LandedSpeed = 1;          // m/s
    static constexpr float LandedWaterSpeed = 10;    // m/s
    static constexpr float TookOffGroundDist = 10;   // m
    static constexpr float BeforeTime = 1000;        // s, the landing messages
    static constexpr float AfterTime = 20;

    TriggerType Trigger = TriggerType::None;
    Useful::MajorComponents Target = Useful::MajorComponents::None;
    std::string Function;  // the message sent to Target when reached

    CheckpointTrigger() { TypeCheckpoint = CheckType::Trigger; }

    template <class V>
    void Fields(V& v) {
        Checkpoint::Fields(v);
        v("Trigger", Trigger);
        v("Target", Target);
        v("Function", Function);
    }

    // Reached, the message goes out once: Target becomes None.
    void SetIsCollected(Collected value) override;
    float Scale() const override { return 1; }
    void CalculateExtents() override { SetExtents(Vector3One()); }
    bool IsUsableBy(PhysTypeSystem) const override { return true; }
    // Invisible ones are silent, but boarding is always announced.
    bool IsSilent() const override {
        return !Visible && Trigger != TriggerType::BoardAircraft && Trigger != TriggerType::BoardVehicle;
    }
    Collected CheckCollected(std::span<PhysSystem* const> physSystems, int layerMask) override;
    void SetNextState(bool reset) override;
    void ChangeVisibility(bool trySetVisible) override {
        if (!IsSilent()) isVisibleNow = trySetVisible;
    }
    float GetMessageText(bool after, std::string& title, std::string& msg) const override;

private:
    static engine::Vector3 Vector3One() { return engine::Vector3(1, 1, 1); }
    // What the kind's test finds now, before anything is stored.
    Collected Test(std::span<PhysSystem* const> physSystems) const;
};

ENGINE_ENUM(CheckpointTrigger::TriggerType, {"None", 0}, {"LandedAnywhere", 1}, {"LandedWater", 2},
            {"TookOff", 6}, {"BoardAircraft", 10}, {"BoardVehicle", 11}, {"LoadedAircraft", 20},
            {"LoadedVehicle", 21}, {"UnloadedAircraft", 22}, {"UnloadedVehicle", 23}, {"External", 200},
            {"ExternalReached", 201}, {"ExternalMissed", 202}, {"MapMarker", 255});
ENGINE_ENUM(Useful::MajorComponents, {"None", 0}, {"FollowCams", 1}, {"WorldContainer", 2},
            {"TimeWeatherMng", 3}, {"HeightGrid", 4}, {"UIManager", 5});
