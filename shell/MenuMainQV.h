// This edition's main menu: the free-flight button carries a lock until free flight is unlocked.
#pragma once
#include "shell/MenuMain.h"

class MenuMainQV : public MenuMain {
public:
    engine::Ref<engine::GameObject> FreeFlightBttn;
    engine::Ref<engine::GameObject> FreeFlightLock;  // the lock over the free-flight button

    template <class V>
    void Fields(V& v) {
        MenuMain::Fields(v);
        v("FreeFlightBttn", FreeFlightBttn);
        v("FreeFlightLock", FreeFlightLock);
    }

    // The lock opens when the free-flight mission is already open (Unlocked or CanGoNext).
    void OneTimeInit(UIManager* manager) override;
    // The lock only ever opens.
    void UnlockFreeFlight();
    bool IsFreeFlightUnlocked() const;
};
