#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

enum class FFParamType : int;

// Starts everything and keeps the process-wide screen state.
class UIManager : public engine::Behaviour {
public:
    bool TestMouseTouch = false;
    float UIScreenHeight = 720;  // the UI root's active height, UI units
    static constexpr engine::Color DefaultWarningColor{1, 0.6f, 0, 1};
    static constexpr engine::Color DefaultImportantColor{0, 0.85f, 1, 1};
    engine::Color WarningColor = DefaultWarningColor;      // disabled rows, the map marker's item
    engine::Color ImportantColor = DefaultImportantColor;  // a row just moved

    template <class V>
    void Fields(V& v) {
        v("TestMouseTouch", TestMouseTouch);
        v("UIScreenHeight", UIScreenHeight);
        v("WarningColor", WarningColor);
        v("ImportantColor", ImportantColor);
    }

    void Awake() override;
    void Start() override;
    void Update() override;

    // Whether a free-flight item applies to the named vehicle (null: no mission record); the common
    // manager always answers true.
    virtual bool UseCustomItem(FFParamType itemType, const std::string* controllableName);

private:
    void RefreshScreen();
};
