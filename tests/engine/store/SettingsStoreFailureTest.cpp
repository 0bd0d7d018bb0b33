// Crashes and damaged files: what survives, and what is kept for the player.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/store/SettingsStore.h"
#include "tests/engine/store/StoreTestFolder.h"

using engine::SettingsStore;
namespace fs = std::filesystem;

namespace {

// Adds to the folder fixture a finder for set-aside files, reproducible junk, and a child process
// that can die without cleanup. The crash tests write in the child and open the store in the
// parent, which sees only what reached the file.
class SettingsStoreFailureTest : public StoreTestFolder {
protected:
    // The main files next to the store whose names say they were kept aside (companions left out).
    std::vector<fs::path> AsideFiles() const {
        // The length check comes first because s.size() - tail.size() is unsigned and would wrap
        // for a name shorter than the tail.
        auto endsWith = [](const std::string& s, const std::string& tail) {
            return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
        };
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(fs::path(file).parent_path())) {
            std::string name = entry.path().filename().string();
            // rfind with position 0 tests the prefix only. SQLite's companion files are skipped so
            // that one damaged store counts once, even when its log was moved along with it.
            if (name.rfind("settings.db.damaged-", 0) == 0 && !endsWith(name, "-wal") &&
                !endsWith(name, "-shm") && !endsWith(name, "-journal")) {
                found.push_back(entry.path());
            }
        }
        return found;
    }

    std::string RandomBytes(size_t n, unsigned seed) {
        // The C++ standard fixes this generator's output, so a seed gives the same bytes on every
        // run, and two seeds give contents a test can tell apart.
        std::mt19937 rng(seed);
        std::string bytes(n, '\0');
        for (char& c : bytes) c = static_cast<char>(rng());
        return bytes;
    }

    // A healthy store of many keys, closed so that everything sits in the main file.
    void WriteHealthyStore() {
        SettingsStore s;
        ASSERT_TRUE(s.Open(file));
        // 3000 values of 100 characters make at least 300,000 bytes, well above the 100,000 that
        // the Truncated case asks for before it cuts the file.
        for (int i = 0; i < 3000; ++i) s.SetString("key" + std::to_string(i), std::string(100, 'a' + i % 26));
        s.Close();
        ASSERT_FALSE(fs::exists(file + "-wal"));
    }

    // Ends the process at once, with no destructor run.
    static void Die(bool kill) {
        // Neither way of dying runs destructors, which matters because the store's destructor
        // commits pending sets. SIGKILL cannot be handled, so _exit is reached only when kill is
        // false.
        if (kill) raise(SIGKILL);
        _exit(0);
    }

    // Runs the body in a child process; the body ends with Die().
    template <class Body>
    void RunInChild(Body body, bool kill) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            body();
            // Reached only if the body returns without dying. Code 4 fails both checks in the
            // parent, and exiting here keeps the child from running on through the test program.
            _exit(4);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        if (kill) {
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        } else {
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
    }
};

TEST_F(SettingsStoreFailureTest, ACrashMidFrameKeepsExactlyTheCommittedFrame) {
    for (bool kill : {true, false}) {
        SCOPED_TRACE(kill ? "SIGKILL" : "_exit");
        fs::remove_all(fs::path(file).parent_path());
        RunInChild(
            [&] {
                SettingsStore s;
                if (!s.Open(file)) _exit(2);
                s.SetInt("frame", 1);
                s.SetString("name", "first");
                s.SetInt("doomed", 5);
                s.Commit();
                // This uncommitted frame holds a new value, a new key, a deletion and a change of
                // type. A leak of any of them fails a check below: a float under "name", for
                // instance, would make GetString return its default.
                s.SetInt("frame", 2);
                s.SetString("late", "never written");
                s.DeleteKey("doomed");
                s.SetFloat("name", 1.0f);
                Die(kill);
            },
            kill);

        SettingsStore store;
        ASSERT_TRUE(store.Open(file));
        EXPECT_EQ(store.GetInt("frame"), 1);
        EXPECT_EQ(store.GetString("name"), "first");
        EXPECT_EQ(store.GetInt("doomed"), 5);
        EXPECT_FALSE(store.HasKey("late"));
        EXPECT_TRUE(AsideFiles().empty());
    }
}

