// Signal lights at mission starts: items light up in low light only, the buffer comes with the first
// start that has item lights, and one airport at a time is lit behind the items' lights.
#include "tests/world/WorldFixture.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "world/Structure.h"
#include "world/WindTurbine.h"

namespace worldtest {
namespace {

// A mast with two bulbs stands in for the items that light up at a mission start, so the items'
// lights number two and an airport's lights begin at index 2. The bulbs differ on purpose: one
// leaves size and colour at their defaults, the other sets both.
class SignalLightsTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        GameObject* mast = world.Create("Mast", container->transform());
        // The mast stays inactive while its component is added and filled in, and is activated
        // once the bulbs are complete.
        mast->SetActive(false);
        mast->transform()->SetPosition(Vector3(500, 20, -300));
        mast->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
        structure = mast->AddComponent<Structure>();
        structure->BulbsDefaultSize = 6;
        Structure::BulbLight top;
        top.Location = Vector3(0, 80, 0);
        top.Size = 0;
        Structure::BulbLight side;
        side.Location = Vector3(0, 40, 5);
        side.Size = 2.5f;
        side.Color = Color(1, 0.5f, 0, 1);
        structure->Bulbs = {top, side};
        mast->SetActive(true);
        // The container sets up the items in this list at a mission start; an item that is not
        // listed would get no lights.
        container->ItemsInitOnMissionStart.emplace_back(structure);
    }
    // The mission start of a mission at that time of day, in clear weather.
    void StartMission(int timeOfDay) {
        // The order matters: the low-light state is set when a mission's weather is applied and
        // depends on the time of day, and the items look at that state when they are set up.
        env->ApplyTimeOfDayPreset(timeOfDay);
        env->ApplyWeatherPreset(kClear, true);
        container->InitItemsOnMissionStart(0);
    }
    // A light's place in world space: the system draws container-space positions in its own space.
    Vector3 WorldOf(const Particle& p) const { return signal->transform()->TransformPoint(p.position); }

    Structure* structure = nullptr;
};

TEST_F(SignalLightsTest, ADaylightStartMakesNoBufferALaterLowLightStartLightsTheNearestAirportASecondLater) {
    Begin();
    Airport* near = MakeAirport("Near", Vector3(2000, 0, 0));
    // The far airport has the longer runway and so more lights. That lets the test tell apart the
    // airport that sizes the buffer and the airport that is lit.
    MakeAirport("Far", Vector3(30000, 0, 0), 2000);
    StartMission(kDay);
    EXPECT_FALSE(env->LowLighting());
    EXPECT_FALSE(signal->isPlaying());
    EXPECT_EQ(signal->particleCount(), 0);
    // Three seconds are well past the delay after which an airport is lit in the night part below,
    // so no airport is merely late here.
    Seconds(3);
    EXPECT_FALSE(container->HasParticleBuffer()) << "no item lights in daylight, no buffer";
    EXPECT_EQ(container->LitAirport(), nullptr);

    StartMission(kNight);
    ASSERT_TRUE(env->LowLighting());
    EXPECT_TRUE(signal->isPlaying());
    // The airport's lights are written from this index on, behind the two bulbs.
    EXPECT_EQ(container->IdxFirstParticle(), 2);
    ASSERT_TRUE(container->HasParticleBuffer());
    // Room for the airport with the most lights, 1 tower + ceil(2000/30) + 2 ceil(2000/60) + 19 = 155, and
    // the items' two.
    EXPECT_EQ(container->ParticleBufferSize(), 155 + 2);
    // The two waits enclose the delay: nothing is lit after 0.9 s, and the airport is lit after
    // 1.1 s in total.
    Seconds(0.9f);
    EXPECT_EQ(container->LitAirport(), nullptr);
    EXPECT_EQ(signal->particleCount(), 2);
    Seconds(0.2f);
    EXPECT_EQ(container->LitAirport(), near);
    EXPECT_EQ(signal->particleCount(), 2 + near->GetTotalNumLights());
    // One tower light, then 34 centre and 2 * 17 edge divisions for 1000 m of runway, then the
    // fixed 19: 88 lights in all. The buffer above has room for 155 because it is sized for the
    // far airport.
    EXPECT_EQ(near->GetTotalNumLights(), 1 + 34 + 2 * 17 + 19);
    // The tower light follows the items' lights.
    EXPECT_EQ(WorldOf(Lights()[2]), Vector3(2100, 30, 0));
}

