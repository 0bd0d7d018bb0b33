/*
 * Owns the chain from camera to render texture to readable texture to PNG file. Create has to run
 * before RenderAndWrite, which gives up if any of the three objects is gone, and Destroy ends
 * their use.
 */
#include "displays/CaptureRig.h"

#include "engine/core/File.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Asset.h"

using namespace engine;

void CaptureRig::Create(const Options& o) {
    World& world = World::Current();
    GameObject* go = world.Create(o.cameraName);
    Camera* c = go->AddComponent<Camera>();
    c->SetEnabled(false);  // rendered only by hand
    auto* rt = NewAsset<RenderTexture>(o.dim, o.dim, o.depthBits);
    rt->SetName(o.textureName);
    rt->isPowerOfTwo = true;
    rt->antiAliasing = o.antiAliasing;
    rt->anisoLevel = 0;
    rt->useMipMap = false;
    rt->autoGenerateMips = false;
    rt->filterMode = o.filter;
    rt->wrapMode = TextureWrapMode::Clamp;
    c->targetTexture = rt;
    // The texture is square, so the aspect is set to 1 to keep the picture from being stretched.
    c->SetAspect(1);
    auto* tex = NewAsset<Texture2D>(o.dim, o.dim, TextureFormat::RGB24, false);
    cam = c, target = rt, save = tex;
}

void CaptureRig::Destroy() {
    World& world = World::Current();
    if (Camera* c = cam.get()) world.DestroyImmediate(c->gameObject());
    if (RenderTexture* t = target.get()) world.DestroyImmediate(t);
    if (Texture2D* s = save.get()) world.DestroyImmediate(s);
}

bool CaptureRig::RenderAndWrite(const std::string& file) {
    Camera* c = cam.get();
    RenderTexture* t = target.get();
    Texture2D* s = save.get();
    if (!c || !t || !s) return false;
    c->Render();
    // The active render texture is shared by all rendering code, and ReadPixels reads from
    // whichever one is active. Ours is set just for the read and the earlier one put back, even
    // when the read fails.
    RenderTexture* previous = RenderTexture::active();
    RenderTexture::SetActive(t);
    bool read =
        s->ReadPixels(Rect(0, 0, static_cast<float>(t->width()), static_cast<float>(t->height())), 0, 0);
    RenderTexture::SetActive(previous);
    s->Apply();
    // A texture with nothing read back would write a black picture that looks like a capture.
    return read && File::WriteAllBytes(file, s->EncodeToPNG());
}
