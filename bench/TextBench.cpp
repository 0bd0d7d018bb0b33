/*
 * Times short text work: a label formatted into a reused builder and into a fresh string, a float
 * appended as text, and a float parsed back. Both label benchmarks take the same arguments, so
 * their difference is the cost of the destination.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "engine/text/Format.h"
#include "engine/text/Parse.h"
#include "engine/text/StringBuilder.h"

namespace {

// One instrument label per frame, rebuilt in a warmed-up builder.
void BM_LabelPerFrameBuilder(benchmark::State& state) {
    engine::StringBuilder sb(64);
    float speed = 123.456f;
    int frame = 0;
    for (auto _ : state) {
        // The arguments change with the frame: at frame 75 they are about 124.206, KN, 15 and 5.
        sb.Clear().AppendFormat("{0:F0} {1} {2:00}:{3:00}", speed + frame * 0.01f, "KN", frame % 60,
                                frame % 7);
        benchmark::DoNotOptimize(sb.CStr());
        ++frame;
    }
}
BENCHMARK(BM_LabelPerFrameBuilder);

// The same label through a fresh string each time, for comparison.
void BM_LabelPerFrameString(benchmark::State& state) {
    float speed = 123.456f;
    int frame = 0;
    for (auto _ : state) {
        std::string s =
            engine::Format("{0:F0} {1} {2:00}:{3:00}", speed + frame * 0.01f, "KN", frame % 60, frame % 7);
        benchmark::DoNotOptimize(s.data());
        ++frame;
    }
}
BENCHMARK(BM_LabelPerFrameString);

void BM_DefaultTextFloat(benchmark::State& state) {
    std::string out;
    out.reserve(32);
    float v = 0.1234567f;
    for (auto _ : state) {
        out.clear();
        engine::AppendFloat(out, v);
        benchmark::DoNotOptimize(out.data());
        v += 0.001f;
    }
}
BENCHMARK(BM_DefaultTextFloat);

void BM_TryParseFloat(benchmark::State& state) {
    float v = 0;
    for (auto _ : state) {
        // The text stands for -12.345678 and makes the parser meet outer spaces, a sign, a
        // fraction and an exponent.
        bool ok = engine::TryParseFloat(" -1234.5678e-2 ", v);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_TryParseFloat);

}  // namespace
