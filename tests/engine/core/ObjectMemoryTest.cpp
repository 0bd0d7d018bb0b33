#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/World.h"

using namespace engine;

namespace {

class Plain : public Behaviour {
public:
    int value = 7;
};
ENGINE_COMPONENT(Plain);

class alignas(32) Aligned32 : public Behaviour {
public:
    float lanes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
};
ENGINE_COMPONENT(Aligned32);

class alignas(128) Aligned128 : public Behaviour {
public:
    float lanes[32] = {};
};
ENGINE_COMPONENT(Aligned128);

class Bulky : public Behaviour {
public:
    char table[20000] = {};
};
ENGINE_COMPONENT(Bulky);

template <class T>
bool AlignedAsAsked(const T* p) {
    return reinterpret_cast<std::uintptr_t>(p) % alignof(T) == 0;
}

// Over-aligned, small and very large components all land where their type needs them, intact after
// neighbours come and go.
TEST(ObjectMemoryTest, EveryComponentIsAlignedAsItsTypeAsks) {
    World world;
    for (int round = 0; round < 3; ++round) {
        GameObject* go = world.Create("Holder");
        auto* a = go->AddComponent<Plain>();
        auto* b = go->AddComponent<Aligned32>();
        auto* c = go->AddComponent<Aligned128>();
        auto* d = go->AddComponent<Bulky>();
        EXPECT_TRUE(AlignedAsAsked(go));
        EXPECT_TRUE(AlignedAsAsked(a));
        EXPECT_TRUE(AlignedAsAsked(b));
        EXPECT_TRUE(AlignedAsAsked(c));
        EXPECT_TRUE(AlignedAsAsked(d));
        EXPECT_EQ(a->value, 7);
        EXPECT_EQ(b->lanes[7], 8.0f);
        d->table[19999] = 1;
        world.DestroyImmediate(go);
        world.Frame(0.02);
    }
}

// Memory freed by a destroy is handed to later objects: a handle to the old one must stay null, and one
// to the new one must find it.
TEST(ObjectMemoryTest, HandlesToDestroyedObjectsStayNullWhenTheirMemoryIsReused) {
    World world;
    std::vector<Ref<GameObject>> oldObjects;
    std::vector<Ref<Plain>> oldComponents;
    for (int i = 0; i < 50; ++i) {
        GameObject* go = world.Create("Old");
        oldObjects.emplace_back(go);
        oldComponents.emplace_back(go->AddComponent<Plain>());
        world.Destroy(go);
    }
    world.Frame(0.02);
    std::vector<Ref<Plain>> fresh;
    for (int i = 0; i < 50; ++i) fresh.emplace_back(world.Create("New")->AddComponent<Plain>());
    for (size_t i = 0; i < oldObjects.size(); ++i) {
        EXPECT_FALSE(oldObjects[i]) << i;
        EXPECT_FALSE(oldComponents[i]) << i;
        EXPECT_TRUE(oldComponents[i].wasDestroyed()) << i;
    }
    for (const Ref<Plain>& p : fresh) {
        ASSERT_TRUE(p);
        EXPECT_EQ(p->value, 7);
        EXPECT_EQ(p->gameObject()->name(), "New");
    }
}

// The frame puts what the general heap grew by on large pages: whatever lay there reads the same after,
// through growth, a partial release and growth again over what was given back.
TEST(ObjectMemoryTest, TheHeapKeepsItsContentsWhenFramesPutItOnLargePages) {
    World world;
    constexpr size_t kBlock = 200;  // small enough for the heap proper, not a mapping of its own
    std::vector<std::unique_ptr<uint32_t[]>> blocks;
    std::vector<uint32_t> seeds;
    auto grow = [&](size_t count) {
        for (size_t i = 0; i < count; ++i) {
            const uint32_t seed = static_cast<uint32_t>(seeds.size()) * 2654435761u;
            auto block = std::make_unique<uint32_t[]>(kBlock / 4);
            for (size_t w = 0; w < kBlock / 4; ++w) block[w] = seed + static_cast<uint32_t>(w);
            blocks.push_back(std::move(block));
            seeds.push_back(seed);
        }
    };
    auto intact = [&] {
        for (size_t i = 0; i < blocks.size(); ++i)
            for (size_t w = 0; blocks[i] && w < kBlock / 4; ++w)
                if (blocks[i][w] != static_cast<uint32_t>(seeds[i] + w)) return false;
        return true;
    };
    grow(40000);  // about 8 MB: several large pages
    world.Frame(0.02);
    EXPECT_TRUE(intact());
    // The newest half released, which lets the heap give its top back, then grown again past it.
    for (size_t i = blocks.size() / 2; i < blocks.size(); ++i) blocks[i].reset();
    world.Frame(0.02);
    EXPECT_TRUE(intact());
    grow(60000);
    world.Frame(0.02);
    world.Frame(0.02);
    EXPECT_TRUE(intact());
}

}  // namespace
