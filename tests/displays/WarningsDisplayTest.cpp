/*
 * Tests the warnings display through what it shows and plays. The fixture builds a display with
 * three message slots, voice, alarm and click clips and a gear light, then raises kinds on it and
 * steps the world in frames of 0.02 s. A raised kind takes a slot, may start voices, an alarm or a
 * denied click, and then runs down on timers, so most checks follow a Run of a chosen length. The
 * fields must be filled before OneTimeInit, which builds the slots and sound sources from them.
 * The last tests reach the display by the routes the game uses: a body's receivers, the game
 * panel, a mission and the global registry.
 */
#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "displays/FollowCams.h"
#include "displays/MarkersDisplay.h"
#include "displays/WarningsDisplay.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/data/ObjectFile.h"
#include "flight/Controllable.h"
#include "foundation/CommonSFXManager.h"
#include "foundation/RealDTUpdate.h"
#include "foundation/Useful.h"
#include "gameui/PanelGame.h"
#include "missions/Mission.h"
#include "tests/support/UsefulSettingsGuard.h"

using namespace engine;

namespace {

using W = WarningsDisplay::WarnType;
using V = WarningsDisplay::Voice;

// A body's warning receiver as the editor sets it.
using Receiver = Useful::EventReceivers;

class WarningsTest : public ::testing::Test {
protected:
    static constexpr float kDt = 0.02f;

    void SetUp() override {
        Useful::SoundMasterVolume = 1;
        Useful::UnitsMeasureStandard = Useful::UnitsStandard::Metric;
        // Alarms fade on real time even while the game is paused, as a test below shows, and this
        // component belongs to that clock.
        world.Create("RealDT")->AddComponent<RealDTUpdate>();
        sfx = world.Create("SFX")->AddComponent<CommonSFXManager>();

        GameObject* go = world.Create("Warnings");
        display = go->AddComponent<WarningsDisplay>();
        // Three labels with three frames give three slots; the tests on stacking, fading out and
        // dropping depend on that number.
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
        // Every alarm and voice gets a volume other than 1, so a factor left out of a product
        // shows up in the volume checks.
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
        // Five clips for the eleven call-out kinds 240 to 250, so that six of them have nothing to
        // play.
        for (int i = 0; i < 5; ++i) display->Minimums.emplace_back(Clip("Min" + std::to_string(i), 0.8f));
        display->DeniedClip = Clip("Denied", 0.2f);
        display->DeniedVolume = 0.7f;
        display->DeniedPitch = 1.3f;
        display->CheckpointCollectedClip = Clip("Collected", 2.0f);
        display->CheckpointMissedClip = Clip("Missed", 2.0f);
        // Comes after all the fields above, because the slots and sources are made from them here.
        display->OneTimeInit();
        display->SetMasterWarningsVolume(1);
        Frame(kDt);
    }
    // The list holds pointers, so a clip keeps its address while more clips are added.
    AudioClip* Clip(const std::string& name, float length) {
        clips.push_back(std::make_unique<AudioClip>(name, length));
        return clips.back().get();
    }
    void Frame(float dt) { world.Frame(dt); }
    void Run(float seconds) {
        // The small slack absorbs rounding in the summed steps, so Run(0.5) makes 25 frames and
        // not a 26th that would push a timer past its edge.
        for (float t = 0; t < seconds - 1e-4f; t += kDt) Frame(kDt);
    }
    void Raise(W w) { display->OnDisplayWarning(w); }

    // The pointers lead into the display's own list, whose entries change places as messages come
    // and go, so they are fetched anew after each raise or run.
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
        // Starts at 1 because 0 is Voice::None, which has no source to stop.
        for (int v = 1; v < WarningsDisplay::VoiceCount; ++v)
            if (AudioSource* s = VoiceSrc(V(v))) s->Stop();
    }

    // First, so that it puts the settings back after the world (and its quitting flag) is gone.
    testsupport::UsefulSettingsGuard settings;
    World world;
    CommonSFXManager* sfx = nullptr;
    WarningsDisplay* display = nullptr;
    UISprite* lights = nullptr;
    std::vector<std::unique_ptr<AudioClip>> clips;
};

// One row of expectations. An alarm of -1 means none, and its time is then not looked at; where
// there is an alarm, its time is 0.2 s shorter than the message's, as in 1.8 for 2.0 or 3.8 for
// 4.0.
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

// Raises each kind alone on an emptied display and checks the result before any frame runs, so the
// timers still hold their full starting values.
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
        // Unlinking empties the slots and stops the alarms. Without it the fourth row would find
        // all three slots taken.
        display->LinkToWarningsSource(nullptr, true);
        StopVoices();
        // Counted before the raise, since no frame runs inside the loop and the clicks of earlier
        // rows are still there.
        size_t deniedBefore = OneShots(display->DeniedClip).size();
        Raise(W(c.number));
        auto shown = Shown();
        ASSERT_EQ(shown.size(), 1u);
        // The newest message sits in the first slot.
        const auto* slot = Slots()[0];
        EXPECT_EQ(slot->Warning, W(c.number));
        EXPECT_EQ(slot->MessageLabel->text, c.message);
        EXPECT_FLOAT_EQ(slot->MessageLabel->alpha(), 1);
        EXPECT_EQ(slot->NumLines, c.lines);
        EXPECT_FLOAT_EQ(slot->Timer, c.displayTime);
        EXPECT_EQ(slot->FrameSprite->enabled(), c.frame);
        if (c.frame) {
            // The frame is 24 high per line plus 2, so 26 for one line and 50 for two.
            EXPECT_FLOAT_EQ(slot->FrameSprite->transform()->localScale().y, 24.0f * c.lines + 2);
        }
        EXPECT_EQ(OneShots(display->DeniedClip).size(), deniedBefore + (c.denied ? 1 : 0));
        // The other alarms must rest at -1, so a row that starts a wrong or a second alarm fails
        // here.
        for (int a = 0; a < 3; ++a)
            EXPECT_FLOAT_EQ(display->AlarmTimer(a), a == c.alarm ? c.alarmTime : -1.0f) << "alarm " << a;
        for (int v = 1; v < WarningsDisplay::VoiceCount; ++v) {
            // A voice without a clip is expected to stay silent, which is the case for the sink
            // rate row. A voice still waiting out its start delay already counts as playing, so
            // both voices of a two-voice row are seen here.
            bool expected = (V(v) == c.voice || V(v) == c.voice2) && VoiceSrc(V(v))->clip;
            EXPECT_EQ(VoiceSrc(V(v))->isPlaying(), expected) << "voice " << v;
        }
        ++checked;
    }
    // The count has to change with the table: a row added or removed without touching it fails.
    EXPECT_EQ(checked, 88);
    // Numbers without a row show nothing.
    display->LinkToWarningsSource(nullptr, true);
    // Numbers from the gaps in the table and from beyond its end.
    for (int n : {9, 13, 99, 232, 239, 255}) Raise(W(n));
    EXPECT_TRUE(Shown().empty());
}

