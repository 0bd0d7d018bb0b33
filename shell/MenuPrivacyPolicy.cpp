/*
 * Instantiates the text under TextParent on activation and destroys it on deactivation;
 * privacyPolicy holds the live copy, and null there means that one has to be built.
 */
#include "shell/MenuPrivacyPolicy.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"

ENGINE_COMPONENT(MenuPrivacyPolicy);

void MenuPrivacyPolicy::SetActive(bool value) {
    MenuBase::SetActive(value);
    if (!value) {
        if (engine::GameObject* text = privacyPolicy.get()) world().Destroy(text);
        privacyPolicy = nullptr;
        return;
    }
    // A second activation without hiding in between keeps the text it has, instead of stacking
    // another copy.
    if (privacyPolicy) return;
    auto* tpl = NamePrivacyPolicyPrefab.empty()
                    ? nullptr
                    : engine::Resources::Load<engine::GameObject>(NamePrivacyPolicyPrefab);
    if (!tpl) {
        // The menu still shows, only without its text; once is enough to tell.
        if (!reportedMissing)
            engine::Log::Warning("MenuPrivacyPolicy: no text template '{}'; the menu shows without it",
                                 NamePrivacyPolicyPrefab);
        reportedMissing = true;
        return;
    }
    engine::GameObject* text = world().Instantiate(*tpl);
    engine::Transform* t = text->transform();
    // Read before the new parent is set and written back afterwards, so the template's authored
    // offset holds under TextParent whatever the re-parenting does to it.
    engine::Vector3 ownPosition = t->localPosition();
    t->SetParent(TextParent.get(), false);
    t->SetLocalScale(engine::Vector3(1, 1, 1));
    t->SetLocalRotation(engine::Quaternion::identity);
    t->SetLocalPosition(ownPosition);
    privacyPolicy = text;
}
