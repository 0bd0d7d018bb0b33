/*
 * Checks the store's everyday contract through its public calls: typed values under string keys,
 * read back from memory at once and from the file after a commit. Many tests open a store in a
 * temporary folder, set values, close and reopen it, and read again, so that a fault in memory can
 * be told from one in the file. Others open a second store on the same file to see what has been
 * committed so far. Two tests cover a store that has no usable file and works in memory only. The
 * last test needs no store: it changes environment variables and compares the default path that
 * results.
 */
#include "engine/store/SettingsStore.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <bit>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/engine/store/StoreTestFolder.h"

using engine::SettingsStore;
using namespace std::string_literals;

namespace {

// The store is a member of the derived fixture, so it is destroyed before the StoreTestFolder
// base. Its destructor, which commits pending sets, therefore runs while the base is still intact.
class SettingsStoreTest : public StoreTestFolder {
protected:
    // Closes the store and opens the file again, as the next run of the game would.
    void Reopen() {
        // Close also commits, and several tests rely on that: they set values and call Reopen
        // without a Commit of their own.
        store.Close();
        ASSERT_TRUE(store.Open(file));
    }

    SettingsStore store;
};

TEST_F(SettingsStoreTest, OpenCreatesTheFolderAndAnEmptyStore) {
    ASSERT_TRUE(store.Open(file));
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_FALSE(store.HasKey("anything"));
    // Each default differs from what the getter would give without one, so these lines show that
    // the caller's default is what comes back for a missing key.
    EXPECT_EQ(store.GetInt("anything", 7), 7);
    EXPECT_EQ(store.GetFloat("anything", 1.5f), 1.5f);
    EXPECT_EQ(store.GetString("anything", "none"), "none");
}

TEST_F(SettingsStoreTest, EachTypeSurvivesCloseAndReopen) {
    ASSERT_TRUE(store.Open(file));
    store.SetInt("min", INT_MIN);
    store.SetInt("max", INT_MAX);
    // A stored zero must not be taken for a missing key. It is read back with a default of 1, so a
    // lost entry would show up as 1.
    store.SetInt("zero", 0);
    store.SetFloat("volume", 0.75f);
    store.SetFloat("big", -3.0e38f);
    store.SetString("name", "Pilot");
    store.SetString("empty", "");
    Reopen();

    EXPECT_EQ(store.GetInt("min", 1), INT_MIN);
    EXPECT_EQ(store.GetInt("max", 1), INT_MAX);
    EXPECT_EQ(store.GetInt("zero", 1), 0);
    EXPECT_EQ(store.GetFloat("volume"), 0.75f);
    EXPECT_EQ(store.GetFloat("big"), -3.0e38f);
    EXPECT_EQ(store.GetString("name"), "Pilot");
    EXPECT_TRUE(store.HasKey("empty"));
    EXPECT_EQ(store.GetString("empty", "default"), "");
}

TEST_F(SettingsStoreTest, FloatsKeepEveryBit) {
    const std::vector<std::uint32_t> patterns = {
        0x7fc00000u,  // quiet NaN
        0x7fc12345u,  // quiet NaN with a payload
        0xffc00001u,  // negative NaN with a payload
        0x7f800001u,  // signalling NaN
        0x80000000u,  // -0
        0x00000001u,  // smallest denormal
        0x807fffffu,  // largest negative denormal
        0x7f800000u,  // +infinity
        0xff800000u,  // -infinity
        0x7f7fffffu,  // largest finite
        0x3dcccccdu,  // 0.1f
    };
    ASSERT_TRUE(store.Open(file));
    // The key is the pattern in decimal, so 0x7fc00000 is stored under "f2143289344" and no two
    // patterns share a key.
    for (std::uint32_t bits : patterns)
        store.SetFloat("f" + std::to_string(bits), std::bit_cast<float>(bits));
    for (std::uint32_t bits : patterns) {
        // Compared as integers because float comparison cannot do it: a NaN is unequal even to
        // itself, and -0 equals 0. SQLite turns a NaN bound as a double into NULL, so these
        // patterns also rule out storing floats that way.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(store.GetFloat("f" + std::to_string(bits))), bits)
            << "in memory, bits " << std::hex << bits;
    }
    Reopen();
    for (std::uint32_t bits : patterns) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(store.GetFloat("f" + std::to_string(bits))), bits)
            << "after reopening, bits " << std::hex << bits;
    }
}

