// Proxy colliders: a link is found by what it follows, and its collider switched off or on.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "ground/ProxyColliders.h"

using namespace engine;

namespace {

// Builds two links, one with its collider on and one with it off, then looks them up by the
// followed node with different disable and enable flags, checking both the link returned and the
// collider's state.
TEST(ProxyCollidersTest, FindProxyLinkFindsByFollowedNodeAndSwitchesItsCollider) {
    World world;
    world.MakeCurrent();
    auto* proxy = world.Create("Proxy")->AddComponent<ProxyColliders>();
    GameObject* door = world.Create("Door");
    GameObject* pod = world.Create("Pod");
    GameObject* doorColl = world.Create("DoorColl", proxy->transform());
    GameObject* podColl = world.Create("PodColl", proxy->transform());
    podColl->SetActive(false);
    proxy->Links = {{doorColl->transform(), door->transform()}, {podColl->transform(), pod->transform()}};

    // The flags are disable, then enable; this collider starts off, so the change can be seen.
    ProxyColliders::ProxyLink* link = proxy->FindProxyLink(pod->transform(), false, true);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->CollTrans.get(), podColl->transform());
    EXPECT_TRUE(podColl->activeSelf());
    // The result is compared by address: it points into Links itself, so changing that vector may
    // leave it dangling.
    EXPECT_EQ(proxy->FindProxyLink(door->transform(), true, true), &proxy->Links[0]);
    EXPECT_FALSE(doorColl->activeSelf()) << "disable wins";
    EXPECT_EQ(proxy->FindProxyLink(door->transform(), false, false), &proxy->Links[0]);
    EXPECT_FALSE(doorColl->activeSelf()) << "a plain look-up changes nothing";
    EXPECT_EQ(proxy->FindProxyLink(proxy->transform(), true, false), nullptr);
}

}  // namespace
