#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "displays/FollowCams.h"
#include "displays/WarningsDisplay.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "foundation/RealDTUpdate.h"
#include "foundation/Useful.h"
#include "gameui/PanelGame.h"

using namespace engine;

namespace {

using W = WarningsDisplay::WarnType;
using V = WarningsDisplay::Voice;

// A body's warning receiver as the editor sets it.
struct Receiver {
    Ref<GameObject> ReceiverObject;
    std::string CallbackFunction;
};

class WarningsTest : public ::testing::Test {
protected:
    static constexpr float kDt = 0.02f;

    void SetUp() override {
        savedSound = Useful::SoundMasterVolume;
        savedUnits = Useful::UnitsMeasureStandard;
        Useful::SoundMasterVolume = 1;
        Useful::UnitsMeasureStandard = Useful::UnitsStandard::Metric;
        world.Create("RealDT")->AddComponent<RealDTUpdate>();

        GameObject* go = world.Create("Warnings");
        display = go->AddComponent<WarningsDisplay>();
        for (int i = 0; i < 3; ++i) {
            auto* label = world.Create("Label" + std::to_string(i), go->transform())->AddComponent<UILabel>();
            auto* frame =
                world.Create("Frame" + std::to_string(i), go->transform())->AddComponent<UISprite>();
            display->MessageLabels.emplace_back(label);
            display->FrameSprites.emplace_back(frame);
        }
        lights = world.Create("GearLights", go->transform())->AddComponent<UISprite>();
        display->LandingGearLights = lights;
        for (int i = 0; i < 3; ++i)
            display->AlarmsClips.emplace_back(Clip("Alarm" + std::to_string(i), 0.7f));
        display->AlarmsVolumes = {0.8f, 0.6f, 0.5f};
        display->AlarmsPitches = {1.0f, 1.1f, 1.2f};
        display->AlarmStallPitch = 1.5f;
        display->VoicesVolume = 0.9f;
        display->WarningClip = Clip("Warning", 0.3f);
        display->StallClip = Clip("Stall", 0.3f);
        display->TerrainClip = Clip("Terrain", 1.5f);
        display->PullUpClip = Clip("PullUp", 0.3f);
        display->SpeedClip = Clip("Speed", 0.3f);
        // SinkRateClip left out: a missing voice.
        display->BankAngleClip = Clip("BankAngle", 0.3f);
        display->DamageClip = Clip("Damage", 0.3f);
        display->MalfunctionClip = Clip("Malfunction", 0.3f);
        display->IncomingMissileClip = Clip("Missile", 0.3f);
        for (int i = 0; i < 5; ++i) display->Minimums.emplace_back(Clip("Min" + std::to_string(i), 0.8f));
        display->DeniedClip = Clip("Denied", 0.2f);
        display->DeniedVolume = 0.7f;
        display->DeniedPitch = 1.3f;
        display->CheckpointCollectedClip = Clip("Collected", 2.0f);
        display->CheckpointMissedClip = Clip("Missed", 2.0f);
        display->OneTimeInit();
        display->SetMasterWarningsVolume(1);
        Frame(kDt);
    }
    void TearDown() override {
        Useful::SoundMasterVolume = savedSound;
        Useful::UnitsMeasureStandard = savedUnits;
        Useful::UseFollowCams = nullptr;
        Useful::UseGamePanel = nullptr;
    }