TEST_F(SettingsStoreTest, KeysAndStringsKeepEveryByte) {
    std::string allBytes;
    for (int b = 0; b < 256; ++b) allBytes.push_back(static_cast<char>(b));
    // These serve as both keys and values. The s suffix on the texts with a NUL keeps their full
    // length; a plain literal would end at the first NUL.
    const std::vector<std::string> texts = {
        "it's \"quoted\"",
        "a;b;c",
        "'; DROP TABLE settings; --",
        "\"); DELETE FROM settings; --",
        "nul\0inside"s,
        "\0"s,
        "trailing nul\0"s,
        "H\xC3\xB6he \xE2\x9C\x88 \xE6\x97\xA5\xE6\x9C\xAC",  // UTF-8
        "\xFF\xFE invalid UTF-8 \xC3",
        "?1 ?2 :name @x $y",
        allBytes,
        "",
    };
    ASSERT_TRUE(store.Open(file));
    for (size_t i = 0; i < texts.size(); ++i) {
        // Each text is the key for the next one: text 0 holds text 1, and the last of the twelve
        // wraps around to hold text 0.
        store.SetString(texts[i], texts[(i + 1) % texts.size()]);
        // The prefix keeps the integers under keys of their own. Without it this set would replace
        // the string stored just above.
        store.SetInt("int " + texts[i], static_cast<int>(i));
    }
    Reopen();
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE("key #" + std::to_string(i));
        EXPECT_EQ(store.GetString(texts[i], "missing"), texts[(i + 1) % texts.size()]);
        EXPECT_EQ(store.GetInt("int " + texts[i], -1), static_cast<int>(i));
    }
    // A NUL ends nothing: "nul" and "nul\0inside" are different keys.
    EXPECT_FALSE(store.HasKey("nul"));
    EXPECT_FALSE(store.HasKey("trailing nul"));
    EXPECT_TRUE(store.HasKey("\0"s));
    EXPECT_TRUE(store.HasKey(""));
}

// Which type a key holds after a sequence of sets: read with each getter.
enum class Kind { Int, Float, String };

void SetAs(SettingsStore& s, const std::string& key, Kind kind) {
    if (kind == Kind::Int) s.SetInt(key, 42);
    if (kind == Kind::Float) s.SetFloat(key, 2.5f);
    if (kind == Kind::String) s.SetString(key, "text");
}

// Reads the key with all three getters. Only the one matching the kind may return the value from
// SetAs; the other two must return their defaults, with no conversion from 42 to 42.0 or to "42".
void ExpectHolds(const SettingsStore& s, const std::string& key, Kind kind) {
    EXPECT_TRUE(s.HasKey(key));
    EXPECT_EQ(s.GetInt(key, -1), kind == Kind::Int ? 42 : -1);
    EXPECT_EQ(s.GetFloat(key, -1.0f), kind == Kind::Float ? 2.5f : -1.0f);
    EXPECT_EQ(s.GetString(key, "default"), kind == Kind::String ? "text" : "default");
}

TEST_F(SettingsStoreTest, ASetReplacesValueAndTypeAndOtherTypesReadTheDefault) {
    const Kind kinds[] = {Kind::Int, Kind::Float, Kind::String};
    ASSERT_TRUE(store.Open(file));
    for (Kind first : kinds) {
        for (Kind second : kinds) {
            // The digits are the first and second kind, so "k02" is an int replaced by a string.
            // The nine keys cover every ordered pair, including a kind replaced by itself.
            std::string key = "k" + std::to_string(int(first)) + std::to_string(int(second));
            SetAs(store, key, first);
            // Committed in between, so that the second set has to replace a stored row and not
            // merely an earlier pending change.
            store.Commit();
            SetAs(store, key, second);
            SCOPED_TRACE(key);
            ExpectHolds(store, key, second);
        }
    }
    Reopen();
    for (Kind first : kinds) {
        for (Kind second : kinds) {
            std::string key = "k" + std::to_string(int(first)) + std::to_string(int(second));
            SCOPED_TRACE(key + " after reopening");
            ExpectHolds(store, key, second);
        }
    }
}

TEST_F(SettingsStoreTest, DeleteKeyPersists) {
    ASSERT_TRUE(store.Open(file));
    store.SetInt("gone", 1);
    store.SetInt("kept", 2);
    store.SetInt("backAgain", 3);
    store.Commit();
    store.DeleteKey("gone");
    // Deleted and set again before the next commit: the later call must win, in memory and in the
    // file. The key also changes from int to string on the way.
    store.DeleteKey("backAgain");
    store.SetString("backAgain", "new");
    store.DeleteKey("neverThere");
    EXPECT_FALSE(store.HasKey("gone"));
    Reopen();
    EXPECT_FALSE(store.HasKey("gone"));
    EXPECT_EQ(store.GetInt("kept"), 2);
    EXPECT_EQ(store.GetString("backAgain"), "new");
}

TEST_F(SettingsStoreTest, DeleteAllPersistsAndKeepsLaterSetsOfTheSameFrame) {
    ASSERT_TRUE(store.Open(file));
    for (int i = 0; i < 50; ++i) store.SetInt("old" + std::to_string(i), i);
    store.Commit();
    store.SetInt("pendingBeforeDeleteAll", 1);
    // Has to wipe the 50 committed keys and the pending one, yet spare the set that follows it. A
    // commit that applied the wipe after the sets would lose "afterDeleteAll".
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("old0"));
    EXPECT_FALSE(store.HasKey("pendingBeforeDeleteAll"));
    store.SetInt("afterDeleteAll", 9);
    Reopen();
    for (int i = 0; i < 50; ++i) EXPECT_FALSE(store.HasKey("old" + std::to_string(i)));
    EXPECT_FALSE(store.HasKey("pendingBeforeDeleteAll"));
    EXPECT_EQ(store.GetInt("afterDeleteAll"), 9);
}

