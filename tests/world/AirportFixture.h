// Runways laid as the scene lays them, on the paths of a live paths manager: a direction path from its
// threshold through the join point to the far end, an approach chain that ends at the join point, and a
// world container whose signal lights count what the runways draw.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "tests/world/paths/PathsFixture.h"
#include "world/Airport.h"
#include "world/Runway.h"
#include "world/WorldContainer.h"

class AirportFixture : public PathsFixture {
protected:
    // A 3 degree glide slope, as rise over horizontal distance.
    static constexpr float kSlope = 0.0524f;
    static constexpr float kJoin = 310;          // threshold to join point
    static constexpr float kApproachLeg = 1500;  // each approach segment's horizontal length

    struct Direction {
        Path* path = nullptr;
        std::vector<PathPoint*> approach;  // from its first point to the last before the join point
        PathPoint* threshold = nullptr;
        PathPoint* join = nullptr;
        PathPoint* end = nullptr;
    };

    AirportFixture() {
        engine::GameObject* root = world.Create("WorldContainer");
        root->SetActive(false);
        container = root->AddComponent<WorldContainer>();
        signal = world.Create("SignalLights", root->transform())->AddComponent<engine::ParticleSystem>();
        signal->main.playOnAwake = false;
        signal->main.maxParticles = 10000;
        signal->emission.enabled = false;
        container->SignalLights = signal;
        root->SetActive(true);
    }

    // A direction path from `threshold` along the planar unit `dir`, `length` long, with an approach chain
    // of `approachSegments` legs descending along the slope to the join point.
    Direction LayDirection(int pathId, const V3& threshold, const V3& dir, float length,
                           int approachSegments) {
        Direction d;
        d.path = NewPath(pathId);
        d.threshold = Point(d.path, threshold, dir, nullptr, Straight);
        d.join = Point(d.path, threshold + dir * kJoin, dir, d.threshold, Straight);
        d.end = Point(d.path, threshold + dir * length, dir, d.join, Straight);
        PathPoint* prev = nullptr;
        for (int k = approachSegments; k >= 1; --k) {
            float back = kApproachLeg * k;
            V3 p = d.join->Position() - dir * back + V3(0, kSlope * back, 0);
            V3 facing = (d.join->Position() - p).normalized();
            prev = prev ? Point(d.path, p, facing, prev, Straight) : Loose(d.path, p, facing);
            d.approach.push_back(prev);
        }
        if (prev) {
            PathSegment* joining = prev->LinkToPoint(d.join, Straight, manager);
            joining->gameObject()->SetActive(true);
            ++d.path->NextSegmentId;
        }
        return d;
    }

    // A runway with both directions along +X (heading 090) from x = 0 to x = length, its node at the
    // middle 0.8 m above the tarmac, as the scene places it.
    Runway* LayRunway(float length = 1000, float halfWidth = 22.5f, int approachSegments = 3,
                      bool backDir = true, float lengthField = 0) {
        mainDir = LayDirection(101, V3(0, 0.8f, 0), V3::right, length, approachSegments);
        if (backDir)
            backDirection = LayDirection(102, V3(length, 0.8f, 0), V3::left, length, approachSegments);
        engine::GameObject* go = world.Create("Runway");
        go->transform()->SetPosition(V3(length / 2, 0.8f, 0));
        go->transform()->SetRotation(engine::Quaternion::LookRotation(V3::right));
        auto* r = go->AddComponent<Runway>();
        r->MainName = "RWY 09";
        r->BackName = "RWY 27L";
        r->MainDir = mainDir.path;
        if (backDir) r->BackDir = backDirection.path;
        r->HalfWidth = halfWidth;
        r->Length = lengthField;
        r->OneTimeInit(nullptr);
        return r;
    }

    // Approach records on the main direction's chain: segment k leaves approach point k.
    Runway::Approach ApproachOn(Runway::ApproachType type, int k, float relLoc, float parameter = 0) {
        Runway::Approach a;
        a.TypeApproach = type;
        a.Segment = mainDir.approach[static_cast<size_t>(k)]->SegmentsOut.front().get();
        a.RelativeLocation = relLoc;
        a.Parameter = parameter;
        return a;
    }

    static Runway::AircraftState Grounded(const V3& pos) { return {pos, true, V3::right}; }
    static Runway::AircraftState Flying(const V3& pos, const V3& moveDir) { return {pos, false, moveDir}; }

    WorldContainer* container = nullptr;
    engine::ParticleSystem* signal = nullptr;
    Direction mainDir, backDirection;
};
