// Developer tool: the "Utilitary" button renders a square orthographic picture from the main camera's
// pose into `FileName` + ".png".
#pragma once
#include <string>

#include "displays/CaptureRig.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"

class CaptureImage : public engine::Behaviour {
public:
    // Authored.
    std::string FileName = "CapturedImage";
    int Dim = 2048;  // pixels on a side
    int Antialiasing = 4;

    template <class V>
    void Fields(V& v) {
        v("FileName", FileName);
        v("Dim", Dim);
        v("Antialiasing", Antialiasing);
    }

    engine::Camera* renderCam() const { return rig.camera(); }
    engine::RenderTexture* renderTex() const { return rig.texture(); }
    // Renders and writes now, as a press does; false when no file was written.
    bool Capture();

public:  // callbacks
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    CaptureRig rig;
};
