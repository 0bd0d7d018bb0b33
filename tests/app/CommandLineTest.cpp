// The executable's own command line: what it cannot do as asked it refuses (exit 2, with a message),
// rather than doing something else without a word.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

struct GameRun {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

// The arguments are this file's own literals, quoted for the shell.
GameRun RunGame(const std::string& args) {
    GameRun run;
    std::string command = std::string("'") + ISLANDFLIGHT_EXE + "' " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buf[4096];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) run.output.append(buf, n);
    int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(CommandLineTest, WhatCannotBeDoneAsAskedIsRefused) {
    struct Case {
        const char* name;
        const char* args;
        const char* message;
    };
    const Case cases[] = {
        {"an empty scene name", "--headless --scene ''", "--scene needs a name"},
        {"more frames than can be counted", "--headless --seconds 1e18", "more frames than a run can count"},
        {"a frame too short to count", "--headless --frame-dt 1e-300", "more frames than a run can count"},
        {"a frame longer than the clock advances", "--headless --frame-dt 0.5", "above the 0.16 s"},
        {"the demo flight with a scene", "--headless --demo-flight --scene Main", "takes no --scene"},
        {"the demo flight with a duration", "--headless --seconds 5 --demo-flight", "takes no --scene"},
        {"a number that is not one", "--headless --seconds 1e999", "--seconds needs a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameRun run = RunGame(c.args);
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
}

// At the cap every frame advances the clock by its whole length: the run simulates what was asked.
TEST(CommandLineTest, AFrameAtTheCapSimulatesTheSecondsAsked) {
    GameRun run = RunGame("--headless --scene TestGround --seconds 0.48 --frame-dt 0.16");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("3 frames, 24 fixed steps, 0.480 s simulated"), std::string::npos)
        << run.output;
}

// Without a scene the game starts as a player's does: in the loader, which brings in the main scene; a
// scene named on the command line is started directly.
TEST(CommandLineTest, TheLoaderStartsTheGameAndANamedSceneStartsItself) {
    struct Case {
        const char* name;
        const char* args;
        const char* firstScene;
        bool movesOn;
    };
    const Case cases[] = {
        {"no scene named", "--headless --seconds 2", "scene Loader:", true},
        {"the main scene named", "--headless --scene Main --seconds 2", "scene Main:", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameRun run = RunGame(c.args);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find(c.firstScene), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("now in scene Main") != std::string::npos, c.movesOn) << run.output;
        EXPECT_NE(run.output.find("UIManager: the main screen shows"), std::string::npos) << run.output;
    }
}

}  // namespace