TEST_F(SignalLightsTest, TheLitAirportFollowsTheCameraAndTheItemsLightsStayInFront) {
    Begin();
    Airport* west = MakeAirport("West", Vector3(-6000, 0, 0));
    Airport* east = MakeAirport("East", Vector3(6000, 0, 0), 3000);
    camera->transform()->SetPosition(Vector3(-5000, 500, 0));
    StartMission(kNight);
    Seconds(1.1f);
    ASSERT_EQ(container->LitAirport(), west);
    std::vector<Particle> before = Lights();
    // The camera moves from 1000 m off the west airport to 1000 m off the east one, with no new
    // mission start in between; the switch has to come from the running update.
    camera->transform()->SetPosition(Vector3(5000, 500, 0));
    Seconds(2.1f);
    ASSERT_EQ(container->LitAirport(), east);
    std::vector<Particle> after = Lights();
    ASSERT_EQ(static_cast<int>(after.size()), 2 + east->GetTotalNumLights());
    // Changing airports rewrites the particles behind the items' lights, so the first two must
    // keep their positions.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(after[i].position, before[i].position) << "item light " << i;
    EXPECT_EQ(WorldOf(after[2]), Vector3(6100, 30, 0)) << "the east tower";
}

TEST_F(SignalLightsTest, WithoutAirportsTheItemLightsRemainAndABulbOfNoSizeTakesTheDefault) {
    Begin();
    // The container is moved before the start so that container space and world space differ. A
    // light stored in the wrong space would miss its mast by this offset.
    container->transform()->SetPosition(Vector3(-2000, -10, 700));  // a shifted world
    StartMission(kNight);
    Seconds(5);
    EXPECT_EQ(container->LitAirport(), nullptr);
    std::vector<Particle> lights = Lights();
    ASSERT_EQ(lights.size(), 2u);
    Transform* mast = structure->transform();
    EXPECT_EQ(WorldOf(lights[0]), mast->TransformPoint(Vector3(0, 80, 0)));
    EXPECT_EQ(lights[0].position, container->ConvertToWorldCont(mast->TransformPoint(Vector3(0, 80, 0))))
        << "kept in container space";
    EXPECT_FLOAT_EQ(lights[0].startSize, 6) << "size 0: the default size";
    // The first bulb sets no colour, so this is the default, opaque red.
    EXPECT_EQ(lights[0].startColor, Color32(255, 0, 0, 255));
    EXPECT_FLOAT_EQ(lights[1].startSize, 2.5f);
    EXPECT_EQ(lights[1].startColor, Color32(Color(1, 0.5f, 0, 1)));
    EXPECT_GT(lights[0].remainingLifetime, 999990) << "never expire during a flight";
    // Shifting the world carries the lights with it.
    container->transform()->SetPosition(container->Origin() + Vector3(1000, 0, -1000));
    EXPECT_EQ(WorldOf(Lights()[0]), mast->TransformPoint(Vector3(0, 80, 0)));
}

