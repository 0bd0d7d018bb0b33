// Remote control from the common module: the roller of the mission's aircraft with what each row says,
// the drag that steps it, taking over another aircraft (the one left behind goes to its AI) and the
// damage that ends it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/AircraftAIInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "flight/AircraftPhysics.h"
#include "flight/Damageable.h"
#include "flight/Parachute.h"
#include "gameui/ButtonGeneric.h"
#include "gameui/ModuleCommonUI.h"
#include "ground/PersonUserInput.h"
#include "ground/ProxyColliders.h"
#include "tests/gameui/PanelFixture.h"
#include "tests/gameui/WarningsProbe.h"

namespace gameuitest {
namespace {

using Colour = ModuleCommonUI::RowColour;

// A body whose fall speed, and the carrier's proxy it stands on, the test sets.
class FallingBody : public BareBody {
public:
    Vector3 velocity;
    ProxyColliders* proxy = nullptr;
    Vector3 Velocity() const override { return velocity; }
    ProxyColliders* IsOnProxyCollider() const override { return proxy; }
};

TEST(RemoteControlTest, EachRowSaysWhatTheAircraftIsToThePlayer) {
    World world;
    auto body = [&](const char* name, PhysTypeSystem type) {
        GameObject* go = world.Create(name);
        go->SetActive(false);
        auto* b = go->AddComponent<BareBody>();
        b->Type = type;
        return b;
    };
    BareBody* flown = body("flown", PhysTypeSystem::Aircraft);
    BareBody* direct = body("direct", PhysTypeSystem::Aircraft);
    BareBody* wreck = body("wreck", PhysTypeSystem::Aircraft);
    wreck->IsMostlyDestroyed = true;
    BareBody* truck = body("truck", PhysTypeSystem::Vehicle);
    GameObject* planes = world.Create("planes");
    planes->SetActive(false);  // the flight models stay unstarted: only their grounded flags are read
    auto* parked = world.Create("parked", planes->transform())->AddComponent<AircraftPhysics>();
    parked->IsGrounded = true;
    auto* flying = world.Create("flying", planes->transform())->AddComponent<AircraftPhysics>();

    struct Case {
        const char* name;
        const PhysSystem* entry;
        const PhysSystem* crt;
        const PhysSystem* direct;
        std::string info;
        Colour colour;
        bool selectable;
    };
    const Case cases[] = {
        {"flown, no remote", flown, flown, nullptr, "Pilot", Colour::Selected, false},
        {"flown remotely", flown, flown, direct, "Remote", Colour::Selected, false},
        {"the direct body while flown", direct, direct, direct, "Pilot", Colour::Selected, false},
        {"mostly destroyed", wreck, flown, nullptr, "Destroyed", Colour::Bad, false},
        {"the direct body, left behind", direct, flown, direct, "Pilot", Colour::Warning, true},
        {"a ground vehicle", truck, flown, nullptr, "Vehicle", Colour::Normal, true},
        {"an aircraft on the ground", parked, flown, nullptr, "On Ground", Colour::Normal, true},
        {"an aircraft in flight", flying, flown, nullptr, "In Flight", Colour::Normal, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto row = ModuleCommonUI::DescribeRemoteEntry(*c.entry, c.crt, c.direct);
        EXPECT_EQ(row.Info, c.info);
        EXPECT_EQ(row.Colour, c.colour);
        EXPECT_EQ(row.Selectable, c.selectable);
    }
}

// A free flight with the given aircraft, the common module with its roller rows and take-over button,
// and a warnings display.
class RemoteScene : public PanelScene {
public:
    explicit RemoteScene(int aircraft, int incrementSize = ModuleCommonUI::DefaultRemoteRollerIncrementSize)
        : PanelScene(Mission::TypeGameplay::FreeFlight) {
        Useful::UseUIScreenHeight = 720;
        for (int i = 0; i < aircraft; ++i) {
            TestSeat* seat = AddBody("Plane" + std::to_string(i));
            auto* body = seat->GetPhysSystem();
            body->InfoPrefabName = "Plane" + std::to_string(i);
            ais.push_back(body->gameObject()->AddComponent<AircraftAIInput>());
            seats.push_back(seat);
        }
        common = AddModule<ModuleCommonUI>("Common");
        for (int row = 0; row < ModuleCommonUI::RemoteRollerRows; ++row) {
            common->ToChooseForRemoteNameLabel.emplace_back(
                world.Create("Name", common->transform())->AddComponent<UILabel>());
            common->ToChooseForRemoteInfoLabel.emplace_back(
                world.Create("Info", common->transform())->AddComponent<UILabel>());
        }
        GameObject* bttn = world.Create("TakeOver", common->transform());
        bttn->AddComponent<BoxCollider>();  // its hit area
        button = bttn->AddComponent<UIButton>();
        common->ControlByRemoteBttn = bttn->AddComponent<ButtonGeneric>();
        common->RemoteRollerIncrementSize = incrementSize;
        warnings = AddWarningsProbe(world, *panel);
    }
    ~RemoteScene() { Useful::UseUIScreenHeight = 0; }

    std::string Info(int row) const { return common->ToChooseForRemoteInfoLabel[row]->text; }
    std::string Name(int row) const { return common->ToChooseForRemoteNameLabel[row]->text; }
    void Drag(float uiUnits, VoSimpleDrag::DragFlag flag = VoSimpleDrag::DragFlag::Normal) {
        common->OnChooseToControlByRemote({0, 0, 0, uiUnits / 720, flag});
    }
    bool Warned(WarningsDisplay::WarnType type) const { return gameuitest::Warned(*warnings, type); }

    std::vector<TestSeat*> seats;
    std::vector<AircraftAIInput*> ais;
    ModuleCommonUI* common = nullptr;
    UIButton* button = nullptr;
    WarningsDisplay* warnings = nullptr;
};

TEST(RemoteControlTest, ASingleAircraftShowsItselfInTheMiddleAndCannotBeTaken) {
    RemoteScene s(1);
    s.Start();
    s.common->RefreshRemoteList();
    EXPECT_EQ(s.Name(0), "");
    EXPECT_EQ(s.Name(1), "Plane0");
    EXPECT_EQ(s.Info(1), "Pilot");
    EXPECT_EQ(s.common->ToChooseForRemoteInfoLabel[1]->color.a, ModuleCommonUI::RemoteInfoAlpha);
    EXPECT_EQ(s.Name(2), "");
    EXPECT_FALSE(s.button->isEnabled());
}

TEST(RemoteControlTest, TheRollerStepsOneRowPerIncrementAndKeepsTheRest) {
    for (int increment : {15, 0}) {
        SCOPED_TRACE(increment == 0 ? "a zero step falls back to 15" : "authored 15");
        RemoteScene s(3, increment);
        s.Start();
        ASSERT_EQ(s.common->RemoteRollerIncrementSize, 15);
        s.Drag(-14);
        EXPECT_EQ(s.common->ChosenForRemote(), 0) << "14 units move nothing";
        EXPECT_FLOAT_EQ(s.common->RollerDyPile(), -14);
        s.Drag(-2);
        EXPECT_EQ(s.common->ChosenForRemote(), 1) << "dragging up brings the next aircraft";
        EXPECT_NEAR(s.common->RollerDyPile(), -1, 1e-4f);
        EXPECT_EQ(s.Name(1), "Plane1");
        EXPECT_EQ(s.Info(1), "In Flight");
        EXPECT_TRUE(s.button->isEnabled());
        s.Drag(0, VoSimpleDrag::DragFlag::Ended);
        EXPECT_FLOAT_EQ(s.common->RollerDyPile(), 0);
        s.Drag(16);
        EXPECT_EQ(s.common->ChosenForRemote(), 0) << "and down the previous one";
        EXPECT_NEAR(s.common->RollerDyPile(), 1, 1e-4f);
        s.Drag(0, VoSimpleDrag::DragFlag::Ended);
        s.Drag(16);
        EXPECT_EQ(s.common->ChosenForRemote(), 0) << "nothing before the first";
        EXPECT_FLOAT_EQ(s.common->RollerDyPile(), 0);
    }
}

TEST(RemoteControlTest, TakingAnotherAircraftLeavesTheFirstToItsAIAndFullDamageBringsThePlayerBack) {
    RemoteScene s(2);
    Damageable* damage = s.seats[1]->gameObject()->AddComponent<Damageable>();
    s.Start();
    s.Drag(-16);
    s.common->OnTakeControlByRemote();
    s.Frames(2);
    EXPECT_TRUE(s.common->IsRemoteInUse());
    EXPECT_EQ(s.common->GetDirectCtrlPhys(), s.seats[0]->GetPhysSystem());
    EXPECT_EQ(s.mission->CrtControllable(), s.seats[1]);
    EXPECT_EQ(s.seats[0]->State(), ControlStatus::ExternalInput) << "the first flies on under its AI";
    EXPECT_TRUE(s.ais[0]->AutoPilotMode);
    EXPECT_FALSE(s.ais[0]->CanAutoReturn);
    s.common->RefreshRemoteList();
    EXPECT_EQ(s.Info(1), "Remote");
    EXPECT_EQ(s.Info(0), "Pilot") << "the body left behind";

    s.common->OnViewDamageEffect({Damageable::DamageType::Partial, 0.5f, Damageable::DamageMsgParam::None,
                                  Damageable::DamageMsgParam::None, nullptr, damage});
    s.Frames(2);
    EXPECT_TRUE(s.common->IsRemoteInUse()) << "a partial damage goes on";
    s.common->OnViewDamageEffect({Damageable::DamageType::Full, 0, Damageable::DamageMsgParam::None,
                                  Damageable::DamageMsgParam::None, nullptr, damage});
    s.Frames(2);
    EXPECT_FALSE(s.common->IsRemoteInUse());
    EXPECT_EQ(s.mission->CrtControllable(), s.seats[0]);
    EXPECT_TRUE(s.ais[0]->CanAutoReturn) << "returning arms the way home";
}

TEST(RemoteControlTest, TheExitButtonWithoutARemoteAircraftChangesNothing) {
    RemoteScene s(2);
    s.Start();
    s.common->OnExitRemote(s.common->gameObject());
    s.Frames(2);
    EXPECT_FALSE(s.common->IsRemoteInUse());
    EXPECT_EQ(s.common->GetDirectCtrlPhys(), s.seats[0]->GetPhysSystem());
    EXPECT_EQ(s.mission->CrtControllable(), s.seats[0]);
}

TEST(RemoteControlTest, AFallingPersonOrAVehicleCarriedAsCargoCannotTakeOver) {
    struct Case {
        const char* name;
        PhysTypeSystem type;
        float fallSpeed;
        bool onProxy;
        WarningsDisplay::WarnType warning;
        bool refused;
    };
    using W = WarningsDisplay::WarnType;
    const Case cases[] = {
        {"a person falling at 2 m/s", PhysTypeSystem::Person, -2, false, W::CantUseRemoteFalling, true},
        {"a person sinking at 0.5 m/s", PhysTypeSystem::Person, -0.5f, false, W::CantUseRemoteFalling, false},
        {"a person falling with the carrier", PhysTypeSystem::Person, -2, true, W::CantUseRemoteFalling,
         false},
        {"a vehicle carried as cargo", PhysTypeSystem::Vehicle, 0, true, W::CantUseRemoteVehInCargo, true},
        {"a vehicle on the ground", PhysTypeSystem::Vehicle, 0, false, W::CantUseRemoteVehInCargo, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RemoteScene s(1);
        GameObject* go = s.world.Create("Walker");
        go->SetActive(false);
        auto* walker = go->AddComponent<FallingBody>();
        walker->Type = c.type;
        walker->velocity = {0, c.fallSpeed, 0};
        if (c.onProxy) walker->proxy = s.world.Create("Carrier")->AddComponent<ProxyColliders>();
        auto* seat = go->AddComponent<TestSeat>();
        seat->SetPhysSystem(walker);
        go->SetActive(true);
        s.mission->AddControllable(seat, 0);
        s.Start();
        ASSERT_EQ(s.common->CrtPhysSystem(), walker);
        s.common->OnTakeControlByRemote();
        EXPECT_EQ(s.Warned(c.warning), c.refused);
        EXPECT_EQ(s.common->IsRemoteInUse(), !c.refused);
    }
}

}  // namespace
}  // namespace gameuitest

namespace gameuitest {
namespace {

TEST(RemoteControlTest, APersonUnderCanopyCannotTakeOverAndASeatedOneStandsUpFirst) {
    for (bool underCanopy : {true, false}) {
        SCOPED_TRACE(underCanopy ? "under canopy" : "seated");
        RemoteScene s(1);
        GameObject* go = s.world.Create("Walker");
        go->SetActive(false);
        auto* walker = go->AddComponent<FallingBody>();
        walker->Type = PhysTypeSystem::Person;
        auto* seat = go->AddComponent<TestSeat>();
        seat->SetPhysSystem(walker);
        go->AddComponent<Rigidbody>()->useGravity = false;
        GameObject* canopy = s.world.Create("Canopy", go->transform());
        canopy->SetActive(false);
        auto* chute = go->AddComponent<Parachute>();
        chute->ParaContainer = canopy;
        auto* person = go->AddComponent<PersonUserInput>();
        go->SetActive(true);
        s.mission->AddControllable(seat, 0);
        s.Start();
        GameObject* bench = s.world.Create("Bench");
        if (underCanopy)
            person->ReceiveParachuteInput();  // hanging still: it stays in parachute mode for now
        else
            person->SitIn(bench->transform());
        ASSERT_EQ(person->InParachuteMode(), underCanopy);
        s.common->OnTakeControlByRemote();
        EXPECT_EQ(s.Warned(WarningsDisplay::WarnType::CantUseRemoteFalling), underCanopy);
        EXPECT_EQ(s.common->IsRemoteInUse(), !underCanopy);
        EXPECT_EQ(person->Seat(), nullptr) << "stood up for the take-over, or never seated";
    }
}

}  // namespace
}  // namespace gameuitest