    AudioClip* Clip(const std::string& name, float length) {
        clips.push_back(std::make_unique<AudioClip>(name, length));
        return clips.back().get();
    }
    void Frame(float dt) { world.Frame(dt); }
    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += kDt) Frame(kDt);
    }
    void Raise(W w) { display->OnDisplayWarning(w); }

    std::vector<const WarningsDisplay::MsgInstance*> Slots() const {
        std::vector<const WarningsDisplay::MsgInstance*> out;
        for (const auto& s : display->MsgInstances()) out.push_back(&s);
        return out;
    }
    // Kinds shown, newest first.
    std::vector<W> Shown() const {
        std::vector<W> out;
        for (const auto& s : display->MsgInstances())
            if (s.Warning != W::None) out.push_back(s.Warning);
        return out;
    }
    const WarningsDisplay::MsgInstance* SlotOf(W w) const {
        for (const auto& s : display->MsgInstances())
            if (s.Warning == w) return &s;
        return nullptr;
    }
    // One-shot sounds the display started that still exist.
    std::vector<AudioSource*> OneShots(AudioClip* clip) const {
        std::vector<AudioSource*> out;
        for (Transform* child : display->transform()->children())
            if (child->gameObject()->name() == "TempSFX")
                if (auto* src = child->gameObject()->GetComponent<AudioSource>();
                    src && src->clip.get() == clip)
                    out.push_back(src);
        return out;
    }
    AudioSource* VoiceSrc(V v) const { return display->VoiceSource(v); }
    void StopVoices() {
        for (int v = 1; v < WarningsDisplay::VoiceCount; ++v)
            if (AudioSource* s = VoiceSrc(V(v))) s->Stop();
    }

    World world;
    WarningsDisplay* display = nullptr;
    UISprite* lights = nullptr;
    std::vector<std::unique_ptr<AudioClip>> clips;
    float savedSound = 0;
    Useful::UnitsStandard savedUnits = Useful::UnitsStandard::Metric;
};

struct RowCase {
    int number;
    const char* message;
    V voice;
    V voice2;
    bool frame;
    bool denied;
    int lines;
    int alarm;
    float alarmTime;
    float displayTime;
};