TEST_F(SettingsStoreTest, SetsAreVisibleAtOnceButReachTheFileOnlyAtCommit) {
    ASSERT_TRUE(store.Open(file));
    store.SetInt("committed", 1);
    ASSERT_TRUE(store.Commit());
    store.SetInt("pending", 2);
    store.SetInt("committed", 3);
    EXPECT_EQ(store.GetInt("pending"), 2);

    {
        // A second store on the same file sees only what was committed, so it still reads 1 where
        // the first store already answers 3.
        SettingsStore other;
        ASSERT_TRUE(other.Open(file));
        EXPECT_FALSE(other.HasKey("pending"));
        EXPECT_EQ(other.GetInt("committed"), 1);
    }
    ASSERT_TRUE(store.Commit());
    {
        SettingsStore other;
        ASSERT_TRUE(other.Open(file));
        EXPECT_EQ(other.GetInt("pending"), 2);
        EXPECT_EQ(other.GetInt("committed"), 3);
    }
    store.SetString("saved", "yes");
    ASSERT_TRUE(store.Save());
    {
        SettingsStore other;
        ASSERT_TRUE(other.Open(file));
        EXPECT_EQ(other.GetString("saved"), "yes");
    }
}

TEST_F(SettingsStoreTest, DestructorCommitsPendingSets) {
    {
        SettingsStore scoped;
        ASSERT_TRUE(scoped.Open(file));
        // Neither Commit nor Close follows; the end of the scope is the only thing that can write
        // this value.
        scoped.SetFloat("speed", 3.25f);
    }
    ASSERT_TRUE(store.Open(file));
    EXPECT_EQ(store.GetFloat("speed"), 3.25f);
}

TEST_F(SettingsStoreTest, AnUnusableFolderFallsBackToMemory) {
    // A plain file where the folder should be: nothing can be created below it.
    WriteBytes(folder / "blocker", "not a folder");
    // A path below a plain file cannot be created by any user, root included, so this failure does
    // not depend on file permissions.
    std::string blocked = (folder / "blocker" / "settings.db").string();

    testing::internal::CaptureStderr();
    EXPECT_FALSE(store.Open(blocked));
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("memory only"), std::string::npos) << log;
    EXPECT_FALSE(store.IsPersistent());

    store.SetInt("still", 5);
    EXPECT_EQ(store.GetInt("still"), 5);
    // False because there is no file to write to, although the sets themselves worked.
    EXPECT_FALSE(store.Commit());
    EXPECT_EQ(ReadBytes(folder / "blocker"), "not a folder");
}

TEST_F(SettingsStoreTest, AStoreNeverOpenedWorksInMemory) {
    store.SetString("a", "b");
    store.DeleteAll();
    store.SetInt("c", 1);
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.GetInt("c"), 1);
    EXPECT_FALSE(store.Save());
}

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name(name) {
        // The old value is copied into a string before setenv or unsetenv runs, since either may
        // invalidate the pointer that getenv returned.
        if (const char* old = getenv(name)) previous = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (previous) {
            setenv(name, previous->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the string literals used
    // below do.
    const char* name;
    // Empty when the variable was not set before, in which case the destructor removes it again.
    std::optional<std::string> previous;
};

TEST(SettingsStoreDefaultPath, FollowsTheDataFolderConventions) {
    struct Case {
        std::optional<std::string> dataDir, xdg, home;
        std::string expected;
    };
    // Listed by precedence: the override folder wins and gets no "Game" subfolder, then the XDG
    // folder, then .local/share under the home folder. A relative XDG path is passed over, so
    // "relative/xdg" ends up under /home/p.
    const Case cases[] = {
        {"/data/override", "/xdg", "/home/p", "/data/override/settings.db"},
        {std::nullopt, "/xdg", "/home/p", "/xdg/Game/settings.db"},
        {"", "/xdg", "/home/p", "/xdg/Game/settings.db"},
        {std::nullopt, std::nullopt, "/home/p", "/home/p/.local/share/Game/settings.db"},
        {std::nullopt, "", "/home/p", "/home/p/.local/share/Game/settings.db"},
        {std::nullopt, "relative/xdg", "/home/p", "/home/p/.local/share/Game/settings.db"},
    };
    for (const Case& c : cases) {
        // All three variables are set or removed for each case, so the environment of the machine
        // running the test has no say. The old values return at the end of each pass.
        ScopedEnv dataDir("ISLANDFLIGHT_DATA_DIR", c.dataDir);
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(SettingsStore::DefaultPath("Game"), c.expected);
    }
}

}  // namespace