TEST_F(WarningsTest, MessagesStackOldestOnTopAndRiseIntoPlace) {
    Raise(W::Malfunction);  // 1 line
    const float yA = SlotOf(W::Malfunction)->MessageLabel->transform()->localPosition().y;
    // The first place is at 270 and a new message starts 200 below its place, so at 70.
    EXPECT_FLOAT_EQ(yA, 270 - 200);
    Frame(kDt);
    const float yAMoved = SlotOf(W::Malfunction)->MessageLabel->transform()->localPosition().y;
    // Each frame covers a fifth of the way that is left: from 70 towards 270 the first step is 40,
    // to 110.
    EXPECT_FLOAT_EQ(yAMoved, yA + (270 - yA) * 0.2f);
    Raise(W::GearSpeedExceeded);  // 2 lines, below the newest by its height
    // The new message is placed from where the newest one stands now, 110, and not from where it
    // is heading: 110 less one line of 24, a gap of 20 and the rise of 200 is -134.
    EXPECT_FLOAT_EQ(SlotOf(W::GearSpeedExceeded)->MessageLabel->transform()->localPosition().y,
                    yAMoved - 24 - 20 - 200);
    Raise(W::OutOfFuel);
    EXPECT_EQ(Shown(), (std::vector<W>{W::OutOfFuel, W::GearSpeedExceeded, W::Malfunction}));
    // After 50 frames of a fifth each, about 0.000014 of the way is left, well inside the
    // tolerance for these distances.
    Run(1.0f);
    // Looks the slot up on each call, and gives a value far off the screen when the kind is gone,
    // so that a check fails instead of reading a null slot.
    auto y = [&](W w) {
        const auto* slot = SlotOf(w);
        return slot ? slot->MessageLabel->transform()->localPosition().y : -1e9f;
    };
    EXPECT_NEAR(y(W::Malfunction), 270, 0.01f);
    EXPECT_NEAR(y(W::GearSpeedExceeded), 270 - 44, 0.01f);
    // The place under a message depends on that message's lines: 24 + 20 = 44 below the one-line
    // message, then 48 + 20 = 68 below the two-line one.
    EXPECT_NEAR(y(W::OutOfFuel), 270 - 44 - 68, 0.01f);
    // The frame follows its label.
    const auto* fuel = SlotOf(W::OutOfFuel);
    EXPECT_FLOAT_EQ(fuel->FrameSprite->transform()->localPosition().y, y(W::OutOfFuel));

    // The oldest goes first; the free slot gathers at the end and the others move up.
    Run(1.1f);
    // 2.12 s have passed: the malfunction message had 2 s, while the gear message has 3 and the
    // fuel message 4.
    EXPECT_EQ(Shown(), (std::vector<W>{W::OutOfFuel, W::GearSpeedExceeded}));
    EXPECT_EQ(Slots()[2]->Warning, W::None);
    EXPECT_EQ(Slots()[2]->MessageLabel->text, "");
    EXPECT_FALSE(Slots()[2]->FrameSprite->enabled());
    // Stops at about 2.7 s, while the gear message is still there to be measured in its new place.
    Run(0.6f);
    EXPECT_NEAR(y(W::GearSpeedExceeded), 270, 0.1f);
}

TEST_F(WarningsTest, TheInsideViewAndACustomOffsetMoveEveryMessage) {
    auto* cams = world.Create("Cams")->AddComponent<FollowCams>();
    auto* pivot = world.Create("Pivot")->AddComponent<CamPivot>();
    // The offset follows the category of the current camera pivot, and is read again at each call,
    // so changing the category below takes effect at once.
    cams->SetCamPivot(pivot, false);
    EXPECT_FLOAT_EQ(display->CrtYOffset(), 0);
    pivot->Categ = CamPivot::Category::Interior;
    EXPECT_FLOAT_EQ(display->CrtYOffset(), -270);
    Raise(W::Warning);
    // The interior offset moves the place from 270 to 0, and the rise still starts 200 below it.
    EXPECT_FLOAT_EQ(SlotOf(W::Warning)->MessageLabel->transform()->localPosition().y, 270 - 270 - 200);
    Run(1.0f);
    EXPECT_NEAR(SlotOf(W::Warning)->MessageLabel->transform()->localPosition().y, 0, 0.01f);
    display->CustomYOffset = 50;
    // A custom offset replaces the interior one and is not added to it: 50, not -220.
    EXPECT_FLOAT_EQ(display->CrtYOffset(), 50);
    // With no pivot and no custom offset, nothing moves the messages any more.
    cams->SetCamPivot(nullptr, false);
    display->CustomYOffset = 0;
    EXPECT_FLOAT_EQ(display->CrtYOffset(), 0);
}

