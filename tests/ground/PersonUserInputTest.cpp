// The walking person's input under canopy: the parachute button opens it only while the person is free,
// the joysticks steer the glide, and landing on the test ground gives the person back to walking; a seat
// taken under canopy folds it away.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "flight/Parachute.h"
#include "foundation/Useful.h"
#include "ground/PersonPhysics.h"
#include "ground/PersonUserInput.h"
#include "tests/support/FlightTestRig.h"
#include "tests/support/UsefulSettingsGuard.h"

namespace {

using namespace engine;

// Drops a person from a height into a stepped world and checks what the parachute button, the
// sticks and a seat do to the canopy. One test follows the descent from free fall through the
// glide to walking on loaded ground; the other breaks it off in the air by seating the person.
// Both use the same rig and let it fall for 100 frames before the button is pressed.
constexpr float kDt = 0.02f;

// Holds plain pointers and frees nothing; the objects are created in the World passed in, so a rig
// must not be used after that world is gone.
struct Jumper {
    GameObject* root = nullptr;
    Rigidbody* rb = nullptr;
    Parachute* chute = nullptr;
    PersonUserInput* user = nullptr;

    Jumper(World& world, const Vector3& at) {
        root = world.Create("Person");
        // Inactive until the body, the chute and its container are in place, so the person is
        // switched on complete.
        root->SetActive(false);
        root->transform()->SetPosition(at);
        rb = root->AddComponent<Rigidbody>();
        rb->mass = 90;
        // The landing check compares the constraints with exactly this value, so the two must
        // change together.
        rb->constraints = FreezeRotation;
        root->AddComponent<BoxCollider>()->SetSize({0.5f, 1.8f, 0.5f});
        root->AddComponent<PersonPhysics>();
        GameObject* canopy = world.Create("Canopy", root->transform());
        canopy->transform()->SetLocalPosition({0, 4, 0});
        canopy->SetActive(false);
        chute = root->AddComponent<Parachute>();
        chute->ParaContainer = canopy;
        chute->HeightApplyForce = 1;
        user = root->AddComponent<PersonUserInput>();
        root->SetActive(true);
        user->SetState(ControlStatus::Active);
    }
};

void Steps(World& world, int n) {
    for (int i = 0; i < n; ++i) world.Frame(kDt);
}

TEST(PersonUserInputTest, UnderCanopyThePlayerSteersTheGlideAndLandingGivesBackWalking) {
    testsupport::UsefulSettingsGuard settings;
    World world;
    ASSERT_TRUE(flighttest::LoadTestGround(world));
    Jumper j(world, {-300, 600, 300});
    ASSERT_EQ(j.user->Parachute.get(), j.chute) << "found on its own object";
    Steps(world, 100);  // two seconds of free fall
    j.user->ReceiveParachuteInput();
    ASSERT_TRUE(j.user->InParachuteMode());
    j.user->ReceiveParachuteInput();  // a second press changes nothing
    EXPECT_TRUE(j.user->InParachuteMode());
    Steps(world, 500);
    ASSERT_EQ(j.chute->CrtState(), Parachute::State::Gliding);
    const Vector3 v = j.rb->velocity();
    EXPECT_LT(Vector3(v.x, 0, v.z).magnitude(), 0.5f) << "hands off: straight down";
    EXPECT_GT(v.y, -16) << "braked far below free fall";

    // Stick forward and turning: it glides ahead and turns.
    j.user->ReceiveMoveInput({0, 1});
    j.user->ReceiveRotateInput({1, 0});
    Steps(world, 200);
    const Vector3 w = j.rb->velocity();
    EXPECT_GT(Vector3(w.x, 0, w.z).magnitude(), 2);
    EXPECT_GT(j.rb->angularVelocity().y, 0.5f);
    // Each stick was set once before 200 frames ran, so the test counts on input being held until
    // these zeros replace it.
    j.user->ReceiveMoveInput({0, 0});
    j.user->ReceiveRotateInput({0, 0});

    int steps = 0;
    // Bounded at 20000 frames, or 400 s, so a person who does not land fails the checks below
    // instead of hanging the run.
    while (j.user->InParachuteMode() && steps < 20000) {
        Steps(world, 1);
        ++steps;
    }
    EXPECT_FALSE(j.user->InParachuteMode()) << "walking again";
    EXPECT_LT(j.root->transform()->position().y, 3);
    EXPECT_EQ(j.chute->CrtState(), Parachute::State::Idle);
    EXPECT_EQ(j.rb->constraints, static_cast<int>(FreezeRotation)) << "upright again";
}

TEST(PersonUserInputTest, ASeatTakenUnderCanopyFoldsItAndASeatedPersonCannotOpenIt) {
    testsupport::UsefulSettingsGuard settings;
    World world;
    world.MakeCurrent();
    Jumper j(world, {0, 500, 0});
    GameObject* bench = world.Create("Bench");
    Steps(world, 100);
    j.user->ReceiveParachuteInput();
    Steps(world, 50);
    ASSERT_NE(j.chute->CrtState(), Parachute::State::Idle);
    j.user->SitIn(bench->transform());
    EXPECT_FALSE(j.user->InParachuteMode());
    EXPECT_EQ(j.chute->CrtState(), Parachute::State::Idle);
    j.user->ReceiveParachuteInput();
    EXPECT_FALSE(j.user->InParachuteMode()) << "not from a seat";
    // The second call runs only if the first returned true, so this fails only when both report
    // standing up; the next line checks that the seat is really left.
    EXPECT_FALSE(j.user->LeaveSeat(false) && j.user->LeaveSeat(true)) << "stood up once";
    EXPECT_EQ(j.user->Seat(), nullptr);
}

}  // namespace
