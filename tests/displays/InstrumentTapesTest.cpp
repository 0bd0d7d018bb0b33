// The tapes and ladders as text, and the landing-path deviation, on worked values.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "displays/InstrumentTapes.h"

using engine::StringBuilder;
using engine::Vector3;

namespace {

// Splits text so that the number of lines is always one more than the number of line breaks. Empty
// text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) out.push_back(line);
    // getline doesn't report an empty last line, so "a\n" would give one line instead of two. The
    // speed tape ends in empty lines, and its count of 24 would come out as 23.
    if (!text.empty() && text.back() == '\n') out.push_back("");
    return out;
}

// The pieces are chosen so that a labelled line reads "300-" and an unlabelled one "-". The base
// value lands on line mid, counted from 0 at the top.
std::string SpeedTape(int base, int step, int mid) {
    StringBuilder sb;
    InstrumentTapes::BuildTape(sb, base, step, mid, "", "-", "-");
    return sb.ToString();
}

// The numbers of a ladder built with "=" runs, one per line, "H" for the horizon.
std::vector<std::string> LadderValues(float pitch, int step, float intervals, int mid) {
    // The ladder travels step times intervals before it jumps, and Ladder gives the centre value
    // for that travel. BuildLadder then writes mid lines on both sides of it.
    const InstrumentTapes::LadderPos p = InstrumentTapes::Ladder(pitch, step * intervals);
    StringBuilder sb;
    InstrumentTapes::BuildLadder(sb, p.Centre, step, mid, "=", "~", "H", "\n\n");
    std::vector<std::string> out;
    for (const std::string& line : Lines(sb.ToString())) {
        // The separator is two line breaks, so every second line is empty and carries no value.
        if (line.empty()) continue;
        out.push_back(line == "H" ? "H" : line.substr(0, line.find_first_of("=~")));
    }
    return out;
}

TEST(InstrumentTapes, TheSpeedTapeAt130KmhStartsFrom300) {
    // Step 25 over 6 intervals: the tape travels 150 before it jumps back.
    const InstrumentTapes::TapePos p = InstrumentTapes::Position(130, 6 * 25);
    // 130 is under the travel of 150, so all of it is remainder and the base stays 0.
    EXPECT_FLOAT_EQ(p.Remainder, 130);
    EXPECT_EQ(p.Base, 0);
    const std::vector<std::string> lines = Lines(SpeedTape(p.Base, 25, 12));
    ASSERT_EQ(lines.size(), 24u);
    // One line stands for 25, so twelve lines above the base is 300. The 275 under it has a mark
    // but no number.
    EXPECT_EQ(lines[0], "300-");
    EXPECT_EQ(lines[1], "-");
    EXPECT_EQ(lines[12], "0-") << "the middle line holds the base";
    EXPECT_EQ(lines[13], "") << "below 0 the tape is empty";
    EXPECT_EQ(lines[23], "");
}

TEST(InstrumentTapes, AboveOneTravelTheBaseMovesOn) {
    // 160 is one whole travel of 150 plus 10, so the tape jumps back and the middle line now holds
    // 150.
    const InstrumentTapes::TapePos p = InstrumentTapes::Position(160, 150);
    EXPECT_NEAR(p.Remainder, 10, 1e-4);
    EXPECT_EQ(p.Base, 150);
    EXPECT_EQ(Lines(SpeedTape(p.Base, 25, 12))[12], "150-");
}

TEST(InstrumentTapes, ATemplateWithoutTravelNeverMoves) {
    // A step or interval of 0 would divide by zero and put NaN into the label's transform.
    for (float maxVal : {0.0f, -5.0f}) {
        SCOPED_TRACE(maxVal);
        const InstrumentTapes::TapePos p = InstrumentTapes::Position(130, maxVal);
        EXPECT_EQ(p.Remainder, 0);
        EXPECT_EQ(InstrumentTapes::Factor(8, 6, 1, maxVal), 0);
        const InstrumentTapes::LadderPos l = InstrumentTapes::Ladder(37, maxVal);
        EXPECT_TRUE(std::isfinite(l.Offset));
        EXPECT_EQ(l.Offset, 0);
    }
    // With a real travel the factor is the height of six intervals less 1, spread over 150 units
    // of value: 47 / 150, about 0.313 per unit.
    EXPECT_FLOAT_EQ(InstrumentTapes::Factor(8, 6, 1, 150), (8 * 6 - 1) / 150.0f);
}