TEST_F(WarningsTest, AKindRaisedEveryFrameIsRenewedSpeaksOncePerSecondAndKeepsItsAlarm) {
    AudioSource* voice = VoiceSrc(V::Warning);    // 0.3 s clip
    AudioSource* terrain = VoiceSrc(V::Terrain);  // 1.5 s clip, longer than the repeat time
    AudioSource* alarm = display->AlarmSource(0);
    int starts = 0, terrainStarts = 0;
    bool was = false, terrainWas = false;
    float lastTerrainTime = 0;
    // Both kinds are raised on each of 150 frames, as a flight system would do while its condition
    // lasts.
    for (int f = 0; f < 150; ++f) {  // 3 s
        Raise(W::Warning);
        Raise(W::Terrain);
        // Counts a start when the source goes from silent to playing. The 0.3 s clip ends well
        // before each repeat, so every repeat gives such a change.
        if (voice->isPlaying() && !was) ++starts;
        was = voice->isPlaying();
        if (terrain->isPlaying() && !terrainWas) {
            ++terrainStarts;
            lastTerrainTime = 0;
        }
        if (terrain->isPlaying()) {
            // A restart in mid-word would not show as a change from silent to playing, so the
            // playing position is checked for going backwards as well.
            EXPECT_GE(terrain->time(), lastTerrainTime) << "a playing voice was restarted at frame " << f;
            lastTerrainTime = terrain->time();
        }
        terrainWas = terrain->isPlaying();
        EXPECT_TRUE(alarm->isPlaying());
        EXPECT_FLOAT_EQ(alarm->volume, 0.8f);
        Frame(kDt);
    }
    EXPECT_EQ(starts, 3);         // at 0, 1 and 2 s
    EXPECT_EQ(terrainStarts, 2);  // at 0 and 2 s: at 1 s it still spoke
    // Warning is raised first on every frame, yet the order holds: the two newest messages are
    // renewed in place and do not swap.
    EXPECT_EQ(Shown(), (std::vector<W>{W::Terrain, W::Warning}));
    EXPECT_FLOAT_EQ(SlotOf(W::Warning)->MessageLabel->alpha(), 1);

    // Left alone: full for 1.5 s, fading over the last 0.5 s, gone after 2 s.
    Run(1.6f);
    ASSERT_NE(SlotOf(W::Warning), nullptr);
    // 1.62 s after the last raise 0.38 s are left of the 0.5 s fade, so about 0.76, within the
    // tolerance of 0.8.
    EXPECT_NEAR(SlotOf(W::Warning)->MessageLabel->alpha(), 0.8f, 0.05f);
    EXPECT_NEAR(SlotOf(W::Warning)->FrameSprite->alpha(), SlotOf(W::Warning)->MessageLabel->alpha(), 1e-6f);
    // Brings the time since the last raise to 2.04 s, past the 2 s of both messages but inside the
    // alarm's fade.
    Run(0.42f);
    EXPECT_EQ(SlotOf(W::Warning), nullptr);
    EXPECT_TRUE(Shown().empty());
    // The alarm went quiet 1.8 s after the last request and faded over another second.
    EXPECT_TRUE(alarm->isPlaying());
    EXPECT_LT(alarm->volume, 0.8f);
    // 2.84 s since the last raise, just past the alarm's 1.8 s and its 1 s fade.
    Run(0.8f);
    EXPECT_FALSE(alarm->isPlaying());
}

// Only the two newest messages are renewed. A kind raised again from the third place is sent off
// first, with its timer cut to the 0.5 s fade, and can then come back as the newest.
TEST_F(WarningsTest, AKindRaisedWhileThirdFadesOutAndThenReturnsAsNewest) {
    Raise(W::Malfunction);
    Raise(W::BankAngle);
    Raise(W::Warning);
    // Stopped by hand, so that a voice started by the next raise would be noticed.
    VoiceSrc(V::Malfunction)->Stop();
    Raise(W::Malfunction);  // third: its old copy fades, no voice
    EXPECT_FLOAT_EQ(SlotOf(W::Malfunction)->Timer, 0.5f);
    EXPECT_FALSE(VoiceSrc(V::Malfunction)->isPlaying());
    Frame(kDt);
    Raise(W::Malfunction);  // still fading: stays on its way out
    // A raise during the fade neither restarts nor shortens it: the timer has lost just the one
    // frame.
    EXPECT_FLOAT_EQ(SlotOf(W::Malfunction)->Timer, 0.5f - kDt);
    Run(0.5f);
    EXPECT_EQ(SlotOf(W::Malfunction), nullptr);
    Raise(W::Malfunction);
    EXPECT_EQ(Shown(), (std::vector<W>{W::Malfunction, W::Warning, W::BankAngle}));
    // It speaks although just over half a second has passed since it was first raised: the wait of
    // one second holds for a message on display, not for one that comes in anew.
    EXPECT_TRUE(VoiceSrc(V::Malfunction)->isPlaying());

    // The second newest is renewed like the newest.
    Run(0.5f);
    // Warning is now second, behind the malfunction message, and gets its full 2 s back.
    Raise(W::Warning);
    EXPECT_FLOAT_EQ(SlotOf(W::Warning)->Timer, 2);
}

