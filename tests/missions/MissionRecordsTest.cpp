// Object records: the location text, typed parameter values and module data lines.
#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "missions/Mission.h"

using namespace engine;
using MsObj = Mission::MsObj;
using MsParam = Mission::MsParam;
using Type = Mission::MsTypeParam;

namespace {

// A locale that writes decimals with a comma, as many players' phones do.
struct CommaDecimals : std::numpunct<char> {
    // Only the decimal mark changes. Grouping keeps the base class default, so 1000 gains no
    // thousands separator.
    char do_decimal_point() const override { return ','; }
};

// Holds the comma locale for as long as the object lives, then restores both global locales. A
// test has to give it a name, because an unnamed temporary would restore them at the end of its
// own statement.
class LocaleScope {
public:
    // The new locale owns the facet and deletes it, so nothing here frees it. std::locale::global
    // returns the locale it replaces, which is kept for the destructor.
    LocaleScope() : old_(std::locale::global(std::locale(std::locale::classic(), new CommaDecimals))) {
        // With nullptr, setlocale only asks for the current name. The result is copied into a
        // string because the next setlocale call may overwrite the buffer it points to.
        oldC_ = std::setlocale(LC_ALL, nullptr);
        // Installed on some machines only; the C++ locale above is always there.
        std::setlocale(LC_ALL, "de_DE.UTF-8");
    }
    ~LocaleScope() {
        std::setlocale(LC_ALL, oldC_.c_str());
        std::locale::global(old_);
    }

private:
    std::locale old_;
    std::string oldC_;
};

TEST(MissionRecordsTest, LocationWritesTwoDecimalsInAnyLocaleAndReadsBack) {
    LocaleScope comma;
    MsObj rec;
    rec.EncodeLocation({12.5f, 3, -7.25f}, {0, 90, 0});
    // Whole numbers are padded too: 3 becomes "3.00". A bar parts the position from the angles.
    EXPECT_EQ(rec.LocationString, "12.50; 3.00; -7.25 | 0.00; 90.00; 0.00");
    Vector3 p, a;
    ASSERT_TRUE(rec.ParseLocation(p, a));
    // Exact equality holds because 12.5 and -7.25 fit both in two decimals and in a binary float,
    // so the round trip loses nothing.
    EXPECT_EQ(p, Vector3(12.5f, 3, -7.25f));
    EXPECT_EQ(a, Vector3(0, 90, 0));
}

TEST(MissionRecordsTest, LocationReaderTakesAnyMixOfSeparators) {
    struct Case {
        const char* name;
        const char* text;
        bool parsed;
        Vector3 position, angles;
    } cases[] = {
        {"semicolon, comma, bar, blanks", "1.5;2, 3 | 0 90 0", true, {1.5f, 2, 3}, {0, 90, 0}},
        {"line feeds and doubled separators", "1;;2\n3||4 , 5;6", true, {1, 2, 3}, {4, 5, 6}},
        {"a malformed number reads as 0", "1; y; 3 | 4; 5; 6", true, {1, 0, 3}, {4, 5, 6}},
        {"extra numbers are ignored", "1 2 3 4 5 6 7", true, {1, 2, 3}, {4, 5, 6}},
        {"empty", "", false, {}, {}},
        // Fewer than six numbers: nothing is read past the last one, the record counts as unplaced.
        {"three numbers", "1; 2; 3", false, {}, {}},
        {"five numbers", "1; 2; 3 | 4; 5", false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // The nines show that the outputs are written even when parsing fails: "1; 2; 3" must
        // leave neither 9 nor 1, 2, 3 in them.
        Vector3 p{9, 9, 9}, a{9, 9, 9};
        EXPECT_EQ(MsObj::ParseLocation(c.text, p, a), c.parsed);
        EXPECT_EQ(p, c.position);
        EXPECT_EQ(a, c.angles);
        // An empty text is a normal case (the object is placed otherwise); a short one is an authoring error.
        bool shortText = !c.parsed && c.text[0] != '\0';
        // Too few numbers log exactly one warning. A malformed number such as "y" logs none, since
        // it still counts as one of the six.
        EXPECT_EQ(log.Count(LogLevel::Warning), shortText ? 1 : 0);
    }
}

// Each line ends one character before its line feed, which removes the carriage return of a CRLF.
// With a bare line feed a real character goes: "ab\ncd" gives "a" and "cd". A feed at the very
// start yields no line, while one at the end leaves an empty last line.
TEST(MissionRecordsTest, ModuleDataLinesDropTheCharacterBeforeEachLineFeed) {
    struct Case {
        const char* name;
        const char* value;
        std::vector<std::string> lines;
    } cases[] = {
        {"CRLF", "a\r\nb\r\nc", {"a", "b", "c"}},
        {"doubled CRLF", "a\r\n\r\nb", {"a", "", "b"}},
        {"leading line feed", "\nx", {"x"}},
        {"trailing line feed", "x\n", {"", ""}},
        {"bare line feed", "ab\ncd", {"a", "cd"}},
        {"one line", "only", {"only"}},
        {"empty", "", {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MsParam p{Type::ModMissionData, c.value};
        EXPECT_EQ(p.SplitMultilineValues(), c.lines);
    }
}

TEST(MissionRecordsTest, ParameterValuesSplitAtEverySeparatorAndParseCultureFixed) {
    LocaleScope comma;
    MsParam p{Type::SetInFlight, "250.5; -1,2 |\n7"};
    // The comma separates values even while the locale uses it as the decimal mark, so "-1,2" is
    // -1 and 2, not -1.2. The run of blank, bar and line feed yields no empty values.
    EXPECT_EQ(p.SplitValues(), (std::vector<std::string>{"250.5", "-1", "2", "7"}));
    EXPECT_EQ(p.ParseMultipleFloatValues(), (std::vector<float>{250.5f, -1, 2, 7}));
    // The unreadable "x" becomes 0 instead of being skipped, so the 4 keeps its index 2.
    EXPECT_EQ(MsParam::ParseMultipleIntValues("3 x 4"), (std::vector<int>{3, 0, 4}));
    EXPECT_FLOAT_EQ((MsParam{Type::FuelQuantity, "0.75"}).ParseFloatValue(), 0.75f);
    EXPECT_EQ((MsParam{Type::UserControlled, "3"}).ParseIntValue(), 3);
    EXPECT_EQ((MsParam{Type::UserControlled, "three"}).ParseIntValue(), 0);
    EXPECT_TRUE(MsParam::SplitValues("").empty());
    EXPECT_EQ((MsParam{Type::Livery, "1"}), (MsParam{Type::Livery, "1"}));
    // Equality compares the type as well as the text: the same "1" under another type is a
    // different parameter.
    EXPECT_FALSE((MsParam{Type::Livery, "1"}) == (MsParam{Type::Interior, "1"}));
}

TEST(MissionRecordsTest, ParametersAreFoundByFirstOccurrence) {
    MsObj rec(4, "TwinTurboprop");
    rec.Params = {{Type::Livery, "1"}, {Type::EnableChildItem, "Pod"}, {Type::EnableChildItem, "Tank"}};
    // Pod at index 1 and Tank at index 2 share a type; the single search stops at Pod.
    EXPECT_EQ(rec.FindParamIdx(Type::EnableChildItem), 1);
    EXPECT_EQ(rec.FindParamIdx(Type::UserControlled), -1);
    ArrayR<int> all = rec.FindParamsIndices(Type::EnableChildItem);
    ASSERT_EQ(all.Count(), 2);
    EXPECT_EQ(all[0], 1);
    EXPECT_EQ(all[1], 2);
    EXPECT_EQ(rec.FindParamsIndices(Type::Interior).Count(), 0);
}

TEST(MissionRecordsTest, RecordsMadeByCodeNumberTheirSpawnsAndTheNextUniqueId) {
    // Both counters are static and shared by all records, so they are set here to make the
    // expected numbers independent of tests that ran before.
    MsObj::NextSpawnRefreshIdx = 1;
    MsObj::NextUniqueId = 0;
    // A record made with false draws no spawn number, which is why the first spawned one below
    // still gets 1.
    MsObj def(2, "Truck", 3, false);
    EXPECT_FALSE(def.IsSpawned());
    MsObj a(10, "Tanker", 5, true), b(11, "Tanker", 5, true);
    EXPECT_EQ(a.SpawnRefreshIdx, 1);
    EXPECT_EQ(b.SpawnRefreshIdx, 2);
    EXPECT_EQ(Mission::LastSpawnRefreshIdx(), 2);

    def.Params = {{Type::Livery, "1"}};
    def.LocationString = "1; 2; 3 | 0; 0; 0";
    // The copy takes its own id, 7, and brings over description, prefab index and parameters. The
    // location stays behind, so the caller has to place the new record.
    MsObj copy(7, def);
    EXPECT_EQ(copy.UniqueId, 7);
    EXPECT_EQ(copy.Description, "Truck");
    EXPECT_EQ(copy.PrefabIdx, 3);
    EXPECT_EQ(copy.Params, def.Params);
    EXPECT_TRUE(copy.LocationString.empty());
    EXPECT_FALSE(copy.IsSpawned());

    // Id 7 raises the next free id to 8. Id 2, passed afterwards, must not lower it again, or ids
    // already in use would be handed out twice.
    MsObj::IncrementNextUniqueId(copy);
    MsObj::IncrementNextUniqueId(def);
    EXPECT_EQ(MsObj::NextUniqueId, 8);
}

}  // namespace
