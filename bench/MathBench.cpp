/*
 * Times a vector rotation, an Euler round trip, a matrix inverse and a random draw, each alone in
 * its loop, with DoNotOptimize keeping the compiler from dropping the unused result.
 */
#include <benchmark/benchmark.h>

#include "engine/math/Math.h"

using namespace engine;

static void BM_QuaternionRotateVector(benchmark::State& state) {
    Quaternion q = Quaternion::Euler(10, 20, 30);
    Vector3 v(1, 2, 3);
    for (auto _ : state) {
        // Feeding the result back in makes each rotation wait for the one before, so the figure is
        // latency, not throughput.
        v = q * v;
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_QuaternionRotateVector);

static void BM_EulerRoundTrip(benchmark::State& state) {
    float yaw = 0;
    for (auto _ : state) {
        Vector3 e = Quaternion::Euler(15, yaw, 5).eulerAngles();
        benchmark::DoNotOptimize(e);
        yaw += 0.1f;
    }
}
BENCHMARK(BM_EulerRoundTrip);

static void BM_MatrixTrsInverse(benchmark::State& state) {
    Quaternion q = Quaternion::Euler(10, 20, 30);
    for (auto _ : state) {
        Matrix4x4 m = Matrix4x4::TRS(Vector3(1, 2, 3), q, Vector3(2, 2, 2)).inverse();
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_MatrixTrsInverse);

static void BM_RandomInsideUnitSphere(benchmark::State& state) {
    RandomSource r(1);
    for (auto _ : state) benchmark::DoNotOptimize(r.insideUnitSphere());
}
BENCHMARK(BM_RandomInsideUnitSphere);
