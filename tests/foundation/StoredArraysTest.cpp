/*
 * Writes arrays through the StoredArrays setters into a settings store in a temporary folder, then
 * compares the stored text, the values read back and the log with exact expectations. A World
 * whose SettingsSystem has opened the file must exist before any static Settings or StoredArrays
 * call, so the fixture builds one for each test. Malformed entries are written straight through
 * Settings, past the setters, and the getters then have to give an empty array. Each LogCapture is
 * created just before the calls whose messages it checks.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/store/Settings.h"
#include "engine/text/Base64.h"
#include "foundation/StoredArrays.h"

using namespace engine;
using Bytes = std::vector<std::uint8_t>;

namespace {

class StoredArraysTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X in place, so the pattern has to be a writable string, and
        // folder can take its value only afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "stored-arrays-XXXXXX").string();
        // A fatal failure here skips the test body but not TearDown, which then finds an empty
        // folder path and a null world.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        file = (folder / "settings.db").string();
        world = std::make_unique<World>();
        ASSERT_TRUE(world->GetSystem<SettingsSystem>().Open(file));
    }
    void TearDown() override {
        // The world goes first, so that the store it opened is gone before its file is deleted.
        // The error_code overload keeps a failed removal from throwing.
        world.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    // The decoded bytes of a stored value.
    static Bytes Raw(std::string_view key) {
        Bytes b;
        // EXPECT is used because ASSERT returns without a value, which a function returning Bytes
        // cannot do.
        EXPECT_TRUE(Base64Decode(Settings::GetString(key), b)) << key;
        return b;
    }
    static void Store(std::string_view key, const Bytes& b) { Settings::SetString(key, Base64Encode(b)); }

    std::filesystem::path folder;
    std::string file;
    std::unique_ptr<World> world;
};

TEST_F(StoredArraysTest, EachKindIsStoredInItsExactLayout) {
    StoredArrays::SetIntArray("Empty", {});
    // An empty array still writes text under its key, which sets it apart from an absent key.
    EXPECT_EQ(Settings::GetString("Empty"), "AQ==");
    EXPECT_TRUE(StoredArrays::GetIntArray("Empty").empty());

    const std::int32_t ints[] = {1, -1};
    StoredArrays::SetIntArray("Ints", ints);
    // One type byte, then four bytes for each int, lowest byte first. No count is stored: the nine
    // bytes here give (9 - 1) / 4 = 2 elements.
    EXPECT_EQ(Raw("Ints"), (Bytes{0x01, 0x01, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));

    const float floats[] = {1.0f};
    StoredArrays::SetFloatArray("Floats", floats);
    // 1.0f has the bit pattern 0x3F800000, written lowest byte first after type byte 0.
    EXPECT_EQ(Raw("Floats"), (Bytes{0x00, 0x00, 0x00, 0x80, 0x3F}));

    StoredArrays::SetBoolArray("Bools", {true, false, true});
    // Type byte 2, a four-byte count of 3, then the flags from the lowest bit up: true, false,
    // true gives 1 + 4 = 5.
    EXPECT_EQ(Raw("Bools"), (Bytes{0x02, 0x03, 0, 0, 0, 0x05}));
    // Nine flags need a second byte; the unused bits of the last one stay 0.
    StoredArrays::SetBoolArray("Bools9", {false, false, false, false, false, false, false, true, true});
    EXPECT_EQ(Raw("Bools9"), (Bytes{0x02, 0x09, 0, 0, 0, 0x80, 0x01}));

    const Bytes bytes = {0x00, 0xFB, 0xFF, 0x10};
    StoredArrays::SetByteArray("Bytes", bytes);
    EXPECT_EQ(Settings::GetString("Bytes"), "APv/EA==");  // no header, '+' and '/' of the standard alphabet

    const std::vector<std::string> strings = {"ab", "", "c|d"};
    StoredArrays::SetStringArray("Strings", strings);
    // Only the header is Base64: type byte 3 and one length per string, here 2, 0 and 3. The texts
    // follow the bar unencoded and joined. A bar within a text does no harm, as Base64 has none
    // and the first bar ends the header.
    EXPECT_EQ(Settings::GetString("Strings"), Base64Encode(Bytes{0x03, 0x02, 0x00, 0x03}) + "|abc|d");
}

TEST_F(StoredArraysTest, ValuesReadBackUnchangedAfterTheStoreIsReopened) {
    // The lowest int is written as a subtraction because the literal 2147483648 alone does not fit
    // an int.
    const std::int32_t ints[] = {0, 7, -2147483647 - 1, 2147483647};
    const float floats[] = {0.1f, -0.0f, 3.4028235e38f, 1.17549435e-38f};
    const std::vector<bool> bools = {true, true, false, true, false, false, true, false, true, true};
    const Bytes bytes = {1, 2, 254, 255};
    // Lengths count UTF-16 units: "é" is one, the emoji two.
    const std::vector<std::string> strings = {"FF|1;0", "", "caf\xC3\xA9", "\xF0\x9F\x9B\xA9", "a b,c"};
    StoredArrays::SetIntArray("I", ints);
    StoredArrays::SetFloatArray("F", floats);
    StoredArrays::SetBoolArray("B", bools);
    StoredArrays::SetByteArray("Y", bytes);
    StoredArrays::SetStringArray("S", strings);
    Settings::Save();
    // The old world is dropped before the new one is built. A plain assignment would construct the
    // second while the first still had the file open.
    world.reset();
    world = std::make_unique<World>();
    ASSERT_TRUE(world->GetSystem<SettingsSystem>().Open(file));

    EXPECT_EQ(StoredArrays::GetIntArray("I"), std::vector<std::int32_t>(std::begin(ints), std::end(ints)));
    auto f = StoredArrays::GetFloatArray("F");
    // Asserted before the loop, since a longer result would index past the four source floats.
    ASSERT_EQ(f.size(), 4u);
    for (size_t i = 0; i < f.size(); ++i)
        EXPECT_EQ(std::memcmp(&f[i], &floats[i], 4), 0) << i;  // bit for bit, the sign of zero included
    EXPECT_EQ(StoredArrays::GetBoolArray("B"), bools);
    EXPECT_EQ(StoredArrays::GetByteArray("Y"), bytes);
    EXPECT_EQ(StoredArrays::GetStringArray("S"), strings);
}

TEST_F(StoredArraysTest, AbsentKeysGiveEmptyArraysOrTheDefault) {
    LogCapture log;
    EXPECT_TRUE(StoredArrays::GetByteArray("None").empty());
    EXPECT_TRUE(StoredArrays::GetIntArray("None").empty());
    EXPECT_TRUE(StoredArrays::GetFloatArray("None").empty());
    EXPECT_TRUE(StoredArrays::GetBoolArray("None").empty());
    EXPECT_TRUE(StoredArrays::GetStringArray("None").empty());
    // The last two arguments are the default value and its count, used for an absent key: fifteen
    // elements of 100.
    EXPECT_EQ(StoredArrays::GetFloatArray("CustomPresetA", 100, 15), std::vector<float>(15, 100.0f));
    EXPECT_TRUE(log.entries().empty());

    const float one[] = {2.5f};
    StoredArrays::SetFloatArray("CustomPresetA", one);
    // A stored array keeps its own length and is not padded to the default's fifteen.
    EXPECT_EQ(StoredArrays::GetFloatArray("CustomPresetA", 100, 15), std::vector<float>{2.5f});
}

struct DamagedCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::string stored;  // the raw text under the key
    int reader;          // 0 int, 1 float, 2 bool, 3 string, 4 bytes
    std::string message;
};

std::string B64(const Bytes& b) {
    return Base64Encode(b);
}

class DamagedEntryTest : public StoredArraysTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedEntryTest, IsReportedAndReadsEmpty) {
    const DamagedCase& c = GetParam();
    Settings::SetString("Key", c.stored);
    LogCapture log;
    // Starts at 99 so that the 0 expected below can come only from the getter that ran.
    size_t n = 99;
    switch (c.reader) {
        case 0:
            n = StoredArrays::GetIntArray("Key").size();
            break;
        case 1:
            n = StoredArrays::GetFloatArray("Key").size();
            break;
        case 2:
            n = StoredArrays::GetBoolArray("Key").size();
            break;
        case 3:
            n = StoredArrays::GetStringArray("Key").size();
            break;
        default:
            n = StoredArrays::GetByteArray("Key").size();
            break;
    }
    EXPECT_EQ(n, 0u);
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].text, c.message);
    EXPECT_EQ(Settings::GetString("Key"), c.stored);  // reading never repairs the entry
}

const char* const kCorrupt = "Corrupt preference file for Key";

// The rows separate the checks a getter makes. Three bytes cannot be a type byte plus whole ints,
// so that row reports corruption although its type is wrong too. For flags, FF FF FF FF is a count
// of -1, and a count of 9 needs two flag bytes where one is present. For strings, lengths 1 and 5
// ask for six characters where the text has four.
INSTANTIATE_TEST_SUITE_P(
    StoredArrays, DamagedEntryTest,
    ::testing::Values(
        DamagedCase{"IntReadAsFloat", B64({1, 5, 0, 0, 0}), 1, "Key is not a Float array"},
        DamagedCase{"FloatReadAsInt", B64({0, 0, 0, 0x80, 0x3F}), 0, "Key is not a Int32 array"},
        // The length is checked before the type byte.
        DamagedCase{"LengthBeforeType", B64({2, 1, 1}), 0, kCorrupt},
        DamagedCase{"EmptyWordArray", "", 1, kCorrupt}, DamagedCase{"NotBase64Int", "AQ=*", 0, kCorrupt},
        DamagedCase{"NotBase64Bytes", "%%%%", 4, kCorrupt},
        DamagedCase{"ShortBool", B64({2, 1, 0, 0}), 2, kCorrupt},
        DamagedCase{"BoolOfOtherType", B64({1, 1, 0, 0, 0, 1}), 2, "Key is not a boolean array"},
        DamagedCase{"NegativeBoolCount", B64({2, 0xFF, 0xFF, 0xFF, 0xFF, 1}), 2, kCorrupt},
        DamagedCase{"BoolCountBeyondItsBytes", B64({2, 9, 0, 0, 0, 0xFF}), 2, kCorrupt},
        DamagedCase{"HugeBoolCount", B64({2, 0xFF, 0xFF, 0xFF, 0x7F}), 2, kCorrupt},
        DamagedCase{"NotBase64Bool", "Ag==!", 2, kCorrupt},
        DamagedCase{"StringWithoutBar", B64({3, 1}) + "x", 3, kCorrupt},
        DamagedCase{"StringHeaderTooShort", "AQ|x", 3, kCorrupt},
        DamagedCase{"StringHeaderNotBase64", "A?==|x", 3, kCorrupt},
        DamagedCase{"StringOfOtherType", B64({1, 1}) + "|x", 3, "Key is not a string array"},
        // The second element runs past the end: the first is dropped as well.
        DamagedCase{"StringElementsTooShort", B64({3, 1, 5}) + "|xabc", 3, kCorrupt}),
    [](const ::testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

TEST_F(StoredArraysTest, FlagsBeyondTheCountAreIgnoredAndFlagBytesMayBeSpare) {
    // Count 3 with two flag bytes: a longer value than needed still reads its three flags.
    Store("Key", {2, 3, 0, 0, 0, 0xFF, 0xFF});
    EXPECT_EQ(StoredArrays::GetBoolArray("Key"), (std::vector<bool>{true, true, true}));
    // A count of 0 needs no flag bytes, so the five header bytes alone are a valid empty array and
    // nothing is logged.
    Store("Key", {2, 0, 0, 0, 0});
    LogCapture log;
    EXPECT_TRUE(StoredArrays::GetBoolArray("Key").empty());
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(StoredArraysTest, StringsUpTo255UnitsAreAcceptedLongerOnesRefuseTheArray) {
    // 255 is the largest length that fits the single length byte.
    const std::vector<std::string> ok = {std::string(255, 'x'), "y"};
    EXPECT_TRUE(StoredArrays::SetStringArray("Key", ok));
    EXPECT_EQ(StoredArrays::GetStringArray("Key"), ok);

    LogCapture log;
    const std::vector<std::string> tooLong = {"first", std::string(256, 'x')};
    // "first" is acceptable on its own, but one string that is too long refuses the whole array
    // before anything is written.
    EXPECT_FALSE(StoredArrays::SetStringArray("Key", tooLong));
    EXPECT_TRUE(log.Contains("Strings cannot be longer than 255 characters when setting Key"));
    EXPECT_EQ(StoredArrays::GetStringArray("Key"), ok);  // the stored value is unchanged

    // 128 two-unit characters are 256 units, though fewer code points.
    std::string emoji;
    for (int i = 0; i < 128; ++i) emoji += "\xF0\x9F\x9B\xA9";
    const std::vector<std::string> wide = {emoji};
    EXPECT_FALSE(StoredArrays::SetStringArray("Other", wide));
    EXPECT_FALSE(Settings::HasKey("Other"));
}

// A length byte counts decoded characters: a broken sequence would be measured one way and read back
// another, and the whole array would read empty.
TEST_F(StoredArraysTest, AnArrayWithInvalidUtf8IsRefusedAndTheStoredValueKept) {
    // The second string is the valid encoding of U+FFFD, the replacement character, so finding
    // that character in decoded text is no sign of broken input.
    const std::vector<std::string> kept = {"caf\xC3\xA9", "\xEF\xBF\xBD"};
    ASSERT_TRUE(StoredArrays::SetStringArray("Prms", kept));
    struct Case {
        const char* name;
        std::vector<std::string> strings;
    };
    // In the first row the joined text would be a valid "café", so each element has to be checked
    // alone. C0 AF spells '/' in two bytes instead of one, and ED A0 80 encodes the surrogate
    // U+D800.
    const Case cases[] = {
        {"a character split between two elements", {"caf\xC3", "\xA9"}},
        {"a lone continuation byte", {"ok", "\x80"}},
        {"an overlong encoding", {"\xC0\xAF"}},
        {"an encoded surrogate", {"\xED\xA0\x80"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each row keeps an earlier row's warning from satisfying this one.
        LogCapture log;
        EXPECT_FALSE(StoredArrays::SetStringArray("Prms", c.strings));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "Prms"));
        EXPECT_EQ(StoredArrays::GetStringArray("Prms"), kept);
    }
}

}  // namespace
