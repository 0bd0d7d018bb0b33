#include "displays/FollowCams.h"

#include "foundation/Useful.h"

ENGINE_COMPONENT(CamPivot);
ENGINE_COMPONENT(FollowCams);

CamPivot::Category FollowCams::CrtCamGategory() const {
    CamPivot* pivot = crtCamPivot.get();
    return pivot ? pivot->Categ : CamPivot::Category::Undefined;
}

void FollowCams::Awake() {
    Useful::UseFollowCams = this;
}

void FollowCams::OnDestroy() {
    if (Useful::UseFollowCams.get() == this) Useful::UseFollowCams = nullptr;
}