// Three kinds fill the three slots. The text of a further kind is lost, and it does not push out
// the oldest message, but its sounds do not depend on a slot.
TEST_F(WarningsTest, WithEverySlotTakenANewWarningIsDroppedButItsClickAndAlarmPlay) {
    Raise(W::Malfunction);
    Raise(W::BankAngle);
    Raise(W::SinkRate);
    Raise(W::GearOnGround);   // denied click
    Raise(W::ExclusionZone);  // alarm 1
    EXPECT_EQ(Shown(), (std::vector<W>{W::SinkRate, W::BankAngle, W::Malfunction}));
    ASSERT_EQ(OneShots(display->DeniedClip).size(), 1u);
    AudioSource* click = OneShots(display->DeniedClip)[0];
    EXPECT_TRUE(click->isPlaying());
    EXPECT_FLOAT_EQ(click->volume, 0.7f);
    EXPECT_FLOAT_EQ(click->pitch, 1.3f);
    // The dropped kind still asks for its alarm with the full 2.8 s of its row.
    EXPECT_FLOAT_EQ(display->AlarmTimer(1), 2.8f);
    EXPECT_TRUE(display->AlarmSource(1)->isPlaying());
    // The click's object goes once the clip is over.
    Run(0.4f);
    EXPECT_TRUE(OneShots(display->DeniedClip).empty());
}

TEST_F(WarningsTest, TwoVoiceKindsSpeakOnTheirDelays) {
    Raise(W::TerrainPullUp);
    EXPECT_TRUE(VoiceSrc(V::Terrain)->isScheduled());
    EXPECT_TRUE(VoiceSrc(V::PullUp)->isScheduled());
    // Four frames, past the short delay that a first voice waits; the source is then really
    // speaking and no longer just scheduled.
    Run(0.08f);
    EXPECT_FALSE(VoiceSrc(V::Terrain)->isScheduled());
    EXPECT_TRUE(VoiceSrc(V::Terrain)->isPlaying());
    Run(0.9f);
    // 0.98 s after the raise the second voice still waits, and by 1.08 s it has begun, which pins
    // its delay to about a second.
    EXPECT_TRUE(VoiceSrc(V::PullUp)->isScheduled());
    Run(0.1f);
    EXPECT_FALSE(VoiceSrc(V::PullUp)->isScheduled());
    EXPECT_TRUE(VoiceSrc(V::PullUp)->isPlaying());

    // Clears the first kind's message and timers, so that what follows comes from the second kind
    // alone.
    display->LinkToWarningsSource(nullptr, true);
    StopVoices();
    Raise(W::SpeedCritical);
    EXPECT_EQ(SlotOf(W::SpeedCritical)->MessageLabel->text, "SPEED WARNING!\n(apply brakes)");
    EXPECT_EQ(SlotOf(W::SpeedCritical)->NumLines, 2);
    EXPECT_TRUE(SlotOf(W::SpeedCritical)->FrameSprite->enabled());
    EXPECT_TRUE(display->AlarmSource(0)->isPlaying());
    Run(0.44f);
    // The delay before the second voice belongs to the kind: here it still waits at 0.44 s and
    // speaks by 0.54 s, about half as long as for the terrain kind.
    EXPECT_TRUE(VoiceSrc(V::Warning)->isScheduled());
    Run(0.1f);
    EXPECT_FALSE(VoiceSrc(V::Warning)->isScheduled());
    EXPECT_TRUE(VoiceSrc(V::Warning)->isPlaying());
}

// Both kinds share alarm 0, so its pitch has to tell them apart. Stall changes it in mid-sound,
// while a plain warning leaves the stall pitch alone as long as the alarm sounds.
TEST_F(WarningsTest, StallTakesOverTheAlarmPitchAtOnceTheNormalPitchOnlyOnceItStopped) {
    AudioSource* alarm = display->AlarmSource(0);
    Raise(W::Warning);
    EXPECT_FLOAT_EQ(alarm->pitch, 1.0f);
    Frame(kDt);
    Raise(W::Stall);
    EXPECT_TRUE(alarm->isPlaying());
    EXPECT_FLOAT_EQ(alarm->pitch, 1.5f);
    Raise(W::Warning);
    EXPECT_FLOAT_EQ(alarm->pitch, 1.5f);
    // Longer than the alarm's 1.8 s plus its 1 s fade, so the source has stopped and the next
    // warning sets the pitch anew.
    Run(3.0f);
    EXPECT_FALSE(alarm->isPlaying());
    Raise(W::Warning);
    EXPECT_FLOAT_EQ(alarm->pitch, 1.0f);
    // The missile alarm has its own source at its own index.
    display->PlayMissileAlarm(2);
    EXPECT_FLOAT_EQ(display->AlarmTimer(2), 2);
    EXPECT_TRUE(display->AlarmSource(2)->isPlaying());
    EXPECT_FLOAT_EQ(display->AlarmSource(2)->volume, 0.5f);
}

// These kinds skip the start delay of the other voices and may repeat after 0.5 s instead of 1 s,
// cutting off a clip that is still playing. The clip lasts 2 s, so a restart shows as a jump back
// to 0.
TEST_F(WarningsTest, CheckpointAndOutcomeKindsPlayAtOnceAndRepeatSooner) {
    AudioSource* collected = VoiceSrc(V::CheckpointCollected);
    Raise(W::CheckpointReached);
    EXPECT_TRUE(collected->isPlaying());
    Frame(kDt);  // no 0.05 s wait
    EXPECT_FALSE(collected->isScheduled());
    Run(0.3f);
    // 0.32 s into the clip; the exact position is kept to prove that the next raise does not touch
    // it.
    const float t = collected->time();
    EXPECT_GT(t, 0.2f);
    Raise(W::CheckpointReached);  // within 0.5 s: no restart, but renewed
    EXPECT_FLOAT_EQ(collected->time(), t);
    EXPECT_FLOAT_EQ(SlotOf(W::CheckpointReached)->Timer, 2);
    Run(0.3f);
    // 0.62 s after the first start, so past the 0.5 s wait.
    Raise(W::CheckpointReached);  // restarts though still playing
    EXPECT_FLOAT_EQ(collected->time(), 0);

    Raise(W::Success);
    Raise(W::Failure);
    // The outcome kinds show a blank as their text, so they take a slot and a voice without
    // anything to read.
    EXPECT_EQ(SlotOf(W::Success)->MessageLabel->text, " ");
    EXPECT_EQ(SlotOf(W::Failure)->MessageLabel->text, " ");
    EXPECT_TRUE(VoiceSrc(V::CheckpointMissed)->isPlaying());
    EXPECT_FLOAT_EQ(VoiceSrc(V::CheckpointMissed)->volume, 1);
    // The two checkpoint sounds have volumes of their own, 0.5 and 1, and do not take the 0.9 of
    // VoicesVolume.
    EXPECT_FLOAT_EQ(collected->volume, 0.5f);
}