TEST_F(WarningsTest, EveryKindOfTheTableShowsAndPlaysWhatItsRowSays) {
    const RowCase cases[] = {
        {1, "WARNING!", V::Warning, V::None, true, false, 1, 0, 1.8f, 2.0f},
        {2, "STALL!", V::Stall, V::None, true, false, 1, 0, 1.8f, 2.0f},
        {3, "TERRAIN!", V::Terrain, V::None, true, false, 1, 0, 1.8f, 2.0f},
        {4, "PULL UP!", V::PullUp, V::None, true, false, 1, 0, 1.8f, 2.0f},
        {5, "TERRAIN! PULL UP!", V::Terrain, V::PullUp, true, false, 1, 0, 1.8f, 2.0f},
        {6, "SPEED WARNING!\n(apply brakes)", V::Speed, V::Warning, true, false, 2, 0, 1.8f, 2.0f},
        {7, "SINK RATE!", V::SinkRate, V::None, true, false, 1, -1, 0.0f, 2.0f},
        {8, "BANK ANGLE!", V::BankAngle, V::None, true, false, 1, -1, 0.0f, 2.0f},
        {10, "SYSTEMS DAMAGED!", V::Damage, V::None, true, false, 1, 1, 3.8f, 4.0f},
        {11, "MALFUNCTION!", V::Malfunction, V::None, true, false, 1, -1, 0.0f, 2.0f},
        {12, "SYSTEM INOPERABLE!", V::Malfunction, V::None, true, true, 1, -1, 0.0f, 2.0f},
        {19, "CAN'T RETRACT/DEPLOY THE\nLANDING GEAR ON GROUND", V::None, V::None, false, true, 2, -1, 0.0f,
         3.0f},
        {20, "LANDING GEAR SPEED WARNING!\n(retract gear or slow down)", V::None, V::None, false, false, 2,
         -1, 0.0f, 3.0f},
        {21, "LANDING GEAR SPEED WARNING!\n(slow down to deploy gear)", V::None, V::None, false, true, 2, -1,
         0.0f, 3.0f},
        {22, "LANDING GEAR IS DEPLOYING", V::None, V::None, false, true, 1, -1, 0.0f, 2.0f},
        {23, "LANDING GEAR IS RETRACTING", V::None, V::None, false, true, 1, -1, 0.0f, 2.0f},
        {24, "LANDING GEAR IS DAMAGED!", V::Malfunction, V::None, true, true, 1, -1, 0.0f, 2.0f},
        {25, "CAN'T USE THRUST REVERSERS!\n(only usable on ground)", V::None, V::None, false, true, 2, -1,
         0.0f, 3.0f},
        {26, "THRUST REVERSERS INOPERABLE!", V::Malfunction, V::None, true, true, 1, -1, 0.0f, 2.0f},
        {27, "AIR SPOILERS ARE INOPERABLE!", V::Malfunction, V::None, true, true, 1, -1, 0.0f, 2.0f},
        {28, "BRAKES ARE INOPERABLE!", V::Malfunction, V::None, true, true, 1, -1, 0.0f, 2.0f},
        {29, "SPOILERS AND BRAKES ARE INOPERABLE!", V::Malfunction, V::None, true, true, 1, -1, 0.0f, 2.0f},
        {30, "ENGINE IS STARTING", V::None, V::None, false, true, 1, -1, 0.0f, 2.0f},
        {31, "ENGINE IS SHUTTING DOWN", V::None, V::None, false, true, 1, -1, 0.0f, 2.0f},
        {32, "ENGINE IS DEFECTIVE!", V::Malfunction, V::None, true, true, 1, -1, 0.0f, 2.0f},
        {38, "OUT OF FUEL!", V::None, V::None, true, true, 1, -1, 0.0f, 4.0f},
        {40, "FLAPS SPEED WARNING!\n(retract flaps or slow down)", V::None, V::None, false, false, 2, -1,
         0.0f, 3.0f},
        {41, "FLAPS SPEED WARNING!\n(slow down to deploy flaps)", V::None, V::None, false, true, 2, -1, 0.0f,
         3.0f},
        {42, "FLAPS ARE INOPERABLE!", V::Malfunction, V::None, true, true, 1, -1, 0.0f, 2.0f},
        {50, "AUTO-BRAKES OFF\n(due to throttle above 90%)", V::None, V::None, false, false, 2, -1, 0.0f,
         3.0f},
        {51, "CAN'T SET AUTO-BRAKES!\n(requires throttle below 90%)", V::None, V::None, false, true, 2, -1,
         0.0f, 3.0f},
        {60, "CAN'T USE WHILE ON THE GROUND!", V::None, V::None, false, false, 1, -1, 0.0f, 3.0f},
        {61, "CAN'T USE ON LANDING APPROACH!\n(toggle off this landing first)", V::None, V::None, false,
         false, 2, -1, 0.0f, 4.0f},
        {62, "CAN'T USE WHILE SET TO LAND!\n(toggle off this landing first)", V::None, V::None, false, false,
         2, -1, 0.0f, 4.0f},
        {63, "CAN'T FIND A VALID PATH!", V::None, V::None, false, false, 1, -1, 0.0f, 4.0f},
        {64, "NO PARKING SPOT FOUND!", V::None, V::None, false, false, 1, -1, 0.0f, 4.0f},
        {65, "PATH OBSTRUCTED!", V::None, V::None, false, false, 1, -1, 0.0f, 4.0f},
        {66, "TOO FAR OFF TAXIWAYS!\n(get closer to the yellow lines)", V::None, V::None, false, false, 2, -1,
         0.0f, 4.0f},
        {67, "NOT IN THE AIRPORT'S VALID\nPERIMETER!", V::None, V::None, false, false, 2, -1, 0.0f, 4.0f},
        {80, "CAN'T USE THRUST REVERSERS!\n(due to angle above 45 deg.)", V::None, V::None, false, true, 2,
         -1, 0.0f, 3.0f},
        {81, "SKYHOOK HIGH SPEED WARNING!\n(speed must be below 500 km/h)", V::None, V::None, false, false, 2,
         -1, 0.0f, 4.0f},
        {82, "SKYHOOK GEAR DOWN WARNING!\n(gear must be retracted)", V::None, V::None, false, false, 2, -1,
         0.0f, 4.0f},
        {83, "NOT ENOUGH SPACE TO STORE\nTHE PICKED UP ITEM!", V::None, V::None, false, false, 2, -1, 0.0f,
         4.0f},
        {84, "CAN'T STORE THE PICKED UP ITEM\nWHILE VEHICLES ARE INSIDE!", V::None, V::None, false, false, 2,
         -1, 0.0f, 4.0f},
        {88, "JATO IS SWITCHING ON/OFF", V::None, V::None, false, true, 1, -1, 0.0f, 3.0f},
        {89, "CAN'T USE JATO IN\nTHESE CONDITIONS!", V::None, V::None, false, true, 2, -1, 0.0f, 3.0f},
        {90, "CAN'T OPEN DOOR\nAT THIS SPEED!", V::None, V::None, false, true, 2, -1, 0.0f, 3.0f},
        {91, "CAN'T DEPLOY RAMP\nAT THIS SPEED!", V::None, V::None, false, true, 2, -1, 0.0f, 3.0f},
        {100, "!!   INCOMING MISSILE   !!", V::IncomingMissile, V::None, true, false, 1, -1, 0.0f, 4.0f},
        {104, "TURN AWAY! RESTRICTED AREA!\n(UNLOCK IT IN FREE-FLIGHT MENU)", V::None, V::None, true, false,
         2, 1, 2.8f, 3.0f},
        {120, "PICKED UP BY SKYHOOK!", V::None, V::None, false, false, 1, -1, 0.0f, 2.0f},
        {121, "SKYHOOK WIRE CUT!", V::None, V::None, false, false, 1, -1, 0.0f, 2.0f},
        {122, "DROPPED FROM SKYHOOK!", V::None, V::None, false, false, 1, -1, 0.0f, 2.0f},
        {170, "NO TRAILER IN RANGE!", V::None, V::None, false, true, 1, -1, 0.0f, 3.0f},
        {171, "NOT PROPERLY ALIGNED\nWITH THE COUPLING PIN!", V::None, V::None, false, true, 2, -1, 0.0f,
         3.0f},
        {172, "CAN'T LEAVE TRAILER HERE!\n(too close to the cargo door)", V::None, V::None, false, true, 2,
         -1, 0.0f, 3.0f},
        {178, "CAN'T USE REMOTE WHILE\nIN TRANSPORTED VEHICLE!", V::None, V::None, false, true, 2, -1, 0.0f,
         3.0f},
        {179, "CAN'T USE REMOTE\nWHILE FALLING!", V::None, V::None, false, true, 2, -1, 0.0f, 3.0f},
        {180, "CAN'T DRIVE VEHICLE\nDURING TRANSPORT!", V::None, V::None, false, true, 2, -1, 0.0f, 3.0f},
        {181, "CAN'T EXIT CARGO BAY!\n(open the cargo ramp first)", V::None, V::None, false, true, 2, -1,
         0.0f, 3.0f},
        {182, "CAN'T LEAVE VEHICLE HERE!\n(too close to the cargo door)", V::None, V::None, false, true, 2,
         -1, 0.0f, 3.0f},
        {183, "CAN'T LEAVE VEHICLE NOW!\n(slow down or stop)", V::None, V::None, false, true, 2, -1, 0.0f,
         3.0f},
        {184, "CAN'T TRANSFER CARGO!\n(must set cargo door to flat)", V::None, V::None, false, true, 2, -1,
         0.0f, 3.0f},
        {185, "NOT PROPERLY ALIGNED\nWITH THE CARGO BAY!", V::None, V::None, false, true, 2, -1, 0.0f, 3.0f},
        {186, "NOT ENOUGH CARGO SPACE!", V::None, V::None, false, true, 1, -1, 0.0f, 3.0f},
        {187, "NO OTHER CARGO BAY\nIN RANGE!", V::None, V::None, false, true, 2, -1, 0.0f, 3.0f},
        {188, "NO CARGO TO TRANSFER!", V::None, V::None, false, true, 1, -1, 0.0f, 3.0f},
        {190, "CAN'T USE DUE TO OTHER\nONGOING CARGO OPERATION!", V::None, V::None, false, true, 2, -1, 0.0f,
         3.0f},
        {191, "CAN'T DROP CARGO!\n(must be higher above ground)", V::None, V::None, false, true, 2, -1, 0.0f,
         3.0f},
        {192, "CAN'T DROP CARGO!\n(must set cargo door to flat)", V::None, V::None, false, true, 2, -1, 0.0f,
         3.0f},
        {193, "CAN'T DROP CARGO!\n(obstructed by non-droppable item)", V::None, V::None, false, true, 2, -1,
         0.0f, 3.0f},
        {196, "NO USABLE FUEL SUPPLIER NEARBY!", V::None, V::None, false, true, 1, -1, 0.0f, 3.0f},
        {197, "NOTHING TO REFUEL NEARBY!", V::None, V::None, false, true, 1, -1, 0.0f, 3.0f},
        {198, "NO NEED TO REFUEL!", V::None, V::None, false, true, 1, -1, 0.0f, 3.0f},
        {199, "NOT ENOUGH FUEL AVAILABLE!", V::None, V::None, false, true, 1, -1, 0.0f, 3.0f},
        {200, "CAN'T REFUEL ON THE\nGROUND WHILE MOVING!", V::None, V::None, false, true, 2, -1, 0.0f, 3.0f},
        {201, "CAN'T REFUEL IN THIS\nCONDITION!", V::None, V::None, false, true, 2, -1, 0.0f, 3.0f},
        {202, "CAN'T REFUEL, TOO CLOSE!\n(move the vehicle about 2 meters)", V::None, V::None, false, true, 2,
         -1, 0.0f, 4.0f},
        {203, "CAN'T REFUEL NOW!", V::None, V::None, false, true, 1, -1, 0.0f, 3.0f},
        {205, "CAN'T DEPLOY HOOK WHILE LANDED!", V::None, V::None, false, true, 1, -1, 0.0f, 3.0f},
        {206, "CAN'T DEPLOY HOOK!\n(cargo bay must be empty)", V::None, V::None, false, true, 2, -1, 0.0f,
         3.0f},
        {207, "HOOK TOO FAR FROM ANY ITEM!", V::None, V::None, false, true, 1, -1, 0.0f, 3.0f},
        {210, "CAN'T USE HOIST IN\nTHESE CONDITIONS!", V::None, V::None, false, true, 2, -1, 0.0f, 3.0f},
        {212, "CAN'T RELEASE DECOYS\nWHILE LANDED!", V::None, V::None, false, true, 2, -1, 0.0f, 3.0f},
        {220, "CHECKPOINT REACHED!", V::CheckpointCollected, V::None, false, false, 1, -1, 0.0f, 2.0f},
        {221, "CHECKPOINT MISSED!", V::CheckpointMissed, V::None, false, false, 1, -1, 0.0f, 2.0f},
        {230, " ", V::CheckpointCollected, V::None, false, false, 1, -1, 0.0f, 2.0f},
        {231, " ", V::CheckpointMissed, V::None, false, false, 1, -1, 0.0f, 2.0f},
    };
    int checked = 0;
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.number);
        display->LinkToWarningsSource(nullptr, true);
        StopVoices();
        size_t deniedBefore = OneShots(display->DeniedClip).size();
        Raise(W(c.number));
        auto shown = Shown();
        ASSERT_EQ(shown.size(), 1u);
        const auto* slot = Slots()[0];
        EXPECT_EQ(slot->Warning, W(c.number));
        EXPECT_EQ(slot->MessageLabel->text, c.message);
        EXPECT_FLOAT_EQ(slot->MessageLabel->alpha(), 1);
        EXPECT_EQ(slot->NumLines, c.lines);
        EXPECT_FLOAT_EQ(slot->Timer, c.displayTime);
        EXPECT_EQ(slot->FrameSprite->enabled(), c.frame);
        if (c.frame) {
            EXPECT_FLOAT_EQ(slot->FrameSprite->transform()->localScale().y, 24.0f * c.lines + 2);
        }
        EXPECT_EQ(OneShots(display->DeniedClip).size(), deniedBefore + (c.denied ? 1 : 0));
        for (int a = 0; a < 3; ++a)
            EXPECT_FLOAT_EQ(display->AlarmTimer(a), a == c.alarm ? c.alarmTime : -1.0f) << "alarm " << a;
        for (int v = 1; v < WarningsDisplay::VoiceCount; ++v) {
            bool expected = (V(v) == c.voice || V(v) == c.voice2) && VoiceSrc(V(v))->clip;
            EXPECT_EQ(VoiceSrc(V(v))->isPlaying(), expected) << "voice " << v;
        }
        ++checked;
    }
    EXPECT_EQ(checked, 88);
    // Numbers without a row show nothing.
    display->LinkToWarningsSource(nullptr, true);
    for (int n : {9, 13, 99, 232, 239, 255}) Raise(W(n));
    EXPECT_TRUE(Shown().empty());
}

}  // namespace
