// The missile detector's screen: a plan view around the aircraft, nose up, with an arrow per missile the
// detector reports, placed by bearing on a shaped range scale and turned to the missile's heading, and a
// block about the locked-on missile. Its arrows exist only while it shows.
#pragma once
#include <memory>
#include <vector>

#include "displays/ScreenCockpit.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/UILabel.h"

class AircraftPhysics;
class MissileDetector;
class MissilePhysics;

class ScreenDTC : public ScreenCockpit {
public:
    struct MissileItem {
        engine::Ref<MissilePhysics> Phys;        // none once removed
        engine::Ref<engine::GameObject> Sprite;  // the arrow
        bool ToDisplayFlag = false;              // listed by the detector this frame
    };

    engine::Ref<engine::UILabel> TitleLabel, StatusLabel, SpeedLabel, DistanceLabel, EstimatedTimeLabel,
        TrackingQualLabel, TypeMissileLabel;
    engine::Ref<engine::GameObject> FrameTracking;
    engine::Ref<engine::Transform> DisplayContainer;
    float MaxRangeMeters = 8000;
    float MaxRangePixels = 75;
    float AngleMaxRange = 0;  // degrees
    float AngleCenter = 60;   // degrees
    engine::Ref<engine::Transform> LockedOnTriangleIcon;
    engine::Ref<engine::GameObject> MissileItemPrefab;
    engine::Ref<engine::GameObject> NotchLines;
    std::vector<engine::Ref<engine::UILabel>> RangeLabels;  // innermost first
    engine::Ref<engine::UILabel> CamTrackingLabel;

    template <class V>
    void Fields(V& v) {
        v("TitleLabel", TitleLabel);
        v("StatusLabel", StatusLabel);
        v("SpeedLabel", SpeedLabel);
        v("DistanceLabel", DistanceLabel);
        v("EstimatedTimeLabel", EstimatedTimeLabel);
        v("TrackingQualLabel", TrackingQualLabel);
        v("TypeMissileLabel", TypeMissileLabel);
        v("FrameTracking", FrameTracking);
        v("DisplayContainer", DisplayContainer);
        v("MaxRangeMeters", MaxRangeMeters);
        v("MaxRangePixels", MaxRangePixels);
        v("AngleMaxRange", AngleMaxRange);
        v("AngleCenter", AngleCenter);
        v("LockedOnTriangleIcon", LockedOnTriangleIcon);
        v("MissileItemPrefab", MissileItemPrefab);
        v("NotchLines", NotchLines);
        v("RangeLabels", RangeLabels);
        v("CamTrackingLabel", CamTrackingLabel);
    }
    static void Messages(engine::MessageTable<ScreenDTC>& m) {
        m.On("OnMissileCamera", &ScreenDTC::OnMissileCamera);
    }

    void ExplicitInit(PhysSystem* body) override;
    bool SuitsBody(PhysSystem* body) const override;
    void ExecuteOnEnable() override;
    void ExecuteOnDisable() override;
    void LateUpdate() override;

    // A screen button toggles the automatic missile camera.
    void OnMissileCamera();

    // Local position and roll of a missile's arrow for the detector at o with flat forward f.
    struct Placement {
        engine::Vector3 Pos;
        float Roll = 0;  // degrees about the screen normal
    };
    Placement Place(const engine::Vector3& o, const engine::Vector3& f, const engine::Vector3& missilePos,
                    const engine::Vector3& missileFwd) const;

    const std::vector<std::unique_ptr<MissileItem>>& Items() const { return missileItems; }
    bool LockedOnCleared() const { return lockedOnCleared; }

private:
    void RefreshRangeLabels();
    void RefreshCameraTrackingLabel();
    void UpdateDisplayedItems();
    void UpdateItem(MissileItem& item, const engine::Vector3& o, const engine::Vector3& f);
    void UpdateLockedOnItem();
    void ClearLockedOn();
    void DestroyItems();

    engine::Ref<AircraftPhysics> aircraft;
    engine::Ref<MissileDetector> missileDetector;
    std::vector<std::unique_ptr<MissileItem>> missileItems;
    float maxRangeMetersInv = 0;
    float cosineMaxRange = 1, cosineCenter = 1;
    bool lockedOnCleared = false;
};