TEST_F(WarningsTest, CallOutsOnlySpeakAndOnlyWhileThereIsAClipForThem) {
    // Eleven kinds, of which the first five have a clip; the other six must pass without a message
    // or a sound.
    for (int n = 240; n <= 250; ++n) Raise(W(n));
    EXPECT_TRUE(Shown().empty());
    for (int i = 0; i < 5; ++i) {
        auto shots = OneShots(display->Minimums[i]);
        ASSERT_EQ(shots.size(), 1u) << i;
        EXPECT_FLOAT_EQ(shots[0]->volume, 0.9f);
        EXPECT_FLOAT_EQ(shots[0]->pitch, 1);
    }
    int total = 0;
    for (Transform* child : display->transform()->children())
        total += child->gameObject()->name() == "TempSFX";
    // Counts every temporary sound whatever its clip, so a click or an extra call-out would be
    // noticed too.
    EXPECT_EQ(total, 5);
    for (int a = 0; a < 3; ++a) EXPECT_FALSE(display->AlarmSource(a)->isPlaying());
}

TEST_F(WarningsTest, AMissingVoiceClipShowsTheMessageSilently) {
    LogCapture log;
    Raise(W::SinkRate);
    EXPECT_EQ(SlotOf(W::SinkRate)->MessageLabel->text, "SINK RATE!");
    EXPECT_FALSE(VoiceSrc(V::SinkRate)->isPlaying());
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    // None is reported in the log and takes no slot, so the message already shown stays as it is.
    Raise(W::None);
    EXPECT_TRUE(log.Contains("Warn NONE!"));
    EXPECT_EQ(Shown(), std::vector<W>{W::SinkRate});
}

// The limit is 500 km/h, or 269.98 kn and 310.69 mph. The expected 270 and 310 fit rounding to the
// nearest ten; cutting off the decimals would give 269, and rounding to the nearest unit 311.
TEST_F(WarningsTest, TheSkyhookSpeedLimitReadsInTheCurrentUnits) {
    const std::pair<Useful::UnitsStandard, const char*> cases[] = {
        {Useful::UnitsStandard::Metric, "500 km/h"},
        {Useful::UnitsStandard::Aviation, "270 kn"},
        {Useful::UnitsStandard::Imperial, "310 mph"},
    };
    for (auto [units, text] : cases) {
        Useful::UnitsMeasureStandard = units;
        EXPECT_EQ(display->MessageOf(W::SkyhookWarnTooFast),
                  std::string("SKYHOOK HIGH SPEED WARNING!\n(speed must be below ") + text + ")");
    }
}

TEST_F(WarningsTest, MasterVolumeZeroSilencesVoicesAndAlarmsButNotClicksOrCheckpoints) {
    // The warnings volume covers voices, alarms and call-outs. Denied clicks and checkpoint sounds
    // are outside it and keep their 0.7 and 0.5.
    display->SetMasterWarningsVolume(0);
    Raise(W::Warning);
    Raise(W::GearOnGround);
    Raise(W::CheckpointReached);
    Raise(W::Minimums10);
    EXPECT_FLOAT_EQ(VoiceSrc(V::Warning)->volume, 0);
    EXPECT_FLOAT_EQ(display->AlarmSource(0)->volume, 0);
    ASSERT_EQ(OneShots(display->DeniedClip).size(), 1u);
    EXPECT_FLOAT_EQ(OneShots(display->DeniedClip)[0]->volume, 0.7f);
    Run(0.5f);
    // Read again after 25 frames, since a playing alarm has its volume set as it runs and must not
    // come back up.
    EXPECT_FLOAT_EQ(display->AlarmSource(0)->volume, 0);
    // The call-out clip lasts 0.8 s, so after 0.5 s its temporary object still exists and can be
    // read.
    EXPECT_FLOAT_EQ(OneShots(display->Minimums[0])[0]->volume, 0);
    EXPECT_FLOAT_EQ(VoiceSrc(V::CheckpointCollected)->volume, 0.5f);
    EXPECT_TRUE(VoiceSrc(V::CheckpointCollected)->isPlaying());

    display->SetMasterWarningsVolume(0.5f);
    EXPECT_FLOAT_EQ(VoiceSrc(V::Warning)->volume, 0.45f);
    // Stall was not raised: a change of the warnings volume reaches the idle sources as well.
    EXPECT_FLOAT_EQ(VoiceSrc(V::Stall)->volume, 0.45f);
    // Alarm 1 has a volume of 0.6, halved.
    EXPECT_FLOAT_EQ(display->AlarmSource(1)->volume, 0.3f);
    EXPECT_FLOAT_EQ(VoiceSrc(V::CheckpointCollected)->volume, 0.5f);
}

