// On-screen markers over the 3D view: an arrow pointing at a target from the screen edge, an icon over
// it and a label, recomputed every time the camera has moved (a camera-move receiver of order 2).
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/ui/UILabel.h"
#include "foundation/ArrayR.h"

namespace engine {
class Camera;
}

class FollowCams;

class MarkersDisplay : public engine::Behaviour {
public:
    enum class Relation : int { Neutral = 0, Enemy = 1, Ally = 2, Own = 3, Undefined = 10 };
    enum class TargetType : int {
        Checkpoint = 0,
        Aircraft = 1,
        Missile = 2,
        Vehicle = 3,
        Person = 4,
        Runway = 7,
        CargoItem = 9,
        AimPoint = 10,
        Signal = 15,
        MapMarker = 20
    };
    // A flag set.
    enum class VisualType : uint16_t {
        None = 0,
        ShowArrow = 1,
        ShowTarget = 2,
        ShowAllBasic = 3,
        ShowLabel = 4,
        AdjustLabelPos = 8,
        KeepVertical = 16,
        ScaleAtDistance = 32,
        ScaleWhenTilted = 64,
        DrawWhenOutside = 128,
        Spin = 256
    };

    struct TargetTypeData {
        TargetType Type = TargetType::Checkpoint;
        std::vector<engine::Ref<engine::GameObject>> Prefabs;  // icon templates by variant
        int IdxScaleFactors = 0;

        template <class V>
        void Fields(V& v) {
            v("TargetType", Type);
            v("Prefabs", Prefabs);
            v("IdxScaleFactors", IdxScaleFactors);
        }
    };

    struct Marker {
        int UniqueId = 0;
        engine::Ref<engine::Component> Target;
        int TargetData = -1;  // index in TargetTypesData, -1 for none
        engine::Ref<engine::Transform> FocalTrans;
        MarkersDisplay::Relation Relation = MarkersDisplay::Relation::Own;
        engine::Ref<engine::GameObject> InstArrow;
        engine::Ref<engine::GameObject> InstTarget;
        engine::Ref<engine::UILabel> Label;
        uint16_t Visual = 0;
        float YScaleCoef = 1;  // the icon template's Y/X scale ratio
        bool isFirstUpdateToCome = true;

        // With alterUIItems the label, icon and arrow follow their flags.
        void SetVisualFlag(VisualType flag, bool on, bool alterUIItems);
        bool GetVisualFlag(VisualType flag) const { return (Visual & static_cast<uint16_t>(flag)) != 0; }
        void DestroyInstances();
    };

    // Authored.
    engine::Ref<engine::Transform> ParentMarkers;  // a 2D layer, origin at the screen centre, UI units
    engine::Ref<engine::GameObject> PrefabArrow;
    std::vector<TargetTypeData> TargetTypesData;
    engine::Vector2 LabelOffset;
    std::vector<engine::Vector4> ScaleFactors;  // near distance, far distance, near scale, far scale
    std::vector<engine::Color> ColorsRelation;  // by Relation value

    template <class V>
    void Fields(V& v) {
        v("ParentMarkers", ParentMarkers);
        v("PrefabArrow", PrefabArrow);
        v("TargetTypesData", TargetTypesData);
        v("LabelOffset", LabelOffset);
        v("ScaleFactors", ScaleFactors);
        v("ColorsRelation", ColorsRelation);
    }

    // By the game panel, once.
    void OneTimeInit();
    void OnDestroy() override;

    int AddMarker(engine::Component* target, int variant, Relation relation);
    bool RemoveMarker(int uniqueId);
    bool RemoveMarker(const engine::Component* target);
    void RemoveAllMarkersOfType(TargetType type);
    // Keeps the map marker's.
    void RemoveAllMarkers();
    Marker* GetMarker(int uniqueId);
    const TargetTypeData* GetTargetTypeData(TargetType type) const;
    // No data: a checkpoint.
    TargetType TypeOf(const Marker& marker) const;
    // The data's template at that index, or none.
    engine::GameObject* GetPrefab(const Marker& marker, int variant) const;
    void RefreshMarkerVisual(const engine::Component* target, VisualType visualFlag, bool flagOn);
    // Places a caller's indicator over a world point, turned along the projected right direction and
    // blended from where it was by `lerp`; false off screen or before the first camera move.
    bool RefreshExternalIndicator(engine::Transform* indicator, const engine::Vector3& worldPoint,
                                  const engine::Vector3& worldRightDir, float lerp);
    void UpdateOnCamMoved(FollowCams& followCams);
    // Inside the screen at the viewport point, or on its edge (drawWhenOutside), or parked just off the
    // right edge; true when inside.
    bool ClipIndicatorInsideScreen(engine::Transform* indicator, const engine::Vector3& viewportPoint,
                                   bool drawWhenOutside, bool rotate);

    int Count() const { return markers.Count(); }
    // The colour of a relation, or none (reported once) when the table has none for it.
    const engine::Color* RelationColor(Relation relation);
    const Marker& At(int index) const { return markers[index]; }

private:
    engine::GameObject* MakeInstance(engine::GameObject* tpl, Marker& marker, const engine::Color* color);
    void PlaceMarker(Marker& marker);
    void ScaleIcon(Marker& marker, engine::Transform* icon, float depth);
    void LeanIcon(Marker& marker, engine::Transform* icon);

    ArrayR<Marker> markers{0, 4};
    int nextUniqueId = 0;
    engine::Ref<engine::Camera> cam;
    float aspect = 0, hOver2 = 0, wOver2 = 0;
    bool registered = false;
    bool badColorReported = false, badScaleReported = false, badEmitterReported = false;
};

ENGINE_ENUM(MarkersDisplay::Relation, {"Neutral", 0}, {"Enemy", 1}, {"Ally", 2}, {"Own", 3},
            {"Undefined", 10});
ENGINE_ENUM(MarkersDisplay::TargetType, {"Checkpoint", 0}, {"Aircraft", 1}, {"Missile", 2}, {"Vehicle", 3},
            {"Person", 4}, {"Runway", 7}, {"CargoItem", 9}, {"AimPoint", 10}, {"Signal", 15},
            {"MapMarker", 20});
