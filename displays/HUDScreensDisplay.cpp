#include "displays/HUDScreensDisplay.h"

ENGINE_COMPONENT(HUDScreensDisplay);

void HUDScreensDisplay::Update() {
    if (returnScreen && engine::Time::time() >= returnAt) {
        crtScreen = returnScreen;
        returnScreen = nullptr;
    }
}