// Two masters are at work. Voices and alarms take the warnings volume alone, clicks and checkpoint
// sounds the sound volume alone, and call-outs both, so the two are set to different values to
// tell them apart.
TEST_F(WarningsTest, VoicesAndAlarmsSoundAtTheWarningsVolumeWhateverTheSoundVolume) {
    display->SetMasterWarningsVolume(0.5f);
    Useful::ChangeSoundMasterVolume(0.8f);
    Raise(W::Warning);  // its voice and alarm 0
    EXPECT_FLOAT_EQ(VoiceSrc(V::Warning)->volume, 0.9f * 0.5f) << "VoicesVolume x warnings master";
    EXPECT_FLOAT_EQ(display->AlarmSource(0)->volume, 0.8f * 0.5f) << "AlarmsVolumes[0] x warnings master";
    Run(0.5f);
    EXPECT_TRUE(display->AlarmSource(0)->isPlaying());
    EXPECT_FLOAT_EQ(display->AlarmSource(0)->volume, 0.8f * 0.5f) << "and so frame after frame";
    // The sound effects follow their master: the denied click, the checkpoint sounds, the call-outs.
    Raise(W::GearOnGround);
    Raise(W::Minimums10);
    EXPECT_FLOAT_EQ(OneShots(display->DeniedClip).back()->volume, 0.7f * 0.8f);
    // A call-out is a voice played as a sound effect, so both masters count: 0.9 * 0.5 * 0.8 =
    // 0.36.
    EXPECT_FLOAT_EQ(OneShots(display->Minimums[0]).back()->volume, 0.9f * 0.5f * 0.8f);
    EXPECT_FLOAT_EQ(VoiceSrc(V::CheckpointCollected)->volume, 0.5f * 0.8f);

    // Muting the sound effects does not silence the alarms or the voices.
    Useful::ChangeSoundMasterVolume(0);
    Frame(kDt);
    EXPECT_TRUE(display->AlarmSource(0)->isPlaying());
    EXPECT_FLOAT_EQ(display->AlarmSource(0)->volume, 0.8f * 0.5f);
    // Silences the earlier voices, so that the stall voice is started with the sound volume
    // already at 0.
    StopVoices();
    Raise(W::Stall);
    Run(0.1f);
    EXPECT_FLOAT_EQ(VoiceSrc(V::Stall)->volume, 0.9f * 0.5f);

    // Silenced warnings stay silent when the sound volume moves.
    display->SetMasterWarningsVolume(0);
    Useful::ChangeSoundMasterVolume(1);
    EXPECT_FLOAT_EQ(VoiceSrc(V::Warning)->volume, 0);
    EXPECT_FLOAT_EQ(display->AlarmSource(0)->volume, 0);
    // The checkpoint sound does follow the sound volume, back to its own full volume.
    EXPECT_FLOAT_EQ(VoiceSrc(V::CheckpointMissed)->volume, 1);
    // Lets the running alarm end, so the stall below starts it afresh with the warnings volume at
    // 0 and the sound volume then moving under it.
    Run(3.0f);
    Raise(W::Stall);
    Useful::ChangeSoundMasterVolume(0.7f);
    Frame(kDt);
    EXPECT_TRUE(display->AlarmSource(0)->isPlaying());
    EXPECT_FLOAT_EQ(display->AlarmSource(0)->volume, 0);
}

TEST_F(WarningsTest, ItsSourcesAre2DRegistrationsThatGoWithTheDisplay) {
    GameObject* other = world.Create("Other");
    AudioClip* otherClip = Clip("Other", 1);
    // A sound of another owner, there to show that setting up again and destroying the display
    // remove the display's own registrations and no others.
    Useful::AddSoundEffect(other, otherClip, false, 1, 1, false, Useful::Not2DSound, Useful::Not3DSound, 1,
                           500);
    display->OneTimeInit();  // again: the first set is let go, not doubled
    // Three alarms, ten voices and the two checkpoint sounds, besides the other owner's.
    ASSERT_EQ(sfx->Registrations().size(), 16u);
    for (const auto& reg : sfx->Registrations()) {
        AudioSource* src = reg->Source.get();
        ASSERT_NE(src, nullptr);
        EXPECT_FLOAT_EQ(src->spatialBlend, 0);
        EXPECT_FALSE(src->isPlaying());
    }
    // The source's own volume, before any master is applied.
    EXPECT_FLOAT_EQ(Useful::GetSoundSourceVolumeSelf(VoiceSrc(V::Stall)), 0.9f);
    EXPECT_FLOAT_EQ(Useful::GetSoundSourceVolumeSelf(display->AlarmSource(2)), 0.5f);
    EXPECT_FLOAT_EQ(Useful::GetSoundSourceVolumeSelf(VoiceSrc(V::CheckpointCollected)), 0.5f);
    Raise(W::GearOnGround);
    ASSERT_EQ(OneShots(display->DeniedClip).size(), 1u);
    EXPECT_FLOAT_EQ(OneShots(display->DeniedClip)[0]->spatialBlend, 0);

    // Held as a reference, because the source may be gone by the time it is checked below.
    Ref<AudioSource> alarm = display->AlarmSource(0);
    world.Destroy(display);
    Frame(kDt);
    ASSERT_EQ(sfx->Registrations().size(), 1u);
    EXPECT_EQ(sfx->Registrations()[0]->Source->clip.get(), otherClip);
    // Either the source no longer exists or it is already marked for destruction; both mean it
    // went with the display.
    EXPECT_TRUE(!alarm || alarm->destroyPending());
}

