// The shared material cache: livery names, liveries by name, recoloured and darkened copies, clean-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "foundation/CommonMatManager.h"
#include "foundation/Useful.h"

using namespace engine;

namespace {

// Sets up a cache component and two template materials whose occlusion vectors hold light, ambient
// and two strengths, in that order. The tests ask the cache for darkened, recoloured or loaded
// materials and check three things: which requests return the same pointer, how many entries the
// cache's lists hold, and that the templates keep their own values.
class MaterialCacheTest : public ::testing::Test {
protected:
    MaterialCacheTest() {
        cache = world.Create("Materials")->AddComponent<CommonMatManager>();
        livery = NewAsset<Material>("AircraftLivery");
        // The two strengths differ, so a result with z and w exchanged would not pass the tests
        // below.
        livery->SetVector(CommonMatManager::OccVectorName, Vector4(1, 1, 0.8f, 0.6f));
        white = NewAsset<Material>("AircraftWhite");
        white->SetVector(CommonMatManager::OccVectorName, Vector4(1, 1, 0.5f, 0.5f));
    }

    static Vector4 Occ(const Material* m) { return m->GetVector(CommonMatManager::OccVectorName); }

    World world;
    CommonMatManager* cache = nullptr;
    Material* livery = nullptr;
    Material* white = nullptr;
};

// The count picks the set of names and the index picks within it, so the same index 1 reads
// ALTERNATE of two, 1ST ALT. of three and BASIC of four.
TEST(LiveryNameTest, NamesByIndexAndCount) {
    struct Case {
        const char* name;
        int idx, num;
        const char* expected;
    } cases[] = {
        {"first of two", 0, 2, "DEFAULT"},
        {"second of two", 1, 2, "ALTERNATE"},
        {"a negative index", -1, 4, "DEFAULT"},
        {"second of three", 1, 3, "1ST ALT."},
        {"third of three", 2, 3, "2ND ALT."},
        {"second of four", 1, 4, "BASIC"},
        {"third of four", 2, 4, "ELEGANT"},
        {"fourth of four", 3, 4, "COLORFUL"},
        // The table names four: later liveries get the alternative's name, not a read past its end.
        {"fifth of six", 4, 6, "ALTERNATE"},
        {"far past the table", 1000, 1001, "ALTERNATE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CommonMatManager::GetLiveryName(c.idx, c.num), c.expected);
    }
}

// No frame runs between adding the component and these checks, so the registration and the
// property id must be in place as soon as AddComponent returns.
TEST_F(MaterialCacheTest, RegistersItselfAndTheOcclusionParameter) {
    EXPECT_EQ(Useful::UseMatManager.get(), cache);
    EXPECT_EQ(CommonMatManager::PropertyIdOccVector, Material::PropertyToID("_OccVector"));
}

// The key of a darkened copy is the template together with both factors. The create flag is not
// part of it: it matters when no copy exists yet, so a lookup without leave to create still finds
// the first one.
TEST_F(MaterialCacheTest, OneDarkenedCopyServesEveryRequestOfTheSameFactors) {
    Material* a = cache->GetOccludedMaterial(livery, 0.2f, 0.4f, true);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, livery);
    EXPECT_EQ(a->name(), "AircraftLivery");
    EXPECT_EQ(cache->GetOccludedMaterial(livery, 0.2f, 0.4f, true), a);
    EXPECT_EQ(cache->GetOccludedMaterial(livery, 0.2f, 0.4f, false), a);

    // A step of 0.05 in ambient alone is enough to need a separate copy.
    Material* b = cache->GetOccludedMaterial(livery, 0.2f, 0.45f, true);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b, a);
    // Another template with the same factors has a copy of its own.
    Material* w = cache->GetOccludedMaterial(white, 0.2f, 0.4f, true);
    EXPECT_NE(w, a);
    EXPECT_EQ(w->name(), "AircraftWhite");
    // The three entries are a, b and w; the repeated requests for a have added none.
    EXPECT_EQ(cache->OccludedMaterials.size(), 3u);
    // Without leave to create, a missing variant is none.
    EXPECT_EQ(cache->GetOccludedMaterial(livery, 0.6f, 0.4f, false), nullptr);
    EXPECT_EQ(cache->OccludedMaterials.size(), 3u);
    // The template itself is untouched.
    EXPECT_EQ(Occ(livery), Vector4(1, 1, 0.8f, 0.6f));
}

