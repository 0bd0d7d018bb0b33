// Work posted for an owner that may go before the next frame start: it runs there, in posting order, only
// while the owner's guard lives.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "engine/core/MainThread.h"
#include "engine/core/MainThreadGuard.h"

using namespace engine;

namespace {

TEST(MainThreadGuardTest, WorkPostedFromOtherThreadsRunsAtTheDrainInPostingOrder) {
    // Clears out work left in the queue earlier, so that the later drain runs only what this test
    // posts.
    MainThread::Drain();
    MainThreadGuard guard;
    std::vector<int> ran;
    MainThreadGuard::Token token = guard.token();
    // The worker only posts. The vector is written in the drain, after the join, so it needs no
    // lock.
    std::thread worker([token, &ran] {
        for (int i = 0; i < 3; ++i) token.Post([&ran, i] { ran.push_back(i); });
    });
    worker.join();
    EXPECT_TRUE(ran.empty()) << "nothing runs on the posting thread";
    MainThread::Drain();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
}

TEST(MainThreadGuardTest, WorkOfARevokedOrDestroyedGuardIsDropped) {
    MainThread::Drain();
    std::vector<const char*> ran;
    auto guard = std::make_unique<MainThreadGuard>();
    MainThreadGuard::Token before = guard->token();
    before.Post([&] { ran.push_back("revoked"); });
    // Revoking cuts off the tokens handed out so far, both for work already queued and for work
    // posted through them later. A token taken afterwards works again.
    guard->Revoke();
    guard->token().Post([&] { ran.push_back("after the revoke"); });
    before.Post([&] { ran.push_back("old token"); });
    MainThread::Drain();
    EXPECT_EQ(ran, std::vector<const char*>{"after the revoke"});

    guard->token().Post([&] { ran.push_back("owner gone"); });
    // The work is already queued here; destroying the guard drops it just as a revoke does.
    guard.reset();
    MainThread::Drain();
    EXPECT_EQ(ran, std::vector<const char*>{"after the revoke"});
}

}  // namespace