TEST_F(WarningsTest, WhilePausedMessagesStandStillAndAlarmsFadeOnRealTime) {
    Time::SetTimeScale(0);
    // One frame at time scale 0 before the raises, so that the messages are raised while already
    // paused.
    Frame(kDt);
    Raise(W::Warning);
    Raise(W::GearSpeedExceeded);
    AudioSource* alarm = display->AlarmSource(0);
    // 2 s of real time: past the alarm's 1.8 s, so it is fading, while the timers that run on game
    // time have not moved.
    Run(2.0f);
    EXPECT_FLOAT_EQ(SlotOf(W::Warning)->Timer, 2);
    EXPECT_FLOAT_EQ(SlotOf(W::Warning)->MessageLabel->alpha(), 1);
    EXPECT_FLOAT_EQ(display->LandingGearTimer(), 2);
    EXPECT_TRUE(alarm->isPlaying());
    EXPECT_LT(alarm->volume, 0.8f);  // fading
    // 2.9 s in all, past the 2.8 s that hold and fade take together.
    Run(0.9f);
    EXPECT_FALSE(alarm->isPlaying());
    EXPECT_EQ(Shown().size(), 2u);
    // The time scale is global, so it is set back for the tests that follow.
    Time::SetTimeScale(1);
}

TEST_F(WarningsTest, TheGearLightsBlinkForTheBaseTimeAndStayLit) {
    Raise(W::GearSpeedExceeded);
    // The blink runs for 2 s, shorter than the 3 s for which this kind's message is shown.
    EXPECT_FLOAT_EQ(display->LandingGearTimer(), 2);
    std::vector<float> seen;
    for (int f = 0; f < 50; ++f) {  // 1 s: two blinks
        Frame(kDt);
        seen.push_back(lights->alpha());
    }
    int changes = 0;
    // Counts the frames on which the light differs from the one before; a blink is two such
    // changes, off and on.
    for (size_t i = 1; i < seen.size(); ++i) changes += seen[i] != seen[i - 1];
    EXPECT_EQ(changes, 4) << "off and on twice";
    // Brings the total to 2.1 s, just past the blink's 2 s, and the light must end up lit rather
    // than in the dark half of a blink.
    Run(1.1f);
    EXPECT_LT(display->LandingGearTimer(), 0);
    EXPECT_FLOAT_EQ(lights->alpha(), 1);
}

TEST_F(WarningsTest, UnlinkingEmptiesEverySlotAndStopsAlarmsAndTheBlink) {
    Raise(W::Warning);
    Raise(W::SystemsDamaged);
    Raise(W::GearSpeedExceeded);
    Run(0.3f);
    // Taken in the middle of a blink and compared after the unlink: the light must hold whatever
    // value it had, which shows that the blink no longer drives it.
    const float lit = lights->alpha();
    // A null source unlinks, and unlike a message running out it clears everything at once, with
    // no fade.
    display->LinkToWarningsSource(nullptr, true);
    EXPECT_TRUE(Shown().empty());
    for (const auto* s : Slots()) {
        EXPECT_EQ(s->MessageLabel->text, "");
        EXPECT_FLOAT_EQ(s->Timer, 0);
    }
    for (int a = 0; a < 3; ++a) {
        EXPECT_FLOAT_EQ(display->AlarmTimer(a), -1);
        EXPECT_FALSE(display->AlarmSource(a)->isPlaying());
    }
    EXPECT_FLOAT_EQ(display->LandingGearTimer(), -1);
    Run(0.3f);
    EXPECT_FLOAT_EQ(lights->alpha(), lit);
}

TEST_F(WarningsTest, ABodysReservedReceiverIsPointedAtTheDisplay) {
    GameObject* body = world.Create("Body");
    // An ordinary receiver and two reserved ones: the first reserved entry is claimed, while the
    // entry before it and the second reserved one keep their names.
    Receiver receivers[] = {{nullptr, "OnGear"},
                            {nullptr, "_Reserved_WarningsDisplay_"},
                            {nullptr, "_Reserved_WarningsDisplay_"}};
    display->LinkToWarningsSource(std::span<Receiver>(receivers), false);
    EXPECT_EQ(receivers[0].CallbackFunction, "OnGear");
    EXPECT_EQ(receivers[1].ReceiverObject.get(), display->gameObject());
    EXPECT_EQ(receivers[1].CallbackFunction, "OnDisplayWarning");
    EXPECT_EQ(receivers[2].CallbackFunction, "_Reserved_WarningsDisplay_");
    // What the body sends by name arrives as its kind.
    receivers[1].ReceiverObject->SendMessage(receivers[1].CallbackFunction, W::OutOfFuel);
    EXPECT_EQ(Shown(), std::vector<W>{W::OutOfFuel});
    (void)body;

    // And through the registry, by number; the panel's start-up initialises its display afresh.
    auto* panel = world.Create("Panel")->AddComponent<PanelGame>();
    panel->WarnDisplay = display;
    panel->OneTimeInit();
    Useful::UseWarningMessage(static_cast<int>(W::NoNeedToRefuel));
    // The fuel message sent above is no longer listed, because the panel's set-up started the
    // display over.
    EXPECT_EQ(Shown(), (std::vector<W>{W::NoNeedToRefuel}));
}

// A controllable whose warnings go where its own receivers say.
class WarnedSeat : public Controllable {
public:
    // The reserved name marks the entry that linking a mission looks for and rewrites.
    std::vector<EventReceivers> receivers{{nullptr, "_Reserved_WarningsDisplay_"}};
    void ExplicitInit() override { initialized = true; }
    ControlStatus State() const override { return ControlStatus::Active; }
    void SetState(ControlStatus) override {}
    // Hands out the seat's own list and not a copy, so the test can read in it what the linking
    // has written.
    std::vector<EventReceivers>* WarningEventReceivers() override { return &receivers; }
};
ENGINE_COMPONENT(WarnedSeat);

