// The aircraft-only screens module: the panel's screen row and the in-person button follow the aircraft
// it is linked to, and a damage that carries a warning brings the damage screen forward for a while.
#include <gtest/gtest.h>

#include "displays/Cockpit.h"
#include "displays/HUDScreensDisplay.h"
#include "displays/ScreenDMG.h"
#include "flight/AircraftPhysics.h"
#include "flight/Damageable.h"
#include "gameui/ModuleAircraftScreensUI.h"
#include "tests/gameui/PanelFixture.h"

namespace gameuitest {
namespace {

TEST(AircraftScreensModule, TheRowAndTheInPersonButtonFollowTheAircraftOnly) {
    for (bool walker : {false, true}) {
        SCOPED_TRACE(walker ? "a walking person in the mission" : "no walking person");
        PanelScene s;
        s.AddBody("Pilot", PhysTypeSystem::Vehicle);
        if (walker) s.AddBody("Walker", PhysTypeSystem::Person);
        auto* module = s.AddModule<ModuleAircraftScreensUI>("Screens");
        GameObject* rowObject = s.world.Create("Row");
        auto* row = rowObject->AddComponent<HUDScreensDisplay>();
        row->Pivot = rowObject->transform();
        row->AircraftScreensPrefabsNames = {"Templates/Screens/PLAN"};
        row->VehicleScreensPrefabsNames = {"Templates/Screens/PLAN"};
        module->ScreensDisplay = row;
        GameObject* inPerson = s.world.Create("InPerson");
        module->InPersonButton = inPerson;
        GameObject* plane = s.world.Create("Aircraft");
        plane->SetActive(false);
        auto* aircraft = plane->AddComponent<AircraftPhysics>();
        auto* dmg = plane->AddComponent<Damageable>();
        s.world.Create("Cockpit", plane->transform())->AddComponent<Cockpit>()->UIScreenDMGPrefabName =
            "Templates/Screens/DMG";
        s.Start();
        for (const auto& screen : row->Screens) EXPECT_FALSE(screen) << "a vehicle is not for this module";

        module->LinkTo(aircraft, false);
        ASSERT_EQ(row->NumScreens(), 2) << "its named screen and the damage screen";
        EXPECT_EQ(inPerson->activeSelf(), walker);

        Damageable::DamageData hit(Damageable::DamageType::LeftWing, 0.5f, Damageable::DamageMsgParam::None,
                                   Damageable::DamageMsgParam::None, dmg);
        hit.WarnType = 11;
        module->OnViewDamageEffect(hit);
        EXPECT_EQ(row->CrtScreenIdx(), 1);
        s.Frames(160);  // 3.2 s
        EXPECT_EQ(row->CrtScreenIdx(), 0) << "the earlier screen is back";

        module->LinkTo(nullptr, false);
        for (const auto& screen : row->Screens) EXPECT_FALSE(screen) << "unlinking destroys the screens";
    }
}

}  // namespace
}  // namespace gameuitest
