/*
 * Builds cockpit screens from a named template and holds back their enabling until a body is
 * bound. An OnEnable that comes in StateNew only records StateEnabledEarly; ExplicitInit turns
 * that into StateEnablePending, and PostponedEnableAfterInit then runs ExecuteOnEnable. A screen
 * that came up inactive goes straight from StateNew to StateReady and runs ExecuteOnEnable at its
 * later OnEnable. Texts pass through one shared builder, so each must reach its label before the
 * next is built.
 */
#include "displays/ScreenCockpit.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/ui/UILabel.h"
#include "foundation/PhysSystem.h"

using engine::GameObject;
using engine::Log;

ENGINE_COMPONENT(ScreenCockpit);

ScreenCockpit* ScreenCockpit::CreateScreen(std::string_view screenPrefabName, engine::Transform* pivot,
                                           PhysSystem* physSystem) {
    if (!physSystem) return nullptr;
    auto* prefab = engine::Resources::Load<GameObject>(screenPrefabName);
    if (!prefab) {
        Log::Debug("Screen template not found: {0}", screenPrefabName);
        return nullptr;
    }
    GameObject* inst = engine::World::Current().Instantiate(*prefab, pivot);
    engine::Transform* t = inst->transform();
    t->SetLocalPositionAndRotation(engine::Vector3::zero, engine::Quaternion::identity);
    t->SetLocalScale(engine::Vector3::one);

    std::vector<ScreenCockpit*> screens = inst->GetComponents<ScreenCockpit>();
    // A half-made screen would refresh against the wrong body every frame: it goes whole or not at all.
    const char* fault = screens.empty() ? "has no screen on its root" : nullptr;
    // The first fault found is kept, and one unfit screen rejects the whole instance. None is
    // initialised yet, so tearing them down cannot reach ExecuteOnDisable.
    for (ScreenCockpit* s : screens)
        if (!fault && !s->SuitsBody(physSystem)) fault = "cannot show this kind of body";
    if (fault) {
        Log::Debug("Screen template {0} {1}", screenPrefabName, fault);
        engine::World::Current().DestroyImmediate(inst);
        return nullptr;
    }
    for (ScreenCockpit* s : screens) {
        s->ExplicitInit(physSystem);
        // The enabling runs after ExplicitInit has returned, so that fields an override sets after
        // its call to the base are ready for ExecuteOnEnable.
        if (s->initialized == StateEnablePending) s->PostponedEnableAfterInit();
    }
    return screens.front();
}

PhysSystem* ScreenCockpit::Body() const {
    return physSystem.get();
}

bool ScreenCockpit::SuitsBody(PhysSystem* body) const {
    return body != nullptr;
}

engine::StringBuilder& ScreenCockpit::Builder() {
    if (!sb) sb = std::make_unique<engine::StringBuilder>(BuilderCapacity);
    return *sb;
}

void ScreenCockpit::SetLabelFromBuilder(engine::UILabel* label) {
    if (label) label->text.assign(Builder().View());
}

// A second call on a ready screen swaps the body and leaves the state alone.
void ScreenCockpit::ExplicitInit(PhysSystem* body) {
    physSystem = body;
    Builder();
    if (initialized == StateNew)
        initialized = StateReady;
    else if (initialized == StateEnabledEarly)
        initialized = StateEnablePending;
}

void ScreenCockpit::PostponedEnableAfterInit() {
    if (initialized != StateEnablePending) return;
    initialized = StateReady;
    ExecuteOnEnable();
}

void ScreenCockpit::OnEnable() {
    if (initialized == StateNew)
        initialized = StateEnabledEarly;
    else if (initialized == StateReady)
        ExecuteOnEnable();
}

void ScreenCockpit::OnDisable() {
    // Switched off again before its initialisation: back to StateNew, or ExplicitInit would
    // schedule an enabling for a disabled screen.
    if (initialized == StateEnabledEarly)
        initialized = StateNew;
    else if (initialized == StateReady)
        ExecuteOnDisable();
}
