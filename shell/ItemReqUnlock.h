// One unlock a mission needs, in the briefing: owned (green, checked) or still to buy with its price.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"

struct UnlockAcquisition;

#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"

class ItemReqUnlock : public engine::Behaviour {
public:
    engine::Ref<engine::UISprite> Frame;
    engine::Ref<engine::UILabel> ReqLabel;
    engine::Ref<engine::UISprite> LineVertical;
    engine::Ref<engine::UILabel> WingsCostLabel;  // its parent groups the cost and its coin
    engine::Ref<engine::GameObject> Checked;

    template <class V>
    void Fields(V& v) {
        v("Frame", Frame);
        v("ReqLabel", ReqLabel);
        v("LineVertical", LineVertical);
        v("WingsCostLabel", WingsCostLabel);
        v("Checked", Checked);
    }

    static constexpr float ZOffset = -1;
    static constexpr engine::Color LockedColor{1, 197 / 255.0f, 0, 1};
    static constexpr engine::Color UnlockedColor{0, 1, 0, 1};

    // Placed under parent at yPos; the row's height, which is the frame's as authored.
    float Init(engine::Transform* parent, const UnlockAcquisition& unlock, int costUnlock, float yPos);
};
