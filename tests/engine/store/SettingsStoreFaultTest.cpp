// A store that merely cannot be used at the moment (a full disk, no permission, a read-only folder, a
// dangling link) is left exactly as it is; only real damage is set aside. The failures are injected
// under SQLite, since file modes do not stop root.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"
#include "tests/engine/store/FaultVfs.h"
#include "tests/engine/store/StoreTestFolder.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::SettingsStore;
using Fault = FaultVfs::Fault;
namespace fs = std::filesystem;

namespace {

class SettingsStoreFaultTest : public StoreTestFolder {
protected:
    // The player's settings, closed so that everything sits in the main file.
    void WriteTheirSettings() {
        SettingsStore s;
        ASSERT_TRUE(s.Open(file));
        s.SetInt("level", 3);
        s.SetString("name", "Pilot");
        s.Close();
    }

    int SetAsideCount() const {
        int n = 0;
        for (const auto& e : fs::directory_iterator(fs::path(file).parent_path()))
            n += e.path().filename().string().find(".damaged-") != std::string::npos;
        return n;
    }

    FaultVfs vfs;
};

TEST_F(SettingsStoreFaultTest, AStoreThatCannotBeUsedNowIsLeftAsItIsAndReadWhenItCanBe) {
    struct Case {
        const char* name;
        Fault fault;
        bool readsSettings;
    };
    const Case cases[] = {
        {"the disk is full", Fault::DiskFull, true},
        {"a read-only folder", Fault::ReadOnlyFolder, true},
        {"a read-only file", Fault::ReadOnlyFile, true},
        {"the file may not be opened", Fault::CannotOpen, false},
        {"reading the file fails", Fault::ReadFails, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(fs::path(file).parent_path());
        WriteTheirSettings();
        const std::string before = ReadBytes(file);

        vfs.Set(c.fault);
        const int failuresBefore = vfs.failures();
        SettingsStore store;
        LogCapture log;
        EXPECT_FALSE(store.Open(file));
        EXPECT_GT(vfs.failures(), failuresBefore) << "the fault was never hit";
        EXPECT_FALSE(store.IsPersistent());
        // RO
        EXPECT_EQ(store.GetInt("level", -1), c.readsSettings ? 3 : -1);
        EXPECT_EQ(store.GetString("name"), c.readsSettings ? "Pilot" : "");
        // One warning that names the file and the cause; nothing called damaged.
        ASSERT_EQ(log.entries().size(), 1u);
        EXPECT_EQ(log.entries()[0].level, LogLevel::Warning) << log.entries()[0].text;
        EXPECT_NE(log.entries()[0].text.find(file), std::string::npos) << log.entries()[0].text;
        EXPECT_EQ(log.entries()[0].text.find("damaged"), std::string::npos) << log.entries()[0].text;

        // The session goes on in memory.
        store.SetInt("level", 4);
        EXPECT_EQ(store.GetInt("level"), 4);
        EXPECT_FALSE(store.Commit());
        store.Close();
        EXPECT_EQ(SetAsideCount(), 0);
        EXPECT_TRUE(ReadBytes(file) == before) << "the file was changed";

        // The next start, once the cause is gone, finds the settings as they were.
        vfs.Set(Fault::None);
        SettingsStore next;
        ASSERT_TRUE(next.Open(file));
        EXPECT_EQ(next.GetInt("level"), 3);
        EXPECT_EQ(next.GetString("name"), "Pilot");
        next.Close();
    }
}

TEST_F(SettingsStoreFaultTest, RealDamageIsStillSetAsideWithTheFaultLayerInPlace) {
    fs::create_directories(fs::path(file).parent_path());
    std::mt19937 rng(7);
    std::string junk(8192, '\0');
    for (char& ch : junk) ch = static_cast<char>(rng());
    WriteBytes(file, junk);
    SettingsStore store;
    LogCapture log;
    EXPECT_TRUE(store.Open(file));
    EXPECT_EQ(SetAsideCount(), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "damaged"));
}

TEST_F(SettingsStoreFaultTest, AFailedWriteKeepsEverythingSaysWhyAndIsRetried) {
    struct Case {
        const char* name;
        Fault fault;
        const char* reason;  // SQLite's own words, not the "not an error" a rollback leaves behind
    };
    const Case cases[] = {
        {"the disk is full", Fault::DiskFull, "database or disk is full"},
        {"a write error", Fault::WriteFails, "disk I/O error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(fs::path(file).parent_path());
        SettingsStore store;
        ASSERT_TRUE(store.Open(file));
        store.SetInt("level", 1);
        ASSERT_TRUE(store.Commit());

        vfs.Set(c.fault);
        store.SetInt("level", 2);
        store.SetString(
            "medal",
            std::string(4 << 20, 'g'));  // more than the page cache holds: written during the statement
        {
            LogCapture log;
            EXPECT_FALSE(store.Commit());
            EXPECT_FALSE(store.Commit());
            ASSERT_EQ(log.Count(LogLevel::Error), 1);
            EXPECT_TRUE(log.Contains(LogLevel::Error, c.reason)) << log.entries()[0].text;
            EXPECT_FALSE(log.Contains("not an error"));
        }
        EXPECT_EQ(store.GetInt("level"), 2);

        // What was stored before is all there while the writes fail.
        vfs.Set(Fault::None);
        {
            SettingsStore reader;
            ASSERT_TRUE(reader.Open(file));
            EXPECT_EQ(reader.GetInt("level"), 1);
            EXPECT_FALSE(reader.HasKey("medal"));
        }
        // Once writes work again, the next commit writes the pending changes.
        LogCapture log;
        EXPECT_TRUE(store.Commit());
        store.Close();
        SettingsStore reader;
        ASSERT_TRUE(reader.Open(file));
        EXPECT_EQ(reader.GetInt("level"), 2);
        EXPECT_EQ(reader.GetString("medal").size(), size_t(4 << 20));
        EXPECT_EQ(SetAsideCount(), 0);
    }
}

// Without a WAL a commit needs the file to itself; a reader elsewhere makes it fail, and the rollback
// that follows must not replace the reason with its own "not an error".
TEST_F(SettingsStoreFaultTest, ACommitRefusedByAReaderSaysWhy) {
    vfs.Set(Fault::NoSharedMemory);
    SettingsStore store;
    {
        LogCapture log;
        ASSERT_TRUE(store.Open(file));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "write-ahead log unavailable"));
    }
    store.SetInt("level", 1);
    ASSERT_TRUE(store.Commit());

    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &reader), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM settings;", nullptr, nullptr, nullptr),
              SQLITE_OK);
    store.SetInt("level", 2);
    {
        LogCapture log;
        EXPECT_FALSE(store.Commit());
        ASSERT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "database is locked")) << log.entries()[0].text;
        EXPECT_FALSE(log.Contains("not an error"));
    }
    sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(reader);
    LogCapture log;
    EXPECT_TRUE(store.Commit());
    store.Close();
    SettingsStore again;
    ASSERT_TRUE(again.Open(file));
    EXPECT_EQ(again.GetInt("level"), 2);
}

TEST_F(SettingsStoreFaultTest, ADanglingLinkIsLeftAlone) {
    fs::create_directories(fs::path(file).parent_path());
    const fs::path target = folder / "gone" / "settings.db";
    fs::create_symlink(target, file);
    SettingsStore store;
    LogCapture log;
    EXPECT_FALSE(store.Open(file));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, file));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    store.SetInt("level", 2);
    EXPECT_EQ(store.GetInt("level"), 2);
    store.Close();
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(fs::read_symlink(file), target);
    EXPECT_EQ(SetAsideCount(), 0);
}

}  // namespace
