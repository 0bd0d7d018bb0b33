/*
 * Builds the row of screens for the linked body, shows one of them and lights the matching dot.
 * LinkToPhysSystem destroys the old row, creates the new one and ends in SwitchToScreen, which
 * taps, swipes and the end of a timed switch also use. The current index is kept per body kind, so
 * crtPhysSystemIdx decides which remembered index CrtScreenIdx reads and writes. While timerSwitch
 * is above 0 the current index is only temporary: a tap or swipe that changes the screen makes the
 * new choice lasting, and a rebuild first restores the earlier index.
 */
#include "displays/HUDScreensDisplay.h"

#include <cmath>
#include <cstdlib>

#include "combat/MissileDetector.h"
#include "displays/Cockpit.h"
#include "displays/ScreenMAP.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/UIWidget.h"
#include "foundation/PhysSystem.h"
#include "foundation/Useful.h"
#include "gameui/PanelGame.h"

ENGINE_COMPONENT(HUDScreensDisplay);

namespace {
constexpr float DotAlphaCurrent = 1.0f;
constexpr float DotAlphaOther = 0.5f;
constexpr int NextScreen = 255;  // any index at or past the count steps to the next screen
}  // namespace

ScreenCockpit* HUDScreensDisplay::CrtScreen() const {
    const int idx = CrtScreenIdx();
    return idx >= 0 && idx < NumScreens() ? Screens[idx].get() : nullptr;
}

// Empties the entries but keeps the length of Screens, so NumScreens stays the same until
// LinkToPhysSystem assigns a new row.
void HUDScreensDisplay::DestroyScreens() {
    for (auto& s : Screens) {
        if (ScreenCockpit* screen = s.get()) {
            // Hidden at once so it lets go of what it displays; the object itself goes at the frame's end.
            screen->gameObject()->SetActive(false);
            engine::World::Current().Destroy(screen->gameObject());
        }
        s = nullptr;
    }
    // Puts the earlier index back, so that a temporary screen is not remembered as the choice.
    // This must happen while crtPhysSystemIdx still names the old kind, hence before
    // LinkToPhysSystem changes it.
    if (timerSwitch > 0) {
        timerSwitch = 0;
        SetCrtScreenIdx(prevScreenIdx);
    }
}

void HUDScreensDisplay::LinkToPhysSystem(PhysSystem* physSystem, PanelGame* gamePanel) {
    DestroyScreens();
    if (!physSystem) return;

    const std::vector<std::string>* names = &PersonScreensPrefabsNames;
    int count = 0;
    MissileDetector* detector = nullptr;
    Cockpit* cockpit = nullptr;
    if (physSystem->PhysType() == PhysTypeSystem::Aircraft) {
        names = &AircraftScreensPrefabsNames;
        crtPhysSystemIdx = KindAircraft;
        detector = physSystem->GetComponentInChildren<MissileDetector>(true);
        // A disabled detector counts as none, so no place is made for the threat screen.
        if (detector && !detector->enabled()) detector = nullptr;
        cockpit = physSystem->GetComponentInChildren<Cockpit>(true);
        // One extra place is for the damage screen and one more for the threat screen if there is
        // a detector: 4 names with a detector make 6 places, damage at 4 and threat at 5. Without
        // a cockpit these places stay empty.
        count = static_cast<int>(names->size()) + 1 + (detector ? 1 : 0);
    } else {
        if (physSystem->PhysType() == PhysTypeSystem::Vehicle) {
            names = &VehicleScreensPrefabsNames;
            crtPhysSystemIdx = KindVehicle;
        } else {
            crtPhysSystemIdx = KindOther;
        }
        count = static_cast<int>(names->size());
    }
    Screens.assign(count, engine::Ref<ScreenCockpit>());

    engine::Transform* pivot = Pivot.get();
    int fallbackIdx = 0;
    for (int i = 0; i < static_cast<int>(names->size()); ++i) {
        Screens[i] = ScreenCockpit::CreateScreen((*names)[i], pivot, physSystem);
        // Said once per template: the row is rebuilt at every link.
        if (!Screens[i])
            engine::Log::Once("panel-screen-not-made:" + (*names)[i], engine::LogLevel::Debug,
                              "Panel screen {0} could not be made; its place stays empty", (*names)[i]);
        // The first map screen past index 0 becomes the fallback; if there is none, the fallback
        // stays 0.
        if (i > 0 && fallbackIdx == 0 && dynamic_cast<ScreenMAP*>(Screens[i].get())) fallbackIdx = i;
    }
    if (crtPhysSystemIdx == KindAircraft) {
        const int idxDMG = static_cast<int>(names->size());
        if (cockpit) {
            Screens[idxDMG] = ScreenCockpit::CreateScreen(cockpit->UIScreenDMGPrefabName, pivot, physSystem);
            if (detector)
                Screens[idxDMG + 1] =
                    ScreenCockpit::CreateScreen(cockpit->UIScreenDTCPrefabName, pivot, physSystem);
        } else {
            engine::Log::Debug("Aircraft {0} has no cockpit to name its damage and threat screens",
                               physSystem->name());
        }
    }

    // The index remembered for this kind may come from a longer row: index 5 is out of range in a
    // row of 5 and gives way to the fallback.
    if (CrtScreenIdx() >= NumScreens()) SetCrtScreenIdx(fallbackIdx);
    if (prevScreenIdx >= NumScreens()) prevScreenIdx = fallbackIdx;
    if (gamePanel) gamePanel->RefreshUIPanelsOpacity(pivot);
    // Keeps the chosen index and only applies visibility and dots to the newly made screens.
    SwitchToScreen(-1);
}

