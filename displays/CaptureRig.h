// What the two rendering capture tools share: a hidden, disabled camera drawing into a square render
// texture, and the save texture its pixels are read into before they are written as a PNG.
#pragma once
#include <string>

#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"

class CaptureRig {
public:
    struct Options {
        std::string cameraName, textureName;
        int dim = 512;
        int depthBits = 24;
        int antiAliasing = 1;
        engine::FilterMode filter = engine::FilterMode::Point;
    };

    void Create(const Options& options);
    // Destroys the camera's object and both textures at once.
    void Destroy();
    engine::Camera* camera() const { return cam.get(); }
    engine::RenderTexture* texture() const { return target.get(); }

    // Renders the camera where it stands, reads the whole texture into the save texture and writes it
    // as a PNG; false (logged by the write) when the file could not be written.
    bool RenderAndWrite(const std::string& file);

private:
    engine::Ref<engine::Camera> cam;
    engine::Ref<engine::RenderTexture> target;
    engine::Ref<engine::Texture2D> save;
};
