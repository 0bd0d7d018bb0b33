// A markers display with only an arrow template and the relation colours, as the game panel has one;
// checkpoints get their arrows from it.
#pragma once
#include "displays/MarkersDisplay.h"
#include "engine/core/World.h"
#include "engine/ui/UISprite.h"

inline MarkersDisplay* MakeArrowMarkers(engine::World& world) {
    engine::GameObject* go = world.Create("Markers");
    go->SetActive(false);
    auto* display = go->AddComponent<MarkersDisplay>();
    display->ParentMarkers = world.Create("Layer", go->transform())->transform();
    engine::GameObject* arrow = world.Create("Arrow");
    arrow->SetActive(false);
    arrow->AddComponent<engine::UISprite>();
    display->PrefabArrow = arrow;
    display->ColorsRelation = {engine::Color::white, engine::Color::red, engine::Color::green,
                               engine::Color::cyan};
    go->SetActive(true);
    display->OneTimeInit();
    return display;
}