void HUDScreensDisplay::SwitchToScreen(int idx) {
    const int n = NumScreens();
    // Without screens nothing switches (and no modulo by zero); every dot goes off below.
    if (idx >= 0 && n > 0) SetCrtScreenIdx(idx >= n ? (CrtScreenIdx() + 1) % n : idx);
    const int crt = CrtScreenIdx();
    for (int i = 0; i < n; ++i)
        if (ScreenCockpit* s = Screens[i].get()) s->gameObject()->SetActive(i == crt);
    // The dots run in the reverse order of the screens.
    for (int j = static_cast<int>(ScreensMarkers.size()) - 1; j >= 0; --j) {
        engine::UIWidget* dot = ScreensMarkers[j].get();
        if (!dot) continue;
        // With 4 screens and screen 0 current, dot 3 is the bright one, and dots from 4 on are
        // disabled.
        dot->SetEnabled(j < n);
        if (j < n) dot->SetAlpha(j == n - 1 - crt ? DotAlphaCurrent : DotAlphaOther);
    }
}

// Writes the aircraft entry whatever kind is linked now and changes nothing on display. The timer
// has to be cleared, or DestroyScreens could write prevScreenIdx over this index at the next link.
void HUDScreensDisplay::PrepSwitchToScreen(int idx) {
    crtScreensIndices[KindAircraft] = idx;
    timerSwitch = 0;
}

void HUDScreensDisplay::Update() {
    if (timerSwitch <= 0) return;
    timerSwitch -= engine::Time::deltaTime();
    if (timerSwitch <= 0) {
        timerSwitch = 0;
        SwitchToScreen(prevScreenIdx);
    }
}

void HUDScreensDisplay::OnChooseScreen(VoSimpleDrag::DragData dragData) {
    switch (dragData.Flag) {
        case VoSimpleDrag::DragFlag::EndedBrief:
            if (NumScreens() == 0) return;
            // A tap wraps from the last screen to the first, whereas a swipe stops at either end.
            SwitchToScreen(NextScreen);
            timerSwitch = 0;
            Useful::PlayRollerSound();
            return;
        case VoSimpleDrag::DragFlag::Normal: {
            // Movement is summed over events, since a single one may be shorter than a step.
            dragDxPile -= dragData.DeltaX * Useful::UseUIScreenHeight;
            const int d = dragDxPile > 0 ? 1 : dragDxPile < 0 ? -1 : 0;
            // A setting of zero or less becomes 1, which rules out a division by zero below.
            const int increment = ScreensDragIncrementSize > 0 ? ScreensDragIncrementSize : 1;
            const int steps = static_cast<int>(std::floor(std::fabs(dragDxPile))) / increment;
            if (steps == 0) return;
            const int target = CrtScreenIdx() - d;
            if (target >= 0 && target < NumScreens()) {
                SwitchToScreen(target);
                timerSwitch = 0;
                Useful::PlayRollerSound();
                // The remainder counts towards the next step: with an increment of 50 and a pile
                // of 60, screen 2 gives way to screen 1 and 10 is left.
                dragDxPile -= static_cast<float>(steps * d * increment);
            } else {
                // At either end the pile is dropped, so that a swipe back starts from zero instead
                // of first undoing the excess.
                dragDxPile = 0;
            }
            return;
        }
        default:
            dragDxPile = 0;
            return;
    }
}
