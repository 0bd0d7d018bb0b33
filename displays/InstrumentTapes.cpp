/*
 * Does the arithmetic and text building for scrolling tapes, the pitch ladder and landing
 * guidance, holding no state of its own. A value is split into a remainder, which shifts a label,
 * and a base, from which its lines are written; the two must come from the same maxVal or the text
 * jumps as it scrolls. Degenerate ranges give zeros instead of a division by zero.
 */
#include "displays/InstrumentTapes.h"

#include <cmath>

using engine::Vector3;

// With w = 127 and maxVal = 15 the remainder is 7 and the base 120.
InstrumentTapes::TapePos InstrumentTapes::Position(float w, float maxVal) {
    TapePos p;
    // The negated test also catches a NaN range, and a non-finite w must not reach the cast to
    // int.
    if (!(maxVal > 0) || !std::isfinite(w)) return p;
    p.Remainder = std::fmod(w, maxVal);
    p.Base = static_cast<int>(w - p.Remainder);
    return p;
}

float InstrumentTapes::Factor(float lineHeight, float intervals, float linesPerInterval, float maxVal) {
    if (!(maxVal > 0)) return 0;
    return (lineHeight * intervals * linesPerInterval - 1) / maxVal;
}

void InstrumentTapes::BuildTape(engine::StringBuilder& sb, int base, int step, int mid,
                                std::string_view evenPrefix, std::string_view evenSuffix,
                                std::string_view oddLine) {
    for (int k = 0; k < 2 * mid; ++k) {
        if (k > 0) sb.Append('\n');
        const int value = base + step * (mid - k);
        // The line break is already written, so a skipped value leaves an empty line and the
        // middle line stays in place.
        if (value < 0) continue;
        if (k % 2 == 0)
            sb.Append(evenPrefix).Append(value).Append(evenSuffix);
        else
            sb.Append(oddLine);
    }
}

InstrumentTapes::LadderPos InstrumentTapes::Ladder(float pitchDeg, float maxVal) {
    LadderPos p;
    if (!std::isfinite(pitchDeg)) return p;
    const float s = pitchDeg >= 0 ? 1.0f : -1.0f;
    // Working on the magnitude mirrors the ladder about the horizon: -17 with maxVal 15 gives
    // Offset -2 and Centre -15.
    const float r = maxVal > 0 ? std::fmod(std::fabs(pitchDeg), maxVal) : 0;
    p.Offset = s * r;
    p.Centre = static_cast<int>(pitchDeg - s * r);
    return p;
}

int InstrumentTapes::LadderShownValue(int x) {
    const int ax = x < 0 ? -x : x;
    return ax <= 90 ? ax : 180 - ax;
}

void InstrumentTapes::BuildLadder(engine::StringBuilder& sb, int centre, int step, int mid,
                                  std::string_view plus, std::string_view minus, std::string_view horizon,
                                  std::string_view separator) {
    for (int k = 0; k <= 2 * mid; ++k) {
        const int x = k < 2 * mid ? centre + step * (mid - k) : centre - step * mid;
        if (x == 0) {
            sb.Append(horizon);
        } else {
            const int w = LadderShownValue(x);
            sb.Append(w).Append(x > 0 ? plus : minus).Append(w);
        }
        if (k < 2 * mid) sb.Append(separator);
    }
}

int InstrumentTapes::HeadingTapeLabel(float headingTens, float maxVal, int step, int index, int count) {
    const float r = maxVal > 0 ? std::fmod(headingTens, maxVal) : 0;
    int v = static_cast<int>(headingTens - r) + step * (index - count / 2);
    // Tens of degrees wrap at 36: at heading 35 the next label is 36 and reads 0, and at 0 the one
    // before is -1 and reads 35. Only one turn is corrected.
    if (v < 0)
        v += 36;
    else if (v > 35)
        v -= 36;
    return v;
}

namespace {

Vector3 Flat(Vector3 v) {
    v.y = 0;
    return v;
}

float SignY(const Vector3& a, const Vector3& b) {
    return Vector3::Cross(a, b).y < 0 ? -1.0f : 1.0f;
}

}  // namespace

InstrumentTapes::Deviation InstrumentTapes::LandingDeviation(const Vector3& bodyPos, const Vector3& bodyFwd,
                                                             const Vector3& cpPos, const Vector3& cpFwd,
                                                             float pointsPerDeg, float maxPoints) {
    Deviation d;
    const Vector3 t = Flat(cpFwd), f = Flat(bodyFwd);
    const float alpha = Vector3::Angle(f, t);
    // Near 0 and 180 degrees the cross product almost vanishes and its sign would flicker, so it
    // is fixed at 1.
    const float sigma = alpha > 0.1f && alpha < 179.9f ? SignY(t, f) : 1.0f;
    d.ContainerAngle = alpha * sigma;
    const Vector3 toCp = Flat(cpPos - bodyPos);
    float beta = Vector3::Angle(toCp, t);
    // Over 90 degrees the point lies behind along the landing direction, so the angle is folded
    // back: 170 becomes 10.
    if (beta > 90) {
        d.AlignmentAngle = 180;
        beta = 180 - beta;
    }
    const float sigma2 = beta > 0.1f ? SignY(t, toCp) : 1.0f;
    // Clamped before the sign is applied, so the offset stays within maxPoints on both sides: 4
    // degrees at 12 points each is 48, cut to 40 if that is the maximum.
    d.DeviationX = sigma2 * std::fmin(beta * pointsPerDeg, maxPoints);
    return d;
}