// Killed while it commits frame after frame: every key must come from one and the same frame.
TEST_F(SettingsStoreFailureTest, AKillDuringCommitsNeverLeavesAHalfWrittenFrame) {
    constexpr int kKeys = 300;
    std::mt19937 rng(1234);
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        fs::remove_all(fs::path(file).parent_path());
        // The child reports a frame only after its commit has returned, so a number read by the
        // parent stands for a frame already stored.
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(pipeFds[0]);
            SettingsStore s;
            if (!s.Open(file)) _exit(2);
            for (int frame = 1;; ++frame) {
                for (int k = 0; k < kKeys; ++k) s.SetInt("k" + std::to_string(k), frame);
                s.Commit();
                if (write(pipeFds[1], &frame, sizeof(frame)) != sizeof(frame)) _exit(3);
            }
        }
        // With the parent's copy of the write end closed, a child that exits early makes read
        // return 0 and the assertion fail. Otherwise the read would wait forever.
        close(pipeFds[1]);
        // The remainder is 0 to 19, so a round waits for 3 to 22 frames before the kill.
        int wantFrames = 3 + static_cast<int>(rng() % 20);
        int lastReported = 0;
        while (lastReported < wantFrames) {
            ASSERT_EQ(read(pipeFds[0], &lastReported, sizeof(lastReported)), ssize_t(sizeof(lastReported)));
        }
        kill(pid, SIGKILL);
        int status = 0;
        // Once the child has been reaped, its file locks are gone and cannot disturb the open
        // below.
        waitpid(pid, &status, 0);
        close(pipeFds[0]);

        SettingsStore store;
        ASSERT_TRUE(store.Open(file));
        int frame = store.GetInt("k0", -1);
        // The child runs on until the signal lands, so the file may be ahead of the report: after
        // reading 5 the parent may find 6, but 4 would mean a lost commit. The default of -1 makes
        // a missing key fail too.
        EXPECT_GE(frame, lastReported);
        for (int k = 1; k < kKeys; ++k) ASSERT_EQ(store.GetInt("k" + std::to_string(k), -1), frame) << k;
        EXPECT_TRUE(AsideFiles().empty());
    }
}

TEST_F(SettingsStoreFailureTest, AFailedCommitKeepsTheChangesPendingAndLogsOnce) {
    SettingsStore store;
    ASSERT_TRUE(store.Open(file));
    store.SetInt("level", 1);
    ASSERT_TRUE(store.Commit());

    // Another connection holding the write lock makes our commits fail.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first write.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store.SetInt("level", 2);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(store.Commit());
    // The repeated failure must add no line of its own, or a caller that commits every frame would
    // flood the log.
    EXPECT_FALSE(store.Commit());
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_EQ(store.GetInt("level"), 2);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    testing::internal::CaptureStderr();
    // No set comes in between, so the 2 read back below can only come from the change the failed
    // commits kept.
    EXPECT_TRUE(store.Commit());
    testing::internal::GetCapturedStderr();
    SettingsStore reader;
    ASSERT_TRUE(reader.Open(file));
    EXPECT_EQ(reader.GetInt("level"), 2);
}

enum class Damage { RandomBytes, RandomBytesWithLog, Truncated, ForeignDatabase, NewerSchema, BadRow };

const char* NameOf(Damage damage) {
    switch (damage) {
        case Damage::RandomBytes:
            return "RandomBytes";
        case Damage::RandomBytesWithLog:
            return "RandomBytesWithLog";
        case Damage::Truncated:
            return "Truncated";
        case Damage::ForeignDatabase:
            return "ForeignDatabase";
        case Damage::NewerSchema:
            return "NewerSchema";
        case Damage::BadRow:
            return "BadRow";
    }
    return "Unknown";
}

