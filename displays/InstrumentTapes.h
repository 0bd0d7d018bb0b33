// The text tapes of the glass instruments, without a world: a scrolling tape is a multi-line label moved
// by the remainder of its value and rewritten from a base value, and the pitch ladder is numbers joined by
// runs of the template's line character. The screens and the head-up displays compose their own pieces.
#pragma once
#include <string_view>

#include "engine/math/Math.h"
#include "engine/text/StringBuilder.h"

class InstrumentTapes {
public:
    InstrumentTapes() = delete;

    // Where a tape stands for a value w >= 0: r = w modulo maxVal moves the label, the base w - r is the
    // value of its middle line. A tape of no travel (maxVal 0) never moves.
    struct TapePos {
        float Remainder = 0;
        int Base = 0;
    };
    static TapePos Position(float w, float maxVal);
    // Label units per value unit: (line height x intervals x linesPerInterval - 1) / maxVal; 0 without
    // travel, so a template of step or interval 0 leaves the label where it is.
    static float Factor(float lineHeight, float intervals, float linesPerInterval, float maxVal);

    // Lines k = 0 .. 2 mid - 1 from the top, of value base + step (mid - k): negative values are empty lines,
    // even lines read prefix, value, suffix, odd ones the odd line.
    static void BuildTape(engine::StringBuilder& sb, int base, int step, int mid, std::string_view evenPrefix,
                          std::string_view evenSuffix, std::string_view oddLine);

    // The ladder for pitch a (degrees, nose up positive): s = Sign(a), r = |a| modulo maxVal, C = a - s r.
    struct LadderPos {
        float Offset = 0;  // s r, moves the label by -Offset x factor
        int Centre = 0;    // C
    };
    static LadderPos Ladder(float pitchDeg, float maxVal);
    // Past the vertical the numbers count down again: 100 reads 80.
    static int LadderShownValue(int x);
    // 2 mid + 1 lines: values C + step (mid - k) for k < 2 mid, then C - step mid; positive values read
    // w plus w, negative ones w minus w, 0 the horizon; every line but the last is followed by separator.
    static void BuildLadder(engine::StringBuilder& sb, int centre, int step, int mid, std::string_view plus,
                            std::string_view minus, std::string_view horizon, std::string_view separator);

    // The heading tape's labels: tens of degrees brought into 0..35 by one turn either way.
    static int HeadingTapeLabel(float headingTens, float maxVal, int step, int index, int count);

    // The landing-path deviation against a landing direction (the checkpoint's forward) at a touchdown
    // point, all flattened onto the ground.
    struct Deviation {
        float ContainerAngle = 0;  // local Z of the group: the course difference, signed
        float AlignmentAngle = 0;  // 0 before the threshold, 180 past it
        float DeviationX = 0;      // the bar's offset, clamped to the template's maximum
    };
    static Deviation LandingDeviation(const engine::Vector3& bodyPos, const engine::Vector3& bodyFwd,
                                      const engine::Vector3& cpPos, const engine::Vector3& cpFwd,
                                      float pointsPerDeg, float maxPoints);
};
