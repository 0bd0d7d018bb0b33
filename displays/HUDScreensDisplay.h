// The flat instrument screens of the game panel. So far the screen shown and the switch to a kind of
// screen, for a while or for good; building the screens for a body comes with the cockpit displays.
#pragma once
#include <vector>

#include "displays/ScreenCockpit.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/Time.h"

class HUDScreensDisplay : public engine::Behaviour {
public:
    std::vector<engine::Ref<ScreenCockpit>> Screens;

    template <class V>
    void Fields(V& v) {
        v("Screens", Screens);
    }

    ScreenCockpit* CrtScreen() const { return crtScreen.get(); }
    void ShowScreen(ScreenCockpit* screen) { crtScreen = screen; }
    template <class T>
    T* FindScreen() const {
        for (const auto& s : Screens)
            if (T* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    // To the first screen of that kind unless it shows already; with a time above 0 the previous screen
    // returns after that many seconds of game time.
    template <class T>
    void SwitchToScreen(float time) {
        T* next = FindScreen<T>();
        if (!next || dynamic_cast<T*>(CrtScreen())) return;
        returnScreen = time > 0 ? crtScreen : engine::Ref<ScreenCockpit>();
        returnAt = time > 0 ? engine::Time::time() + time : 0;
        crtScreen = next;
    }

    void Update() override;

private:
    engine::Ref<ScreenCockpit> crtScreen;
    engine::Ref<ScreenCockpit> returnScreen;
    float returnAt = 0;
};