class DamagedStoreTest : public SettingsStoreFailureTest, public testing::WithParamInterface<Damage> {
protected:
    // Leaves a damaged store at the file's place.
    void Spoil(Damage damage) {
        fs::create_directories(fs::path(file).parent_path());
        switch (damage) {
            case Damage::RandomBytes:
                WriteBytes(file, RandomBytes(8192, 1));
                break;
            case Damage::RandomBytesWithLog:
                WriteBytes(file, RandomBytes(8192, 2));
                WriteBytes(file + "-wal", RandomBytes(5000, 3));
                break;
            case Damage::Truncated: {
                WriteHealthyStore();
                std::string bytes = ReadBytes(file);
                ASSERT_GT(bytes.size(), 100000u);
                // SQLite page sizes are powers of two from 512 up, so half the file is a multiple
                // of 256. Adding 1234, which is 4 * 256 + 210, puts the cut inside a page.
                WriteBytes(file, bytes.substr(0, bytes.size() / 2 + 1234));
                break;
            }
            case Damage::ForeignDatabase:
                Sql("CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('x', 1);");
                break;
            case Damage::NewerSchema:
                WriteHealthyStore();
                Sql("PRAGMA user_version = 99;");
                break;
            case Damage::BadRow:
                WriteHealthyStore();
                // x'6b' is a blob holding the single byte of "k", inserted by plain SQL beside
                // 3000 good rows. One such row is enough for the whole file to be set aside.
                Sql("INSERT INTO settings VALUES(x'6b', 7, 1);");
                break;
        }
    }

    void Sql(const char* sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        // EXPECT rather than ASSERT, so that the connection is closed even when the statement
        // fails.
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
};

TEST_P(DamagedStoreTest, IsLoggedKeptAsideAndReplacedByAFreshStore) {
    Spoil(GetParam());
    std::string damagedBytes = ReadBytes(file);
    bool hasLog = fs::exists(file + "-wal");
    std::string damagedLog = hasLog ? ReadBytes(file + "-wal") : "";

    SettingsStore store;
    testing::internal::CaptureStderr();
    bool opened = store.Open(file);
    std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(opened) << log;

    std::vector<fs::path> aside = AsideFiles();
    ASSERT_EQ(aside.size(), 1u) << log;
    EXPECT_NE(log.find("damaged"), std::string::npos) << log;
    EXPECT_NE(log.find(file), std::string::npos) << log;
    EXPECT_NE(log.find(aside[0].string()), std::string::npos) << log;
    EXPECT_TRUE(ReadBytes(aside[0]) == damagedBytes) << "the damaged bytes were changed";
    if (hasLog) {
        // SQLite finds a log by the database's name plus "-wal", so the log has to follow its file
        // to the new name to stay paired with it.
        ASSERT_TRUE(fs::exists(aside[0].string() + "-wal"));
        EXPECT_TRUE(ReadBytes(aside[0].string() + "-wal") == damagedLog);
    }

    // The fresh store starts empty, works and lasts.
    EXPECT_FALSE(store.HasKey("key1"));
    store.SetInt("fresh", 1);
    store.Close();
    // The replacement must itself pass as healthy: opening it again logs nothing and sets no
    // second file aside.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(store.Open(file));
    log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(store.GetInt("fresh"), 1);
    EXPECT_TRUE(log.empty()) << log;
    EXPECT_EQ(AsideFiles().size(), 1u);
}

// A new Damage value has to be listed here as well as in Spoil and NameOf, or no test runs for it.
INSTANTIATE_TEST_SUITE_P(Damages, DamagedStoreTest,
                         testing::Values(Damage::RandomBytes, Damage::RandomBytesWithLog, Damage::Truncated,
                                         Damage::ForeignDatabase, Damage::NewerSchema, Damage::BadRow),
                         [](const auto& info) { return std::string(NameOf(info.param)); });

TEST_F(SettingsStoreFailureTest, ASecondDamageNeverOverwritesTheFirstSetAside) {
    fs::create_directories(fs::path(file).parent_path());
    const std::string first = RandomBytes(4096, 10), second = RandomBytes(4096, 11);
    SettingsStore store;
    testing::internal::CaptureStderr();
    WriteBytes(file, first);
    ASSERT_TRUE(store.Open(file));
    // Closed first, so that no open connection is using the file while its bytes are replaced.
    store.Close();
    WriteBytes(file, second);
    ASSERT_TRUE(store.Open(file));
    testing::internal::GetCapturedStderr();

    std::vector<fs::path> aside = AsideFiles();
    ASSERT_EQ(aside.size(), 2u);
    std::vector<std::string> contents = {ReadBytes(aside[0]), ReadBytes(aside[1])};
    // directory_iterator promises no order, so either file may come first.
    EXPECT_TRUE((contents[0] == first && contents[1] == second) ||
                (contents[0] == second && contents[1] == first));
}

}  // namespace
