/*
 * Initialises one object's components in a defined order: they are collected, sorted by ascending
 * order number and run in turn, while Awake sends a component that wakes up through the same
 * ExplicitInit.
 */
#include "foundation/ExplicitInitBehaviour.h"

#include <algorithm>

#include "engine/core/GameObject.h"

int ExplicitInitBehaviour::ComparisonFunc(const ExplicitInitBehaviour& left,
                                          const ExplicitInitBehaviour& right) {
    if (left.InitializationOrder < right.InitializationOrder) return -1;
    if (left.InitializationOrder > right.InitializationOrder) return 1;
    return 0;
}

void ExplicitInitBehaviour::InitComponentsOf(engine::GameObject& root) {
    std::vector<ExplicitInitBehaviour*> list = root.GetComponents<ExplicitInitBehaviour>();
    // Stable, so components with equal numbers, such as two left at 100, stay in the order
    // GetComponents returned.
    std::stable_sort(list.begin(), list.end(),
                     [](const ExplicitInitBehaviour* a, const ExplicitInitBehaviour* b) {
                         return ComparisonFunc(*a, *b) < 0;
                     });
    for (ExplicitInitBehaviour* c : list) c->ExplicitInit();
}

void ExplicitInitBehaviour::Awake() {
    ExplicitInit();
}