TEST_F(MaterialCacheTest, DarkeningScalesTheTemplatesStrengthsByTheMeanOfLightAndAmbient) {
    struct Case {
        const char* name;
        float light, ambient;
        Vector4 expected;
    } cases[] = {
        // k = (0.4 + 0.2) / 2 = 0.3.
        {"light 0.2, ambient 0.4", 0.2f, 0.4f, {0.2f, 0.4f, 0.24f, 0.18f}},
        // A boost counts as full ambient: k = (1 + 1) / 2 = 1.
        {"ambient boost 2 with full light", 1, 2, {1, 2, 0.8f, 0.6f}},
        {"no light, no ambient", 0, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The factors differ from case to case, so each request makes a new copy from the
        // untouched template. Darkening an already darkened copy would multiply the strengths
        // twice.
        Material* m = cache->GetOccludedMaterial(livery, c.light, c.ambient, true);
        ASSERT_NE(m, nullptr);
        // x and y carry light and ambient as requested, while z and w are the template's 0.8 and
        // 0.6 times k: with k = 0.3 they become 0.24 and 0.18.
        Vector4 v = Occ(m);
        EXPECT_FLOAT_EQ(v.x, c.expected.x);
        EXPECT_FLOAT_EQ(v.y, c.expected.y);
        EXPECT_FLOAT_EQ(v.z, c.expected.z);
        EXPECT_FLOAT_EQ(v.w, c.expected.w);
    }
}

TEST_F(MaterialCacheTest, RecolouredCopiesArePaintedAndSharedPerColour) {
    const float red[] = {0, 1, 0.5f, 0.8f};
    Material* a = cache->GetColoredMaterial(livery, red);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name(), "AircraftLivery");
    EXPECT_EQ(a->GetColor(CommonMatManager::MainColorName), Color(1, 0, 0, 1));
    // Light and ambient from the template, the first strength from the gloss.
    EXPECT_EQ(Occ(a), Vector4(1, 1, 0.4f, 0.6f));
    EXPECT_EQ(cache->GetColoredMaterial(livery, red), a) << "the same values must give the cached copy";

    // Only the first value differs from the red set, and it selects the hue: 0 gives pure red and
    // 2/3 pure blue.
    const float blue[] = {2.0f / 3, 1, 0.5f, 0.8f};
    Material* b = cache->GetColoredMaterial(livery, blue);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b, a);
    EXPECT_EQ(b->GetColor(CommonMatManager::MainColorName), Color(0, 0, 1, 1));
    EXPECT_EQ(a->GetColor(CommonMatManager::MainColorName), Color(1, 0, 0, 1))
        << "the first copy is repainted";

    // Four values are needed. A shorter array, like a null template, gives null and leaves the
    // cache as it was, so the count below stays at the red and the blue copy.
    const float tooFew[] = {0, 1, 0.5f};
    EXPECT_EQ(cache->GetColoredMaterial(livery, tooFew), nullptr);
    EXPECT_EQ(cache->GetColoredMaterial(nullptr, red), nullptr);
    EXPECT_EQ(cache->ColoredMaterials.size(), 2u);
}

TEST_F(MaterialCacheTest, LiveriesLoadFromTheResourcesOnceAndMissingOnesAreNotCached) {
    Material* m = cache->GetLiveryMaterial("AircraftLivery");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->name(), "AircraftLivery");
    EXPECT_EQ(cache->GetLiveryMaterial("AircraftLivery"), m);
    EXPECT_EQ(cache->LiveriesMaterials.size(), 1u);
    // A failed load returns null and adds no entry, so the list still holds just the one livery
    // found before.
    EXPECT_EQ(cache->GetLiveryMaterial("NoSuchLivery"), nullptr);
    EXPECT_EQ(cache->LiveriesMaterials.size(), 1u);
    EXPECT_EQ(cache->LoadMaterialFromResources("AircraftWhite")->name(), "AircraftWhite");
}

TEST_F(MaterialCacheTest, ClearDestroysTheCopiesAndForgetsTheLiveries) {
    const float red[] = {0, 1, 0.5f, 0.8f};
    // Ref is used here because Clear destroys two of the three materials: a Ref can be tested
    // afterwards, a raw pointer could not.
    Ref<Material> colored = cache->GetColoredMaterial(livery, red);
    Ref<Material> dark = cache->GetOccludedMaterial(livery, 0.2f, 0.4f, true);
    Ref<Material> loaded = cache->GetLiveryMaterial("AircraftLivery");
    ASSERT_TRUE(colored && dark && loaded);

    // No frame runs before the checks, so the copies must be gone and the three lists empty when
    // Clear returns.
    cache->Clear();
    EXPECT_FALSE(colored) << "a copy taken before the clean-up must not be used after it";
    EXPECT_FALSE(dark);
    EXPECT_TRUE(loaded) << "liveries are resources: forgotten, not destroyed";
    EXPECT_TRUE(livery) << "templates stay";
    EXPECT_TRUE(cache->ColoredMaterials.empty());
    EXPECT_TRUE(cache->OccludedMaterials.empty());
    EXPECT_TRUE(cache->LiveriesMaterials.empty());
    // The next mission makes fresh copies.
    Material* again = cache->GetOccludedMaterial(livery, 0.2f, 0.4f, true);
    // The new copy is checked for presence and not against the old address, which the allocator
    // may hand out again.
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(cache->OccludedMaterials.size(), 1u);
}

}  // namespace
