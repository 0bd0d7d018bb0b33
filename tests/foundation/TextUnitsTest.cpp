/*
 * Checks that number parsing and formatting ignore the process's locale, and that conversions,
 * unit names and colours come out as tabulated. The locale tests hold a CommaLocale for their
 * whole scope and run one of two shared Expect functions under it, once with only the C++ locale
 * changed and once with the C locale changed too. The second kind is skipped when no such C locale
 * can be had. The unit tests write the static Useful::UnitsMeasureStandard before each row,
 * because the helpers read the standard from there.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <locale>
#include <optional>
#include <string>

#include "engine/text/Format.h"
#include "engine/text/StringBuilder.h"
#include "foundation/Useful.h"
#include "tests/support/UsefulSettingsGuard.h"

using namespace engine;

namespace {

using US = Useful::UnitsStandard;

class TextUnitsTest : public ::testing::Test {
protected:
    testsupport::UsefulSettingsGuard settings;
};

// Under this facet a stream writes 1234.5 as "1.234,5", so code that follows the global C++ locale
// gives itself away by either mark.
struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // Group sizes are character values, not digits: "\3" means groups of three, while "3" would
    // mean groups of 51.
    std::string do_grouping() const override { return "\3"; }
};

// A decimal-comma C locale for this process. A fresh system has none installed, so it is built once with
// localedef (from the locales package) into a temporary folder that setlocale finds through LOCPATH;
// empty when it cannot be built.
class BuiltCommaLocale {
public:
    // The function-local static runs localedef on the first call only. Later calls return the same
    // folder, or the same empty string after a failure.
    static const std::string& Folder() {
        static BuiltCommaLocale built;
        return built.folder_;
    }
    // Names both the directory localedef fills and the locale passed to setlocale, which looks for
    // a directory of that name under LOCPATH. The two must stay equal.
    static constexpr const char* kName = "de_DE.UTF-8";

private:
    BuiltCommaLocale() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "islandflight-locale-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        // The slash in the output path makes localedef write to that directory and not to the
        // system's locale archive. The quotes keep a path with spaces in one piece.
        const std::string command =
            "localedef -i de_DE -f UTF-8 '" + pattern + "/" + kName + "' > /dev/null 2>&1";
        if (std::system(command.c_str()) == 0)
            folder_ = pattern;
        else
            std::filesystem::remove_all(pattern);
    }
    // Runs at process exit, as the only instance is a static.
    ~BuiltCommaLocale() {
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
    }
    std::string folder_;
};

// The process's locales turned to decimal comma for the life of the object: the C++ global locale always,
// the C locale too when asked (an installed one, else the built one). `cLocale` says whether it is.
class CommaLocale {
public:
    // The locale built from a facet has no name, so installing it globally leaves the C locale
    // alone, which is what a false argument relies on. The locale owns the facet and deletes it.
    explicit CommaLocale(bool withCLocale)
        : previous(std::locale::global(std::locale(std::locale::classic(), new CommaPunct))),
          // The thread follows the process's C locale until the code under test pins it again.
          previousThreadLocale(uselocale(LC_GLOBAL_LOCALE)) {
        if (!withCLocale) return;
        // The first name that setlocale accepts is already in force when the loop returns, so
        // nothing else has to be done.
        for (const char* n : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "fr_FR"})
            if (std::setlocale(LC_ALL, n)) {
                cLocale = true;
                return;
            }
        const std::string& folder = BuiltCommaLocale::Folder();
        if (folder.empty()) return;
        // Copied into a string because setenv may invalidate the pointer from getenv. The optional
        // tells an unset variable from an empty one.
        if (const char* old = std::getenv("LOCPATH")) previousLocPath = old;
        setenv("LOCPATH", folder.c_str(), 1);
        // When this fails cLocale stays false, but LOCPATH has been changed, and the destructor
        // puts it back either way.
        cLocale = std::setlocale(LC_ALL, BuiltCommaLocale::kName) != nullptr;
    }
    ~CommaLocale() {
        // The C locale goes back to "C", not to whatever was set before.
        std::setlocale(LC_ALL, "C");
        if (previousLocPath)
            setenv("LOCPATH", previousLocPath->c_str(), 1);
        else
            unsetenv("LOCPATH");
        // Also undoes any thread locale that the code under test set in the meantime.
        uselocale(previousThreadLocale);
        std::locale::global(previous);
    }
    std::locale previous;
    locale_t previousThreadLocale;
    std::optional<std::string> previousLocPath;
    bool cLocale = false;
};

void ExpectParsingIgnoresTheLocale() {
    // The whole text has to be a number, apart from blanks around it: "3,5" gives 0 and not 3, and
    // "1,000" gives 0 and not 1. Failure and a real zero look the same.
    const std::pair<const char*, float> floats[] = {
        {"3.5", 3.5f}, {"3,5", 0}, {"", 0}, {" -2e3 ", -2000}, {"1,000", 0}, {"+.5", 0.5f}, {"abc", 0}};
    for (auto [text, value] : floats) EXPECT_FLOAT_EQ(Useful::TryParseFloat(text), value) << text;
    // 2147483648 is one past the largest int and gives 0; it is not clamped. "12.0" is no integer
    // even though its fraction is zero.
    const std::pair<const char*, int> ints[] = {{"12", 12}, {" -7 ", -7},      {"12.0", 0},
                                                {"", 0},    {"2147483648", 0}, {"2147483647", 2147483647}};
    for (auto [text, value] : ints) EXPECT_EQ(Useful::TryParseInt(text), value) << text;
}

void ExpectFormatsIgnoreTheLocale() {
    // Called after the test has changed the locale, so that whatever it sets for the thread is in
    // force for the rows below.
    Useful::SetThreadCulture();
    struct Case {
        float value;
        const char* fmt;
        const char* text;
    };
    // Midpoints go away from zero: 2.5 gives 3 and -2.5 gives -3, where rounding to even would
    // give 2 and -2. The float nearest 1.005 lies just below it, yet "1.01" is expected, so the
    // decimal value decides and not the exact binary one. -0.3 loses its sign on becoming 0.
    const Case cases[] = {
        {2.5f, "F0", "3"},    {3.5f, "F0", "4"},    {-2.5f, "F0", "-3"},    {-0.3f, "F0", "0"},
        {0.25f, "F1", "0.3"}, {0.35f, "F1", "0.4"}, {1.005f, "F2", "1.01"}, {1234.5f, "F2", "1234.50"},
        {7, "00", "07"},      {7.5f, "00", "08"},   {123, "00", "123"},     {0.45f, "F1", "0.5"},
    };
    for (const Case& c : cases) {
        // The builder is shared, so without this each row's text would follow the one before.
        Useful::ClearStrBuilder();
        Useful::StrBuilder.Append(c.value, c.fmt);
        EXPECT_EQ(Useful::StrBuilder.ToString(), c.text) << c.value << " " << c.fmt;
    }
    Useful::ClearStrBuilder();
    EXPECT_EQ(Useful::StrBuilder.Length(), 0u);
    EXPECT_GE(Useful::StrBuilder.Capacity(), 256u);
}

constexpr const char* kNoCLocale =
    "no decimal-comma C locale is installed and localedef (package locales) could not build one: "
    "this half did not run";

TEST_F(TextUnitsTest, ParsingIgnoresADecimalCommaCppLocale) {
    CommaLocale comma(false);
    ExpectParsingIgnoresTheLocale();
}

TEST_F(TextUnitsTest, ParsingIgnoresADecimalCommaCLocale) {
    CommaLocale comma(true);
    if (!comma.cLocale) GTEST_SKIP() << kNoCLocale;
    // Without a comma really in force for this thread, the checks below would pass and show
    // nothing.
    ASSERT_EQ(*std::localeconv()->decimal_point, ',') << "the C locale in force";
    ExpectParsingIgnoresTheLocale();
}

TEST_F(TextUnitsTest, FormatsAndTheirMidpointsIgnoreADecimalCommaCppLocale) {
    CommaLocale comma(false);
    ExpectFormatsIgnoreTheLocale();
}

TEST_F(TextUnitsTest, FormatsAndTheirMidpointsIgnoreADecimalCommaCLocale) {
    CommaLocale comma(true);
    if (!comma.cLocale) GTEST_SKIP() << kNoCLocale;
    ASSERT_EQ(*std::localeconv()->decimal_point, ',') << "the C locale in force";
    ExpectFormatsIgnoreTheLocale();
}

TEST_F(TextUnitsTest, TimeTexts) {
    EXPECT_EQ(Useful::TimeStringSec(90), "01:30");
    // The argument is in minutes: 0.5 is 30 seconds and 61.25 is 61:15. Minutes run past 59
    // without turning into hours.
    EXPECT_EQ(Useful::TimeString(0.5f), "00:30");
    EXPECT_EQ(Useful::TimeString(61.25f), "61:15");
    EXPECT_EQ(Useful::TimeString(125), "125:00");
}

TEST_F(TextUnitsTest, SmallNumberHelpers) {
    // In C++ -3 % 2 is -1, so a comparison of the remainder with 1 would miss negative odd
    // numbers.
    EXPECT_TRUE(Useful::IsOdd(-3));
    EXPECT_FALSE(Useful::IsOdd(4));
    // Zero counts as positive, for ints and floats alike.
    EXPECT_EQ(Useful::Sign(0), 1);
    EXPECT_EQ(Useful::Sign(-4), -1);
    EXPECT_EQ(Useful::Sign(0.0f), 1.0f);
    EXPECT_EQ(Useful::Sign(-0.1f), -1.0f);
}

TEST_F(TextUnitsTest, ConversionsAndTextsPerStandard) {
    struct Case {
        US units;
        float speed, speedKmh, altitude, close, far, fromKm;
        const char *speedText, *speedUpper, *alt, *closeText, *farText, *farUpper;
    };
    // The columns agree with one another: the aviation speed factor 1.94384 divided by 3.6 is its
    // km/h factor, about 0.53996, and the far factor times 1000 is the factor from kilometres.
    const Case cases[] = {
        {US::Metric, 3.6f, 1, 1, 1, 0.001f, 1, "km/h", "KM/H", "m", "m", "km", "KM"},
        {US::Aviation, 1.94384f, 0.5399556f, 3.28084f, 3.28084f, 0.0005399568f, 0.5399568f, "kn", "KN", "ft",
         "ft", "nmi", "NMI"},
        {US::Imperial, 2.23694f, 0.6213722f, 3.28084f, 3.28084f, 0.00062138814f, 0.62138814f, "mph", "MPH",
         "ft", "ft", "mi", "MI"},
    };
    for (const Case& c : cases) {
        Useful::UnitsMeasureStandard = c.units;
        SCOPED_TRACE(static_cast<int>(c.units));
        EXPECT_FLOAT_EQ(Useful::GetSpeedConversion(), c.speed);
        EXPECT_FLOAT_EQ(Useful::GetSpeedConversionFromKMH(), c.speedKmh);
        EXPECT_FLOAT_EQ(Useful::GetAltitudeConversion(), c.altitude);
        EXPECT_FLOAT_EQ(Useful::GetDistanceConversion(true), c.close);
        EXPECT_FLOAT_EQ(Useful::GetDistanceConversion(false), c.far);
        EXPECT_FLOAT_EQ(Useful::GetDistanceConversionFromKM(), c.fromKm);
        // US::None falls back to the current standard, so it gives the same text as passing the
        // row's units.
        EXPECT_STREQ(Useful::GetSpeedUnitString(US::None), c.speedText);
        EXPECT_STREQ(Useful::GetSpeedUnitStringUpper(c.units), c.speedUpper);
        EXPECT_STREQ(Useful::GetAltitudeUnitString(), c.alt);
        EXPECT_STREQ(Useful::GetDistanceUnitString(true, US::None), c.closeText);
        EXPECT_STREQ(Useful::GetDistanceUnitString(false, c.units), c.farText);
        EXPECT_STREQ(Useful::GetDistanceUnitStringUpper(false, US::None), c.farUpper);
    }
    // Any standard but metric and imperial reads as aviation.
    EXPECT_FLOAT_EQ(Useful::GetSpeedConversion(99), Useful::MStoKN);
    // The loop has left the current standard at Imperial, so the knots factor can come only from
    // the argument.
    EXPECT_FLOAT_EQ(Useful::GetSpeedConversionFromKMH(7), Useful::KMHtoKN);
    EXPECT_FLOAT_EQ(Useful::GetAltitudeConversion(2), Useful::MtoFT);
}

TEST_F(TextUnitsTest, ReplaceSpeedAndFarDist) {
    struct Case {
        US units;
        const char* in;
        const char* out;
    };
    // A whole number is cut, not rounded: 100 km/h is 53.996 kn and reads 53. A decimal one keeps
    // its number of places, so 12.25 km/h gives 7.61 mph. The unit must follow a number and a
    // space, which leaves "5km" and "the km mark" alone. A number too large for an int becomes 0.
    const Case cases[] = {
        {US::Metric, "Keep 100 km/h", "Keep 100 km/h"},
        {US::Aviation, "Climb to 10 km", "Climb to 5 nmi"},
        {US::Aviation, "Keep 100 km/h", "Keep 53 kn"},
        {US::Imperial, "Keep 100 km/h", "Keep 62 mph"},
        {US::Imperial, "(10 km)", "(6 mi)"},
        {US::Aviation, "5km stays", "5km stays"},
        {US::Aviation, "the km mark", "the km mark"},
        {US::Aviation, "1.5 km", "0.8 nmi"},
        {US::Imperial, "fly 12.25 km/h then 3 km/", "fly 7.61 mph then 1 mi"},
        {US::Aviation, "10 km and 20 km/h.", "5 nmi and 10 kn."},
        {US::Aviation, "99999999999 km", "0 nmi"},
    };
    for (const Case& c : cases) {
        Useful::UnitsMeasureStandard = c.units;
        EXPECT_EQ(Useful::ReplaceSpeedAndFarDist(c.in), c.out) << c.in;
    }
}

TEST_F(TextUnitsTest, Colours) {
    auto near = [](const Color& a, const Color& b) {
        return std::fabs(a.r - b.r) < 1e-4f && std::fabs(a.g - b.g) < 1e-4f && std::fabs(a.b - b.b) < 1e-4f &&
               std::fabs(a.a - b.a) < 1e-4f;
    };
    EXPECT_TRUE(near(Useful::ColorFromInt(255, 128, 0), Color(1, 0.50196f, 0, 1)));
    // The fourth argument is alpha on the same 0 to 255 scale, 51 / 255 = 0.2; left out, alpha is
    // 1.
    EXPECT_TRUE(near(Useful::ColorFromInt(0, 0, 0, 51), Color(0, 0, 0, 0.2f)));

    using E = Useful::ColorElemName;
    const Color base(0.1f, 0.2f, 0.3f, 0.4f);
    const float vals[] = {0.7f, 0.8f, 0.9f};
    // A single channel takes the first value alone, RGB takes all three and keeps alpha, and an
    // unknown element returns the colour unchanged.
    const std::pair<E, Color> cases[] = {{E::A, {0.1f, 0.2f, 0.3f, 0.7f}},   {E::R, {0.7f, 0.2f, 0.3f, 0.4f}},
                                         {E::G, {0.1f, 0.7f, 0.3f, 0.4f}},   {E::B, {0.1f, 0.2f, 0.7f, 0.4f}},
                                         {E::RGB, {0.7f, 0.8f, 0.9f, 0.4f}}, {static_cast<E>(9), base}};
    for (auto [elem, expected] : cases)
        EXPECT_TRUE(near(Useful::ChangeColorElements(base, elem, vals), expected)) << static_cast<int>(elem);
    // Int values are scaled by 1/255 on the way in, so 51 becomes 0.2. The explicit span type at
    // the call picks that overload.
    const int bytes[] = {255, 0, 51};
    EXPECT_TRUE(
        near(Useful::ChangeColorElements(base, E::RGB, std::span<const int>(bytes)), {1, 0, 0.2f, 0.4f}));

    EXPECT_TRUE(near(Useful::MultiplyColorRGB(base, 2), {0.2f, 0.4f, 0.6f, 0.4f}));
    // The factor's alpha of 0 is ignored: only red, green and blue are multiplied.
    EXPECT_TRUE(near(Useful::MultiplyColorRGB(base, Color(1, 0, 2, 0)), {0.1f, 0, 0.6f, 0.4f}));

    EXPECT_TRUE(near(Useful::HSLToRGB(0, 1, 0.5f), Color(1, 0, 0, 1)));
    // With saturation 0 the hue has no effect and the result is a grey of the given lightness. Hue
    // is a fraction of a full turn, so 1/3 is green and 2/3 blue.
    EXPECT_TRUE(near(Useful::HSLToRGB(0.73f, 0, 0.3f), Color(0.3f, 0.3f, 0.3f, 1)));
    EXPECT_TRUE(near(Useful::HSLToRGB(0.5f, 1, 0), Color(0, 0, 0, 1)));
    EXPECT_TRUE(near(Useful::HSLToRGB(1.0f / 3, 1, 0.5f), Color(0, 1, 0, 1)));
    EXPECT_TRUE(near(Useful::HSLToRGB2(0, 1, 0.5f), Color(1, 0, 0, 1)));
    EXPECT_TRUE(near(Useful::HSLToRGB2(2.0f / 3, 1, 0.5f), Color(0, 0, 1, 1)));
}

}  // namespace
