// A vehicle's materials darkened inside occluders: the levels in the trigger's name, overlapping
// occluders, the depth along the box with private and shared copies, own holds, carried cargo, the
// livery, colour and interior swaps and a wreck part taking over a renderer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cargo/CargoBay.h"
#include "cargo/CargoItem.h"
#include "engine/core/Log.h"
#include "engine/core/Messages.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "foundation/CommonMatManager.h"
#include "foundation/MatIllumOcc.h"
#include "foundation/PhysSystem.h"
#include "ground/ProxyColliders.h"
#include "tests/support/LogLines.h"

using namespace engine;

namespace {

// A body that may carry a proxy with hold triggers.
class Carrier : public PhysSystem {
public:
    // Null until a test gives the body a proxy, so by default it has no holds of its own.
    ProxyColliders* proxy = nullptr;
    void ExplicitInit() override { initialized = true; }
    PhysTypeSystem PhysType() const override { return PhysTypeSystem::Aircraft; }
    Vector3 Dimensions() const override { return {30, 8, 25}; }
    ProxyColliders* ProxyColl() const override { return proxy; }
};

// Sets up a material cache, three templates and one vehicle whose hull and two-slot cabin are
// split into three material groups. The tests drive the vehicle's darkness either directly through
// SetOccluded, or by handing an occluder to OnTriggerEnter and then moving the vehicle and running
// frames. The result is read back from the renderers' materials: a template when lit, a copy from
// the shared cache when settled, a private copy while inside a box.
class OcclusionTest : public ::testing::Test {
protected:
    OcclusionTest() {
        cache = world.Create("Materials")->AddComponent<CommonMatManager>();
        livery = Template("Livery", {1, 1, 0.8f, 0.6f});
        white = Template("White", {1, 1, 0.5f, 0.4f});
        glass = Template("Glass", {1, 1, 0.9f, 0.9f});
        vehicle = Vehicle("Vehicle");
        occ = vehicle->GetComponent<MatIllumOcc>();
        hull = Find(vehicle, "Hull");
        cabin = Find(vehicle, "Cabin");
    }

    static Material* Template(const char* name, Vector4 occVector) {
        Material* m = NewAsset<Material>(name);
        m->SetVector(CommonMatManager::OccVectorName, occVector);
        return m;
    }

    // A vehicle whose hull shows the livery and whose cabin shows white and glass.
    GameObject* Vehicle(const char* name) {
        GameObject* go = world.Create(name);
        auto* m = go->AddComponent<MatIllumOcc>();
        // Half the vehicle's length is added at both ends of an occluder, so a 20 m box darkens
        // over 30 m, from 15 m before its centre to 15 m behind it.
        m->HalfLengthOcc = 5;
        auto* h = world.Create("Hull", go->transform())->AddComponent<MeshRenderer>();
        h->SetSharedMaterial(livery);
        auto* c = world.Create("Cabin", go->transform())->AddComponent<MeshRenderer>();
        c->SetSharedMaterials({white, glass});
        // The livery group comes first, and the tests rely on that when they read
        // OccludedParts[0]. White and glass share the cabin renderer, so a swap has to find the
        // right slot, and the null renderer in the last group must be skipped.
        m->OccludedParts = {Part(livery, {h}), Part(white, {c}), Part(glass, {c, nullptr})};
        return go;
    }
    static MatIllumOcc::Occluded Part(Material* mat, std::vector<Renderer*> renderers) {
        MatIllumOcc::Occluded p;
        p.SharedMaterial = mat;
        p.CanCreateCommonMaterial = true;
        for (Renderer* r : renderers) p.AffectedRenderers.push_back(r);
        return p;
    }
    // The child and its renderer must exist, since nothing is checked on the way.
    static Renderer* Find(GameObject* go, const char* child) {
        return go->transform()->Find(child)->gameObject()->GetComponent<Renderer>();
    }

    // A box trigger tagged as an occluder, its length along +Z.
    BoxCollider* Occluder(const std::string& name, Vector3 position, float length = 20, bool tagged = true) {
        GameObject* go = world.Create(name);
        // Without the tag the box is an ordinary trigger, whatever its name says.
        if (tagged) go->SetTag(MatIllumOcc::OcclusionTag);
        go->transform()->SetPosition(position);
        auto* box = go->AddComponent<BoxCollider>();
        // No test waits for physics to report the overlap: each one that uses a box passes it to
        // OnTriggerEnter itself, which fixes the order of entry.
        box->SetIsTrigger(true);
        box->SetSize(Vector3(40, 12, length));
        return box;
    }

