// Counts the click sounds the game asks of its UI manager. The manager only wakes (to register itself) and
// never starts, so it touches no settings store.
#pragma once
#include "engine/core/World.h"
#include "foundation/Useful.h"
#include "shell/UIManager.h"

namespace gameuitest {

class ClickCounter : public engine::Behaviour {
public:
    int clicks = 0;
    static void Messages(engine::MessageTable<ClickCounter>& m) {
        m.On("PlayClickButtonSound", &ClickCounter::Click);
    }
    void Click() { ++clicks; }

    static ClickCounter* Add(engine::World& world) {
        engine::GameObject* ui = world.Create("UI manager");
        ui->AddComponent<UIManager>()->SetEnabled(false);
        return ui->AddComponent<ClickCounter>();
    }
};

}  // namespace gameuitest
