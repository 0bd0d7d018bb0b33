// Developer tool: the "Utilitary" button takes a numbered screenshot ("CapturedImage07.png"...) and
// holds the game still for one second of real time around it. Optionally dims the scene's lights first.
#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/render/Renderer.h"

class CaptureScreen : public engine::Behaviour {
public:
    // Authored.
    std::string FileName = "CapturedImage";
    int SizeMagnifier = 1;  // the image is this many times the screen in each direction
    bool SuppressLights = false;
    engine::Ref<engine::Light> MainLight;
    engine::Ref<engine::Light> AuxLight;
    float AmbientVal = 0;  // grey of the ambient light while lights are suppressed; 0: the scene's green
    // Run-time.
    int idx = 0;  // number of the next file
    float timer = 0;

    template <class V>
    void Fields(V& v) {
        v("FileName", FileName);
        v("SizeMagnifier", SizeMagnifier);
        v("SuppressLights", SuppressLights);
        v("MainLight", MainLight);
        v("AuxLight", AuxLight);
        v("AmbientVal", AmbientVal);
        v("idx", idx);
        v("timer", timer);
    }

    // "{FileName}{idx:00}.png".
    std::string NextFileName() const;

public:  // callbacks
    void Start() override;
    void Update() override;
};
