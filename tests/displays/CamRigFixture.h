// A camera rig on a bare world: a main camera with FollowCams, its near and far cameras, and bodies
// with pivots added in a line each. Components are added to inactive objects so that their fields are
// set before Awake derives anything from them.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "displays/CamPivot.h"
#include "displays/CamViews.h"
#include "displays/Cockpit.h"
#include "displays/FollowCams.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "foundation/PhysSystem.h"
#include "foundation/RealDTUpdate.h"
#include "foundation/Useful.h"
#include "tests/support/UsefulSettingsGuard.h"

// A body of a chosen type, nothing more.
class ViewedBody : public PhysSystem {
public:
    PhysTypeSystem Type = PhysTypeSystem::Aircraft;
    void ExplicitInit() override { initialized = true; }
    PhysTypeSystem PhysType() const override { return Type; }
    engine::Vector3 Dimensions() const override { return {10, 3, 12}; }
};

// Remembers where the rig put the head-up display and whether the cockpit is shown.
class TestCockpit : public Cockpit {
public:
    std::vector<HUDPivot> Switches;
    std::vector<bool> InsideCalls;
    void SwitchHUDAndScreens(HUDPivot pivotType) override { Switches.push_back(pivotType); }
    void PrepareForInsideView(bool inside) override { InsideCalls.push_back(inside); }
};

class CamRigFixture : public ::testing::Test {
protected:
    using F = CamPivot::Flavour;
    using C = CamPivot::Category;
    using G = CamPivot::Grouping;

    static constexpr float kDefaultNear = 0.3f;
    static constexpr float kDefaultFar = 20000;

    void SetUp() override {
        world.Create("RealDT")->AddComponent<RealDTUpdate>();
        camObject = world.Create("MainCamera");
        camObject->SetActive(false);
        camObject->SetTag("MainCamera");
        mainCam = camObject->AddComponent<engine::Camera>();
        mainCam->nearClipPlane = kDefaultNear;
        mainCam->farClipPlane = kDefaultFar;
        nearCam = world.Create("NearCamera", camObject->transform())->AddComponent<engine::Camera>();
        nearCam->SetEnabled(false);
        farCam = world.Create("FarCamera", camObject->transform())->AddComponent<engine::Camera>();
        farCam->SetEnabled(false);
        cams = camObject->AddComponent<FollowCams>();
        cams->NearCamera = nearCam;
        cams->FarCamera = farCam;
        cams->CamFlavours = {F::Forward_Floating, F::Forward_Attached, F::Cockpit_Captain,
                             F::Free_Orbit,       F::Invalid,          F::Left_Attached};
    }

    // Activates the rig once the test has set its fields.
    FollowCams* Rig() {
        camObject->SetActive(true);
        return cams;
    }

    CamViews* Body(PhysTypeSystem type = PhysTypeSystem::Aircraft, const std::string& name = "Body") {
        engine::GameObject* go = world.Create(name);
        go->SetActive(false);
        auto* body = go->AddComponent<ViewedBody>();
        body->Type = type;
        auto* views = go->AddComponent<CamViews>();
        views->PhysSystem = body;
        go->SetActive(true);
        return views;
    }

    CamPivot* Pivot(CamViews* views, F flavour, C category, std::initializer_list<float> params = {},
                    G group = G::AircraftDefault, engine::Vector3 localPos = {}) {
        engine::GameObject* go =
            world.Create(CamPivot::GetCamPivotNameFromFlavour(flavour, false), views->transform());
        go->SetActive(false);
        go->transform()->SetLocalPosition(localPos);
        auto* pivot = go->AddComponent<CamPivot>();
        pivot->Flavo = flavour;
        pivot->Categ = category;
        pivot->Group = group;
        pivot->Params = params;
        go->SetActive(true);
        views->Pivots.emplace_back(pivot);
        return pivot;
    }

    void Frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) world.Frame(dt);
    }

    // First, so that it puts the settings back after the world (and its quitting flag) is gone.
    testsupport::UsefulSettingsGuard settings;
    engine::World world;
    engine::GameObject* camObject = nullptr;
    engine::Camera* mainCam = nullptr;
    engine::Camera* nearCam = nullptr;
    engine::Camera* farCam = nullptr;
    FollowCams* cams = nullptr;
};
