#pragma once
#include "engine/core/Behaviour.h"

// Base of components whose initialisation must run once and in a defined order: scene objects
// initialise when created, mission objects are initialised while still inactive.
class ExplicitInitBehaviour : public engine::Behaviour {
public:
    int InitializationOrder = 100;  // lower first

    // Every subclass's visitor names these first.
    template <class V>
    void Fields(V& v) {
        v("InitializationOrder", InitializationOrder);
    }

    // Subclasses return at once when initialized is set, and set it when done.
    virtual void ExplicitInit() = 0;
    bool IsInitialized() const { return initialized; }

    static int ComparisonFunc(const ExplicitInitBehaviour& left, const ExplicitInitBehaviour& right);
    // Every explicit-init component of the object (not its children), by ascending order; the caller
    // activates the object afterwards.
    static void InitComponentsOf(engine::GameObject& root);

    void Awake() override;

protected:
    bool initialized = false;
};