    // Light is x and ambient is y; the strengths in z and w are left out.
    static Vector2 Factors(const Material* m) {
        Vector4 v = m->GetVector(CommonMatManager::OccVectorName);
        return {v.x, v.y};
    }
    // Compares by address, so a private copy with equal values does not count as shared.
    bool IsShared(const Material* m) const {
        for (const auto& ref : cache->OccludedMaterials)
            if (ref.get() == m) return true;
        return false;
    }
    void MoveTo(float z) { vehicle->transform()->SetPosition(Vector3(0, 0, z)); }
    void Frame() { world.Frame(0.02); }

    World world;
    CommonMatManager* cache = nullptr;
    Material *livery = nullptr, *white = nullptr, *glass = nullptr;
    GameObject* vehicle = nullptr;
    MatIllumOcc* occ = nullptr;
    Renderer *hull = nullptr, *cabin = nullptr;
};

// The cases fit two ramps. Light falls by a quarter of the way to its minimum per level until
// level 4: level 2 gives 1 - 0.8 x 2/4 = 0.6. Ambient falls by an eighth per level above 1, so
// level 9 reaches 0.4. A boost takes the place of the ambient ramp. The occlusion then blends from
// 1 towards these values: half-way in at level 4, ambient is 1 - 0.225 x 0.5 = 0.8875.
TEST(OcclusionModelTest, LevelsGiveLightAndAmbientFactors) {
    struct Case {
        const char* name;
        int level, boost;
        float occlusion;
        float light, ambient;
    } cases[] = {
        {"level 4 fully inside: ambient 1 - 0.6 x 3/8", 4, 0, 1, 0.2f, 0.775f},
        {"level 9", 9, 0, 1, 0.2f, 0.4f},
        {"level 2 with boost 3", 2, 3, 1, 0.6f, 3},
        {"level 1: a fifth of the darkening, full ambient", 1, 0, 1, 0.8f, 1},
        {"level 4 half-way in", 4, 0, 0.5f, 0.6f, 0.8875f},
        {"level 0: no darkness", 0, 0, 1, 1, 1},
        {"outside", 9, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vector2 f = MatIllumOcc::OcclusionFactors(c.level, c.boost, c.occlusion, 0.2f, 0.4f);
        EXPECT_NEAR(f.x, c.light, 1e-6);
        EXPECT_NEAR(f.y, c.ambient, 1e-6);
    }
}

// Depth is the distance from the point where the front end meets the entrance, divided by the box
// length plus two half lengths, and limited to 1. For the centre at the entrance, s = -10, that is
// (-10 + 10 + 5) / 30 = 1/6.
TEST(OcclusionModelTest, DepthRunsAlongTheBoxAndBeyondItsEndsByTheHalfLength) {
    struct Case {
        const char* name;
        float s, depth;
    } cases[] = {
        {"half-way through a 20 m box", 0, 0.5f},
        {"front end meets the entrance", -15, 0},
        {"centre at the entrance", -10, 1.0f / 6},
        {"centre at the far end", 10, 5.0f / 6},
        {"centre half the length beyond the far end", 15, 1},
        {"far beyond", 40, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(MatIllumOcc::DepthAlongOccluder(20, 5, c.s), c.depth, 1e-6);
    }
}

// The level is the character at index 4 and the boost the one at index 6, counted from 0. Text
// after them is allowed, a name too short to reach them carries nothing, and a minus sign is not a
// digit.
TEST(OcclusionModelTest, OnlyNamesWithDigitsAtTheirPlacesCarryLevels) {
    struct Case {
        const char* name;
        bool carries;
        int level, boost;
    } cases[] = {
        {"Occ_4_0", true, 4, 0},  {"Occ_2_3 hold", true, 2, 3}, {"Occ_9_9", true, 9, 9},
        {"Occ_4_", false, 0, 0},  {"Occ", false, 0, 0},         {"", false, 0, 0},
        {"Occ_x_0", false, 0, 0}, {"Occ_4_y", false, 0, 0},     {"Occ_-_1", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Neither value can be read from a name, so finding -1 afterwards proves that a refused
        // name left both outputs alone.
        int level = -1, boost = -1;
        EXPECT_EQ(MatIllumOcc::ReadOccluderLevels(c.name, level, boost), c.carries);
        if (c.carries) {
            EXPECT_EQ(level, c.level);
            EXPECT_EQ(boost, c.boost);
        } else {
            EXPECT_EQ(level, -1) << "nothing written";
        }
    }
}

TEST_F(OcclusionTest, SetOccludedShowsSharedCopiesOfEveryGroupAndBackAgain) {
    Frame();
    // Takes effect at once: the materials are read back without another frame. Level 4 at full
    // depth gives light 0.2 and ambient 0.775.
    occ->SetOccluded(4, 0);
    Material* dark = hull->sharedMaterial();
    ASSERT_NE(dark, livery);
    EXPECT_TRUE(IsShared(dark));
    EXPECT_EQ(dark->name(), "Livery");
    EXPECT_NEAR(Factors(dark).x, 0.2f, 1e-6);
    EXPECT_NEAR(Factors(dark).y, 0.775f, 1e-6);
    // The cabin's two slots each show their own group's copy.
    std::vector<Material*> slots = cabin->sharedMaterials();
    // An assertion that stops the test, because the slots are indexed next.
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_EQ(slots[0]->name(), "White");
    EXPECT_EQ(slots[1]->name(), "Glass");
    EXPECT_TRUE(IsShared(slots[0]) && IsShared(slots[1]));
    EXPECT_EQ(occ->OccludedParts[0].OccMaterial.get(), nullptr) << "no private copy when settled";

    // An identical vehicle, settled alike, shows the very same copies.
    GameObject* twin = Vehicle("Twin");
    twin->GetComponent<MatIllumOcc>()->SetOccluded(4, 0);
    EXPECT_EQ(Find(twin, "Hull")->sharedMaterial(), dark);
    // One copy for each of livery, white and glass; the twin has added none.
    EXPECT_EQ(cache->OccludedMaterials.size(), 3u);

    // Level 0 puts the templates themselves back, in their old slots, rather than copies with
    // factors of 1.
    occ->SetOccluded(0, 0);
    EXPECT_EQ(hull->sharedMaterial(), livery);
    EXPECT_EQ(cabin->sharedMaterials(), (std::vector<Material*>{white, glass}));
    EXPECT_EQ(occ->CrtOcclusion(), 0);
}

TEST_F(OcclusionTest, BoostAndDeepLevelsReachTheMaterials) {
    struct Case {
        const char* name;
        int level, boost;
        float light, ambient;
    } cases[] = {{"level 9", 9, 0, 0.2f, 0.4f}, {"level 2 with boost 3", 2, 3, 0.6f, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        occ->SetOccluded(c.level, c.boost);
        Vector2 f = Factors(hull->sharedMaterial());
        EXPECT_NEAR(f.x, c.light, 1e-6);
        EXPECT_NEAR(f.y, c.ambient, 1e-6);
        // With no own values set, the vehicle passes on the level and boost it stands in itself.
        EXPECT_EQ(occ->LevelOcclusionOnChildren(), c.level);
        EXPECT_EQ(occ->LevelBoostAmbientOnChildren(), c.boost);
    }
    // A carrier's own values go to what it carries.
    occ->OwnLevelOcclusion = 6;
    occ->OwnLevelBoostAmbient = 2;
    EXPECT_EQ(occ->LevelOcclusionOnChildren(), 6);
    EXPECT_EQ(occ->LevelBoostAmbientOnChildren(), 2);
}

TEST_F(OcclusionTest, OfOverlappingOccludersTheLowerLevelDarkens) {
    BoxCollider* two = Occluder("Occ_2_0", {0, 0, 0});
    BoxCollider* three = Occluder("Occ_3_0", {0, 0, 0});
    BoxCollider* one = Occluder("Occ_1_0", {0, 0, 0});
    // The rule is tested in both directions: a higher level arriving second must not replace the
    // current occluder, a lower one must. Level and trigger are checked together because they have
    // to change together.
    occ->OnTriggerEnter(two);
    EXPECT_EQ(occ->LevelOcclusion(), 2);
    occ->OnTriggerEnter(three);
    EXPECT_EQ(occ->LevelOcclusion(), 2) << "a level-3 occluder inside a level-2 one is ignored";
    EXPECT_EQ(occ->TriggerOcc(), two);
    occ->OnTriggerEnter(one);
    EXPECT_EQ(occ->LevelOcclusion(), 1);
    EXPECT_EQ(occ->TriggerOcc(), one);
}

TEST_F(OcclusionTest, TriggersThatAreNoOccludersChangeNothingAndBadNamesAreReportedOnce) {
    LogCapture log;
    // Its name carries valid levels, so the missing tag alone must keep it from darkening, and no
    // report is due for it.
    BoxCollider* untagged = Occluder("Occ_4_0", {0, 0, 0}, 20, false);
    occ->OnTriggerEnter(untagged);
    for (const char* name : {"Occ_4", "Occ_x_0", "Occ_4_y"}) {
        SCOPED_TRACE(name);
        BoxCollider* bad = Occluder(name, {0, 0, 0});
        occ->OnTriggerEnter(bad);
        // The second entry of the same box must stay silent, or a vehicle crossing it repeatedly
        // would fill the log.
        occ->OnTriggerEnter(bad);
        EXPECT_EQ(occ->LevelOcclusion(), 0);
        EXPECT_EQ(occ->TriggerOcc(), nullptr);
        // The closing quote belongs to the search text: without it, 'Occ_4' would also match the
        // line about 'Occ_4_y'.
        EXPECT_EQ(testsupport::LinesWith(log, std::string("Occluder '") + name + "'").size(), 1u);
    }
    EXPECT_TRUE(testsupport::LinesWith(log, "Occluder 'Occ_4_0'").empty());
}

TEST_F(OcclusionTest, MovingThroughTheBoxDarkensByDepthWithAPrivateCopy) {
    Frame();  // started: the radius beyond the ends is at least the half length
    BoxCollider* hangar = Occluder("Occ_4_0", {0, 0, 100});
    MoveTo(100);
    occ->OnTriggerEnter(hangar);
    // Entering sets the occluder; the depth follows in the frame, from the vehicle's position. At
    // the centre it is 15 / 30 = 0.5, and level 4 then gives light 1 - 0.8 x 0.5 = 0.6.
    Frame();
    EXPECT_NEAR(occ->CrtOcclusion(), 0.5f, 1e-6) << "half-way through a 20 m box with a half length of 5";
    Material* own = hull->sharedMaterial();
    EXPECT_EQ(own, occ->OccludedParts[0].OccMaterial.get());
    EXPECT_FALSE(IsShared(own)) << "a moving vehicle keeps the shared cache out of it";
    EXPECT_NEAR(Factors(own).x, 0.6f, 1e-6);

    // Half a metre is 1/60 of the way: too little to touch the material.
    MoveTo(100.5f);
    Frame();
    EXPECT_NEAR(occ->CrtOcclusion(), 0.5f, 1e-6);
    EXPECT_NEAR(Factors(own).x, 0.6f, 1e-6);
    // This is again half a metre from the last position, but a whole metre from the depth last
    // applied. The change must be measured from the applied value, 1/30, or slow movement would
    // never darken anything.
    MoveTo(101);
    Frame();
    EXPECT_NEAR(occ->CrtOcclusion(), 0.5f + 1.0f / 30, 1e-5);
    EXPECT_EQ(hull->sharedMaterial(), own) << "the same private copy, updated";
    // At depth 0.533 the light is about 0.573.
    EXPECT_LT(Factors(own).x, 0.6f);
    // Copies for passing depths must stay out of the cache, which would otherwise gain an entry
    // for every step of the way.
    EXPECT_TRUE(cache->OccludedMaterials.empty());
}

TEST_F(OcclusionTest, BackingOutAtTheEntranceRestoresLeavingAtTheFarEndStaysDark) {
    Frame();
    struct Case {
        const char* name;
        float exitZ;
        float occlusion;
        int level;
    } cases[] = {{"backed out at the entrance", 100 - 16, 0, 0}, {"through the far end", 100 + 16, 1, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts lit, whatever the one before it left behind.
        occ->SetOccluded(0, 0);
        BoxCollider* hangar = Occluder("Occ_4_0", {0, 0, 100});
        // Three metres short of the centre the depth is 12 / 30 = 0.4, clearly inside and not yet
        // settled.
        MoveTo(97);
        occ->OnTriggerEnter(hangar);
        Frame();
        ASSERT_GT(occ->CrtOcclusion(), 0);
        // Both exits lie 16 m from the centre, 1 m past the 15 m reach. No exit event is sent: the
        // frame itself must notice that the vehicle is out, and at which end.
        MoveTo(c.exitZ);
        Frame();
        EXPECT_EQ(occ->TriggerOcc(), nullptr);
        EXPECT_FLOAT_EQ(occ->CrtOcclusion(), c.occlusion);
        // At the far end the level stays with the full depth although the trigger is dropped; at
        // the entrance both return to 0.
        EXPECT_EQ(occ->LevelOcclusion(), c.level);
        EXPECT_EQ(occ->OccludedParts[0].OccMaterial.get(), nullptr) << "left: back to the shared copies";
        if (c.occlusion == 0) {
            EXPECT_EQ(hull->sharedMaterial(), livery);
        } else {
            EXPECT_TRUE(IsShared(hull->sharedMaterial()));
            EXPECT_NEAR(Factors(hull->sharedMaterial()).x, 0.2f, 1e-6);
        }
    }
}

TEST_F(OcclusionTest, AnImmobilisedBodyKeepsItsDarkness) {
    auto* body = vehicle->AddComponent<Carrier>();
    Frame();
    BoxCollider* hangar = Occluder("Occ_4_0", {0, 0, 100});
    MoveTo(100);
    occ->OnTriggerEnter(hangar);
    body->Mobility = PhysSystem::MobilityState::Immobilized;
    Frame();
    // The body stands half-way in and the occluder has been entered, yet the depth is not updated
    // while it is immobilised. Once mobile, the next frame catches up without a new entry.
    EXPECT_EQ(occ->CrtOcclusion(), 0);
    body->Mobility = PhysSystem::MobilityState::Mobile;
    Frame();
    EXPECT_NEAR(occ->CrtOcclusion(), 0.5f, 1e-6);
}

TEST_F(OcclusionTest, ACarrierIgnoresItsOwnHoldsButNotAHangar) {
    auto* body = vehicle->AddComponent<Carrier>();
    body->proxy = world.Create("Proxy")->AddComponent<ProxyColliders>();
    BoxCollider* hold = Occluder("Occ_2_0 hold", {0, 0, 0});
    // Listing the trigger in the body's own proxy is what makes it one of its holds.
    body->proxy->Occluders.push_back(hold);
    BoxCollider* hangar = Occluder("Occ_4_0", {0, 0, 0});
    // A non-zero own level marks the vehicle as one that carries others.
    occ->OwnLevelOcclusion = 2;
    Frame();
    // The hold must be refused outright: had its level 2 been taken, the hangar's higher level 4
    // would be ignored afterwards.
    occ->OnTriggerEnter(hold);
    EXPECT_EQ(occ->LevelOcclusion(), 0);
    EXPECT_EQ(occ->TriggerOcc(), nullptr);
    occ->OnTriggerEnter(hangar);
    EXPECT_EQ(occ->LevelOcclusion(), 4);
    EXPECT_EQ(occ->TriggerOcc(), hangar);

    // Something that carries nothing is darkened by any hold it stands in.
    GameObject* car = Vehicle("Car");
    auto* carOcc = car->GetComponent<MatIllumOcc>();
    // The car refers to the very same proxy, hold included, but has no own level, so that
    // difference decides that the hold darkens it.
    car->AddComponent<Carrier>()->proxy = body->proxy;
    Frame();
    carOcc->OnTriggerEnter(hold);
    EXPECT_EQ(carOcc->LevelOcclusion(), 2);
}

TEST_F(OcclusionTest, AnItemInTheOpenBayDarkensWithItsAircraft) {
    auto* bay = vehicle->AddComponent<CargoBay>();
    occ->OwnOpenCargoBay = bay;
    GameObject* crate = Vehicle("Crate");
    // The item is registered with the bay, which is how the aircraft's occlusion reaches it; the
    // crate is not made a child of the vehicle.
    bay->Items.push_back({crate->AddComponent<CargoItem>()});
    Renderer* crateHull = Find(crate, "Hull");
    Frame();

    occ->SetOccluded(4, 0);
    // Both are settled at full depth with equal factors, so the cache hands them one copy.
    EXPECT_EQ(crateHull->sharedMaterial(), hull->sharedMaterial()) << "same template, same darkness";
    EXPECT_EQ(crate->GetComponent<MatIllumOcc>()->LevelOcclusion(), 4);

    // Rolling through a hangar, the item follows the aircraft's depth with its own private copy.
    occ->SetOccluded(0, 0);
    EXPECT_EQ(crateHull->sharedMaterial(), livery);
    BoxCollider* hangar = Occluder("Occ_4_0", {0, 0, 100});
    MoveTo(100);
    // The test sends the crate no trigger and does not move it, so the light of 0.6 found on it
    // below must come from the aircraft's depth.
    occ->OnTriggerEnter(hangar);
    Frame();
    Material* crateOwn = crateHull->sharedMaterial();
    EXPECT_EQ(crateOwn, crate->GetComponent<MatIllumOcc>()->OccludedParts[0].OccMaterial.get());
    EXPECT_NE(crateOwn, hull->sharedMaterial());
    EXPECT_NEAR(Factors(crateOwn).x, 0.6f, 1e-6);
}

TEST_F(OcclusionTest, LeavingTheCarriersProxyBringsBackTheLight) {
    occ->SetOccluded(5, 0);
    ASSERT_NE(hull->sharedMaterial(), livery);
    // Sent by name as a message, so the component has to answer to exactly this string.
    vehicle->SendMessage("OnOutOfProxyParent");
    EXPECT_EQ(hull->sharedMaterial(), livery);
    EXPECT_EQ(occ->LevelOcclusion(), 0);
}

TEST_F(OcclusionTest, LiveryColourAndInteriorSwapsChangeOnlyTheirGroups) {
    EXPECT_EQ(occ->GetLiveryMaterial(), livery);
    // The new livery must replace the group's template as well as what the hull shows; otherwise
    // the next change of light would bring the old one back.
    occ->SetNewLiveryMaterial("AircraftLivery");
    Material* loaded = occ->GetLiveryMaterial();
    ASSERT_NE(loaded, livery);
    EXPECT_EQ(loaded->name(), "AircraftLivery");
    EXPECT_EQ(hull->sharedMaterial(), loaded);
    EXPECT_EQ(cabin->sharedMaterials(), (std::vector<Material*>{white, glass}));

    occ->SetNewLiveryMaterial("NoSuchLivery");
    EXPECT_EQ(occ->GetLiveryMaterial(), loaded) << "a missing livery leaves the materials as they are";

    const float red[] = {0, 1, 0.5f, 0.5f};
    occ->SetNewColoredMaterial(red);
    Material* painted = occ->GetLiveryMaterial();
    EXPECT_EQ(painted->GetColor(CommonMatManager::MainColorName), Color(1, 0, 0, 1));
    EXPECT_EQ(hull->sharedMaterial(), painted);
    // Two values are too few for a colour. As with a missing livery, the request fails and the
    // painted material stays.
    const float tooFew[] = {0, 1};
    occ->SetNewColoredMaterial(tooFew);
    EXPECT_EQ(occ->GetLiveryMaterial(), painted);

    auto* seat = world.Create("Seat", vehicle->transform())->AddComponent<MeshRenderer>();
    seat->SetSharedMaterial(white);
    // The interior has its own template and renderer list beside the occluded groups. The seat
    // must be reached past the null entry, and again a missing material changes nothing.
    occ->InteriorSharedMaterial = white;
    occ->InteriorAffectedRenderers = {seat, nullptr};
    occ->SetNewInteriorMaterial("AircraftDark");
    ASSERT_NE(occ->InteriorSharedMaterial.get(), white);
    EXPECT_EQ(seat->sharedMaterial()->name(), "AircraftDark");
    occ->SetNewInteriorMaterial("NoSuchInterior");
    EXPECT_EQ(seat->sharedMaterial()->name(), "AircraftDark");
}

TEST_F(OcclusionTest, AWreckPartTakesOverARendererAndItsPresentMaterial) {
    occ->SetOccluded(4, 0);
    Material* dark = hull->sharedMaterial();
    auto* wreck = world.Create("WreckHull")->AddComponent<MeshRenderer>();
    // The wreck takes the hull's place in the group and shows the dark copy at once, while the
    // hull falls back to the template. Later changes of light go to the wreck.
    occ->FindAndReplaceOccludedPartRenderer(hull, wreck);
    EXPECT_EQ(wreck->sharedMaterial(), dark);
    EXPECT_EQ(hull->sharedMaterial(), livery);
    EXPECT_EQ(occ->OccludedParts[0].AffectedRenderers[0].get(), wreck);
    occ->SetOccluded(0, 0);
    EXPECT_EQ(wreck->sharedMaterial(), livery);
}

TEST_F(OcclusionTest, PrivateCopiesGoWithTheVehicle) {
    Frame();
    BoxCollider* hangar = Occluder("Occ_4_0", {0, 0, 100});
    MoveTo(100);
    occ->OnTriggerEnter(hangar);
    Frame();
    // Held as a Ref because the vehicle is about to be destroyed: after the frame it must read
    // false, showing that the private copy did not outlive its owner.
    Ref<Material> own = occ->OccludedParts[0].OccMaterial;
    ASSERT_TRUE(own);
    world.Destroy(vehicle);
    Frame();
    EXPECT_FALSE(own);
}

}  // namespace