// A turbine on its tower with a rotor body free about its own Z axis.
class TurbineTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        GameObject* tower = world.Create("Turbine", container->transform());
        tower->SetActive(false);
        tower->transform()->SetPosition(Vector3(300, 50, 300));
        turbine = tower->AddComponent<WindTurbine>();
        GameObject* hub = world.Create("Rotor", tower->transform());
        hub->transform()->SetLocalPosition(Vector3(0, 135.4f, 15.7f));
        hub->AddComponent<BoxCollider>()->SetSize(Vector3(120, 4, 1));
        rotor = hub->AddComponent<Rigidbody>();
        // Without gravity, drag or freedom to move, the body can do nothing but rotate, and no
        // force slows it. The spin given at the mission start can therefore be measured seconds
        // later.
        rotor->useGravity = false;
        rotor->angularDrag = 0;
        rotor->mass = 30000;
        rotor->constraints = FreezePosition;
        turbine->Rotor = rotor;
        tower->SetActive(true);
        container->ItemsInitOnMissionStart.emplace_back(turbine);
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) world.Frame(0.02);
    }
    WindTurbine* turbine = nullptr;
    Rigidbody* rotor = nullptr;
};

TEST_F(TurbineTest, TurbinesFaceTheWindAndTurnFromTwoToFortyRpmWithItsStrength) {
    Begin();
    struct Case {
        const char* name;
        int weather;
        Vector3 facing;
        float radPerSecond;
    } cases[] = {
        {"calm", kClear, Vector3(0, 0, -1), 2 * 2 * Mathf::PI / 60},
        {"the strongest wind", kWindy, Vector3(-1, 0, 0), 4.18879f},
        {"a wind of strength 6 from the south", kStorm, Vector3(0, 0, 1),
         (2 + 38 * 6 / 9.0f) * 2 * Mathf::PI / 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env->ApplyTimeOfDayPreset(kDay);
        env->ApplyWeatherPreset(c.weather, true);
        // Facing and spin are set here from the weather just applied, so each case needs its own
        // mission start after its presets.
        container->InitItemsOnMissionStart(0);
        EXPECT_NEAR((turbine->transform()->forward() - c.facing).magnitude(), 0, 1e-4f) << "into the wind";
        Steps(100);  // two seconds: the physics keeps it turning, unclipped
        Vector3 w = rotor->angularVelocity();
        // The dot product gives the spin with its sign about the rotor's forward axis, and the
        // cross product below must vanish, or the rotor would wobble about another axis.
        EXPECT_NEAR(Vector3::Dot(w, rotor->transform()->forward()), c.radPerSecond, c.radPerSecond * 0.01f);
        EXPECT_NEAR(Vector3::Cross(w, rotor->transform()->forward()).magnitude(), 0, 1e-3f)
            << "about its own Z";
        // The tower has turned into the wind since the set-up, so the hub's place is computed anew
        // from its local offset instead of being compared with a fixed point.
        EXPECT_NEAR(
            (rotor->transform()->position() - turbine->transform()->TransformPoint(Vector3(0, 135.4f, 15.7f)))
                .magnitude(),
            0, 1e-3f)
            << "it stays on its hub";
        EXPECT_EQ(signal->particleCount(), 0) << "no lights in daylight";
    }
}

TEST_F(TurbineTest, InLowLightATurbineLightsItsRotorAndNacelle) {
    Begin();
    env->ApplyTimeOfDayPreset(kNight);
    env->ApplyWeatherPreset(kWindy, true);
    container->InitItemsOnMissionStart(0);
    // The rotor's light comes first, then the nacelle's. Both offsets go through the turbine's
    // transform after it has turned into the wind, and are then kept in container space like a
    // mast's bulbs.
    std::vector<Particle> lights = Lights();
    ASSERT_EQ(lights.size(), 2u);
    EXPECT_EQ(lights[0].position,
              container->ConvertToWorldCont(turbine->transform()->TransformPoint(turbine->PosLightRotor)));
    EXPECT_EQ(lights[1].position,
              container->ConvertToWorldCont(turbine->transform()->TransformPoint(turbine->PosLightNacelle)));
    EXPECT_FLOAT_EQ(lights[1].startSize, WindTurbine::SizeLights);
    EXPECT_EQ(lights[1].startColor, Color32(255, 0, 0, 255));
}

}  // namespace
}  // namespace worldtest