TEST(InstrumentTapes, TheLadderFoldsPastTheVertical) {
    // Travel is 15, and the lines run from 25 above the centre to 25 below. 37 splits into 30 + 7.
    // 100 splits into 90 + 10, and the lines past 90 count down again, so 115 reads 65. -12 keeps
    // centre 0 and offset -12, because the split goes toward zero.
    struct Case {
        const char* name;
        float pitch;
        float offset;
        int centre;
        std::vector<std::string> values;
    } cases[] = {
        {"37 nose up", 37, 7, 30, {"55", "50", "45", "40", "35", "30", "25", "20", "15", "10", "5"}},
        {"100 nose up", 100, 10, 90, {"65", "70", "75", "80", "85", "90", "85", "80", "75", "70", "65"}},
        {"level", 2, 2, 0, {"25", "20", "15", "10", "5", "H", "5", "10", "15", "20", "25"}},
        {"12 nose down", -12, -12, 0, {"25", "20", "15", "10", "5", "H", "5", "10", "15", "20", "25"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const InstrumentTapes::LadderPos p = InstrumentTapes::Ladder(c.pitch, 15);
        EXPECT_NEAR(p.Offset, c.offset, 1e-4);
        EXPECT_EQ(p.Centre, c.centre);
        EXPECT_EQ(LadderValues(c.pitch, 5, 3, 5), c.values);
    }
}

TEST(InstrumentTapes, NegativeLinesTakeTheMinusPieces) {
    StringBuilder sb;
    InstrumentTapes::BuildLadder(sb, 0, 5, 1, "+", "-", "H", "\n");
    // Values below the horizon print without a sign, so the line pieces alone tell the halves
    // apart. There is no separator after the last line.
    EXPECT_EQ(sb.ToString(), "5+5\nH\n5-5");
}

TEST(InstrumentTapes, HeadingTapeLabelsStayWithinOneTurn) {
    // Five labels, step 1 over one interval: the middle one reads the heading's tens.
    struct Case {
        float heading;
        std::vector<int> labels;
    } cases[] = {{359.96f, {33, 34, 35, 0, 1}}, {5, {34, 35, 0, 1, 2}}, {185, {16, 17, 18, 19, 20}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        std::vector<int> got;
        for (int i = 0; i < 5; ++i)
            got.push_back(InstrumentTapes::HeadingTapeLabel(c.heading / 10, 1, 1, i, 5));
        EXPECT_EQ(got, c.labels);
    }
}

TEST(InstrumentTapes, TheDeviationBarAgainstTheCentreLine) {
    // The runway points north (+Z) from its threshold at the origin.
    const Vector3 threshold(0, 0, 0), north(0, 0, 1);
    // Alignment is 0 before the threshold and 180 beyond it. The last case stands 45 degrees off
    // the centre line, and its bar stops at 20.
    struct Case {
        const char* name;
        Vector3 pos, fwd;
        float container, alignment, deviation;
    } cases[] = {
        {"on the extended centre line", {0, 300, -5000}, north, 0, 0, 0},
        {"past the threshold", {0, 50, 400}, north, 0, 180, 0},
        {"heading 30 degrees right of the runway", {0, 300, -5000}, {0.5f, 0, 0.8660254f}, 30, 0, 0},
        // 100 m left of the centre line 5 km out: 1.146 degrees, so the bar stands 1.146 points to the
        // right, where the runway is.
        {"left of the centre line", {-100, 300, -5000}, north, 0, 0, 1.1457f},
        {"right of the centre line", {100, 300, -5000}, north, 0, 0, -1.1457f},
        {"far off to the side", {-5000, 300, -5000}, north, 0, 0, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The final arguments are 1 point per degree and a limit of 20 points.
        const InstrumentTapes::Deviation d =
            InstrumentTapes::LandingDeviation(c.pos, c.fwd, threshold, north, 1, 20);
        EXPECT_NEAR(d.ContainerAngle, c.container, 0.01f);
        EXPECT_EQ(d.AlignmentAngle, c.alignment);
        EXPECT_NEAR(d.DeviationX, c.deviation, 0.01f);
    }
}

}  // namespace
