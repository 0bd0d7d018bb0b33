// Base of the instrument screens: made from a template by name and bound to one body, shown in a cockpit
// slot or flat in the game panel. The engine enables a new instance before anyone could initialise it, so
// the first enabling waits for the initialisation.
#pragma once
#include <memory>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/text/StringBuilder.h"

namespace engine {
class Transform;
class UILabel;
}  // namespace engine

class PhysSystem;

class ScreenCockpit : public engine::Behaviour {
public:
    // Enable states: new; enabled before its initialisation; initialised with the enabling still to
    // run; initialised (enable and disable run from here on).
    static constexpr int StateNew = 0, StateEnabledEarly = -1, StateEnablePending = 2, StateReady = 1;
    static constexpr std::size_t BuilderCapacity = 256;

    // One builder for every screen's texts; the screens refresh one after another.
    static inline std::unique_ptr<engine::StringBuilder> sb;

    // The instance of a template under pivot, initialised for the body and enabled if it shows; none
    // without a body, a template, a screen on its root, or when the screen cannot show that body.
    static ScreenCockpit* CreateScreen(std::string_view screenPrefabName, engine::Transform* pivot,
                                       PhysSystem* physSystem);

    virtual void ExplicitInit(PhysSystem* physSystem);
    virtual void ExecuteOnEnable() {}
    virtual void ExecuteOnDisable() {}
    // Whether the screen can show this kind of body (an aircraft, a ground vehicle, any).
    virtual bool SuitsBody(PhysSystem* body) const;
    void PostponedEnableAfterInit();

    int InitState() const { return initialized; }
    PhysSystem* Body() const;

    void OnEnable() override;
    void OnDisable() override;

    // Puts the builder's text into a label in place: a label kept at its length does not allocate.
    static void SetLabelFromBuilder(engine::UILabel* label);
    static engine::StringBuilder& Builder();

protected:
    engine::Ref<PhysSystem> physSystem;
    int initialized = StateNew;
};
