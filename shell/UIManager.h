#pragma once
#include <string>

#include "engine/core/Behaviour.h"

enum class FFParamType : int;

// Starts everything and keeps the process-wide screen state.
class UIManager : public engine::Behaviour {
public:
    bool TestMouseTouch = false;
    float UIScreenHeight = 720;  // the UI root's active height, UI units

    template <class V>
    void Fields(V& v) {
        v("TestMouseTouch", TestMouseTouch);
        v("UIScreenHeight", UIScreenHeight);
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
