// Developer tool: while `CaptureNow` is set, renders one face of a cube map around the main camera per
// frame into `FileName` + "_pZ", "_pX", "_nZ", "_nX", "_pY", "_nY" + ".png", then switches itself off.
#pragma once
#include <string>

#include "displays/CaptureRig.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"

class CubeCamCapture : public engine::Behaviour {
public:
    // Authored.
    int CullingMask = -1;
    engine::FilterMode TexFilter = engine::FilterMode::Bilinear;
    float NearClipPlane = 4;
    float FarClipPlane = 40000;
    std::string FileName = "Cube";
    int Dim = 512;
    bool CaptureNow = false;
    // Run-time.
    int captureDir = 0;  // the next face

    template <class V>
    void Fields(V& v) {
        v("CullingMask", CullingMask);
        v("TexFilter", TexFilter);
        v("NearClipPlane", NearClipPlane);
        v("FarClipPlane", FarClipPlane);
        v("FileName", FileName);
        v("Dim", Dim);
        v("CaptureNow", CaptureNow);
        v("captureDir", captureDir);
    }

    struct Face {
        engine::Vector3 forward, up;
        const char* suffix;
    };
    // The face a capture direction draws; 5 and above all draw the last.
    static const Face& FaceFor(int captureDir);

    engine::Camera* cubeCam() const { return rig.camera(); }

public:  // callbacks
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    CaptureRig rig;
};
