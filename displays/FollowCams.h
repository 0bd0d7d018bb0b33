// The least of the camera rig that other displays read: the current pivot and where it sits. The camera
// work itself (placement, floating origin, receivers) is still to come.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"

// One camera position of a body; only its category is needed so far.
class CamPivot : public engine::Behaviour {
public:
    enum class Category : int {
        Undefined = 0,
        Floating = 1,
        Attached = 2,
        Near = 3,
        Interior = 4,
        Cinematic = 5,
        Special = 6
    };

    Category Categ = Category::Undefined;

    template <class V>
    void Fields(V& v) {
        v("Categ", Categ);
    }
};

class FollowCams : public engine::Behaviour {
public:
    // Null when no pivot is selected.
    CamPivot* CrtCamPivot() const { return crtCamPivot.get(); }
    void SetCrtCamPivot(CamPivot* pivot) { crtCamPivot = pivot; }
    CamPivot::Category CrtCamGategory() const;
    // The view is inside a cockpit or cabin.
    bool IsCrtPivotInside() const { return CrtCamGategory() == CamPivot::Category::Interior; }

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Ref<CamPivot> crtCamPivot;
};

ENGINE_ENUM(CamPivot::Category, {"Undefined", 0}, {"Floating", 1}, {"Attached", 2}, {"Near", 3},
            {"Interior", 4}, {"Cinematic", 5}, {"Special", 6});