// The UI manager's start runs the game panel's one-time set-up, which registers the panel and sets up its
// warnings display; the panel's authored references name both displays.
TEST(GamePanelTest, TheUIManagersStartSetsUpThePanelAndItsWarningsDisplay) {
    testsupport::UsefulSettingsGuard settings;
    World world;
    LogCapture log;
    // The manager names the panel before the panel appears in the text, and the panel names its
    // displays in the same way, so references have to be resolved by path after all objects are
    // built. One label and one frame give a single slot.
    const char* text = R"({"objects": [
        {"name": "UI", "components": [{"type": "UIManager", "fields": {"GamePanel": "Panel"}}]},
        {"name": "Panel", "components": [{"type": "PanelGame",
            "fields": {"WarnDisplay": "Panel/Warnings", "MarkDisplay": "Panel/Markers"}}],
         "children": [
            {"name": "Warnings", "components": [{"type": "WarningsDisplay",
                "fields": {"MessageLabels": ["Panel/Warnings/Label"], "FrameSprites": ["Panel/Warnings/Frame"]}}],
             "children": [{"name": "Label", "components": [{"type": "UILabel"}]},
                          {"name": "Frame", "components": [{"type": "UISprite"}]}]},
            {"name": "Markers", "components": [{"type": "MarkersDisplay"}]}]}]})";
    ObjectFile file(world, "Panel.json", text, ObjectFile::Mode::Scene, 1);
    // The order matters: all objects are built first, then the paths between them are resolved,
    // and then the objects are made active.
    file.Build();
    file.Resolve();
    file.Activate();
    // On failure the first log entry is printed, as the error count alone does not say which field
    // went wrong.
    ASSERT_EQ(file.errorCount(), 0) << (log.entries().empty() ? "" : log.entries()[0].text);
    auto* panel = world.Find("Panel")->GetComponent<PanelGame>();
    auto* display = world.Find("Panel/Warnings")->GetComponent<WarningsDisplay>();
    ASSERT_EQ(panel->WarnDisplay.get(), display);
    ASSERT_EQ(panel->MarkDisplay.get(), world.Find("Panel/Markers")->GetComponent<MarkersDisplay>());
    EXPECT_TRUE(display->MsgInstances().empty()) << "nothing set up before the manager starts";
    // The manager's start runs in this first frame, and the panel's and the display's set-up with
    // it.
    world.Frame(0.02);
    EXPECT_EQ(Useful::UseGamePanel.get(), panel);
    EXPECT_EQ(Useful::UseWarnDisplay().get(), display);
    EXPECT_EQ(display->MsgInstances().size(), 1u) << "one slot per label";
    Useful::UseWarningMessage(static_cast<int>(W::Stall));
    // An empty list has no front, so the test stops here rather than read one.
    ASSERT_FALSE(display->MsgInstances().empty());
    EXPECT_EQ(display->MsgInstances().front().Warning, W::Stall);
}

TEST_F(WarningsTest, LinkingAMissionPointsEachControllablesWarningsAtTheDisplayUnlinkingClearsIt) {
    auto* panel = world.Create("Panel")->AddComponent<PanelGame>();
    panel->OneTimeInit();
    // Assigned after the panel's set-up, so that set-up does not initialise the fixture's display
    // a second time.
    panel->WarnDisplay = display;
    GameObject* mng = world.Create("Missions");
    auto* mission = mng->AddComponent<Mission>();
    auto* first = world.Create("First")->AddComponent<WarnedSeat>();
    auto* second = world.Create("Second")->AddComponent<WarnedSeat>();
    // The mission finds the seats through records that name their objects, so each seat gets one
    // before the panel is linked.
    for (WarnedSeat* seat : {first, second}) {
        Mission::MsObj record;
        record.GameObjReference = seat->gameObject();
        mission->MissionObjects.Add(std::move(record));
    }
    panel->LinkToMission(mission);
    for (WarnedSeat* seat : {first, second}) {
        SCOPED_TRACE(seat->gameObject()->name());
        // Both seats must point at the same display, so linking does not stop at the first
        // controllable.
        EXPECT_EQ(seat->receivers[0].ReceiverObject.get(), display->gameObject());
        EXPECT_EQ(seat->receivers[0].CallbackFunction, "OnDisplayWarning");
    }
    // Gives the unlink below a shown message to clear.
    Raise(W::SinkRate);
    ASSERT_EQ(Shown().size(), 1u);
    panel->LinkToMission(nullptr);
    EXPECT_TRUE(Shown().empty()) << "unlinked: every slot is reset";
}

TEST_F(WarningsTest, TheRegistryShortcutsNeedNoPanelAndReachAHiddenOne) {
    // With no panel registered the shortcuts have to give null or a default colour, and a warning
    // must end as a debug line.
    Useful::UseGamePanel = nullptr;
    EXPECT_EQ(Useful::UseWarnDisplay().get(), nullptr);
    EXPECT_EQ(Useful::UseMarkDisplay().get(), nullptr);
    EXPECT_EQ(Useful::UseColorBadStandard(), PanelGame::DefaultColorBad);
    {
        // The inner scope ends the capture before the panel part of the test begins.
        LogCapture log;
        Useful::UseWarningMessage(static_cast<int>(W::Stall));
        EXPECT_TRUE(log.Contains(LogLevel::Debug, "No warnings display"));
    }
    // A hidden panel still shows what it is told: the call is direct, not a message to active objects.
    auto* panel = world.Create("Panel")->AddComponent<PanelGame>();
    // The set-up registers the panel, which is how the warning below finds the display again.
    panel->OneTimeInit();
    panel->WarnDisplay = display;
    display->gameObject()->SetActive(false);
    Useful::UseWarningMessage(static_cast<int>(W::Stall));
    EXPECT_EQ(Shown(), std::vector<W>{W::Stall});
}

}  // namespace
