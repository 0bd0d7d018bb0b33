/*
 * Gives static access to the registered managers and to the screen, blink and frame-time state.
 * Many accessors fall back to null, an empty reference or a fixed value while their manager is
 * absent, but a few need it registered. The world origin goes through a one-entry cache, checked
 * against the container and its node's version on each read. For the insets, ReadDeviceProfile has
 * to run first, since UseScreenSafeArea works from Device, UseScreenAspect and UseUIScreenHeight
 * as they stand.
 */
#include "foundation/Useful.h"

#include <locale.h>
#include <algorithm>
#include <clocale>
#include <cmath>

#include "ai/MovableBaseTrafficItem.h"
#include "displays/FollowCams.h"
#include "displays/WarningsDisplay.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "foundation/RealDTUpdate.h"
#include "gameui/PanelGame.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"
#include "shell/UIManager.h"
#include "world/WorldContainer.h"

using namespace engine;

Component* Useful::GetMajorComponent(MajorComponents comp) {
    switch (comp) {
        case MajorComponents::FollowCams:
            // The static_cast is not checked at run time, so the registry entry must really hold a
            // component.
            return static_cast<Component*>(UseFollowCams.object());
        case MajorComponents::WorldContainer:
            return UseWorldContainer.get();
        case MajorComponents::TimeWeatherMng:
            return static_cast<Component*>(UseTimeWeatherMng.object());
        case MajorComponents::HeightGrid:
            return static_cast<Component*>(UseHeightGrid.object());
        case MajorComponents::UIManager:
            return UseUIManager.get();
        default:
            return nullptr;
    }
}

GameObject* Useful::UseTempMissionObject() {
    return UseMissionsMng ? UseMissionsMng->TempMissionObject.get() : nullptr;
}

Transform* Useful::UseTempMissionTransform() {
    GameObject* go = UseTempMissionObject();
    return go ? go->transform() : nullptr;
}

Mission* Useful::UseCrtMission() {
    return UseMissionsMng ? UseMissionsMng->CrtMission.get() : nullptr;
}

Ref<Controllable> Useful::UseCrtControllable() {
    Mission* m = UseCrtMission();
    return m ? m->crtControllable : Ref<Controllable>();
}

// The game panel registers when the UI manager starts: before that, and in worlds without one, there is
// no display.
Ref<MarkersDisplay> Useful::UseMarkDisplay() {
    return UseGamePanel ? UseGamePanel->MarkDisplay : Ref<MarkersDisplay>();
}

Ref<WarningsDisplay> Useful::UseWarnDisplay() {
    return UseGamePanel ? UseGamePanel->WarnDisplay : Ref<WarningsDisplay>();
}

// A direct call, not a message: it reaches the display even while the panel is hidden.
void Useful::UseWarningMessage(int warnType) {
    WarningsDisplay* display = UseWarnDisplay().get();
    if (!display) {
        Log::Debug("No warnings display for warning {}", warnType);
        return;
    }
    // The number is cast without a range check, so callers must pass one of WarnType's values.
    display->OnDisplayWarning(static_cast<WarningsDisplay::WarnType>(warnType));
}

namespace {
// The last container's origin, by its instance id (a replaced container never matches) and the world pose
// version of its node (any write to it or above changes it).
struct OriginCache {
    uint64_t containerId = 0;  // instance ids start at 1
    const Transform* node = nullptr;
    uint64_t version = 0;
    Vector3 origin;
};
// Starts with id 0, which matches no container, so the first OriginOf call refreshes before the
// null node could be followed.
OriginCache g_origin;

// Does the same as the short branch of VersionOf; noinline keeps it a separate call, made only for
// a node with a parent.
[[gnu::noinline]] uint64_t ChainVersion(const Transform& t) {
    return t.poseVersion();
}

// A root's version is its own: the walk up the chain stays out of the common case.
uint64_t VersionOf(const Transform& t) {
    return t.parent() ? ChainVersion(t) : t.poseVersion();
}

[[gnu::noinline]] const Vector3& RefreshOrigin(const WorldContainer& w) {
    OriginCache& c = g_origin;
    c.containerId = w.GetInstanceID();
    c.node = w.transform();
    c.version = VersionOf(*c.node);
    c.origin = w.Origin();
    return c.origin;
}

const Vector3& OriginOf(const WorldContainer& w) {
    const OriginCache& c = g_origin;
    // The id must be compared first: a match shows that the node belongs to the live container in
    // hand, so a replaced container's old pointer is never followed.
    if (c.containerId == w.GetInstanceID() && VersionOf(*c.node) == c.version) return c.origin;
    return RefreshOrigin(w);
}
}  // namespace

Vector3 Useful::UseOrigin() {
    const WorldContainer* w = UseWorldContainer.get();
    return w ? OriginOf(*w) : Vector3::zero;
}

float Useful::UseOriginY() {
    const WorldContainer* w = UseWorldContainer.get();
    return w ? OriginOf(*w).y : 0.0f;
}

float Useful::UseWaterY(const Vector3& pointWorldSpace) {
    const WorldContainer* w = UseWorldContainer.get();
    return w ? w->WaterYFrom(OriginOf(*w), pointWorldSpace) : 0.0f;
}

float Useful::UseDistCoefLOD() {
    FollowCams* cams = UseFollowCams.get();
    return cams ? cams->DistCoefLOD() : 1.0f;
}

float Useful::UseMaxViewingDistance() {
    // Three sources in order: the camera system, the main camera's far plane, then the fixed 1000
    // m.
    if (FollowCams* cams = UseFollowCams.get()) return cams->MaxViewingDistance();
    Camera* cam = Camera::main();
    return cam ? cam->farClipPlane : DefaultViewingDistance;
}

Transform* Useful::UseWorldTransform() {
    // Needs a registered container; UseOrigin, by contrast, gives zero without one.
    return UseWorldContainer->transform();
}

bool Useful::UseCustomItem(FFParamType itemType, GameObject* obj) {
    const std::string* name = nullptr;
    if (obj)
        if (Mission* m = UseCrtMission())
            if (Mission::MsObj* rec = m->GetMissionObject(obj)) name = &rec->Description;
    // The name stays null when there is no object, no mission or no record of the object, and the
    // UI manager is called all the same. Otherwise it points into the mission's record, so it is
    // good only as long as that lives.
    return UseUIManager->UseCustomItem(itemType, name);
}

void Useful::UseTrafficItemVisibleOnMap(Component* component, float seconds) {
    if (!component) return;
    if (auto* item = component->GetComponent<MovableBaseTrafficItem>()) item->SetTimeVisibleOnMap(seconds);
}

// Before a game panel exists (a cockpit screen on the test ground) the panel's own defaults stand in.
Color Useful::UseColorSelectedStandard() {
    const PanelGame* panel = UseGamePanel.get();
    return panel ? panel->ColorSelected : PanelGame::DefaultColorSelected;
}
Color Useful::UseColorWarningStandard() {
    const PanelGame* panel = UseGamePanel.get();
    return panel ? panel->ColorWarning : PanelGame::DefaultColorWarning;
}
Color Useful::UseColorBadStandard() {
    const PanelGame* panel = UseGamePanel.get();
    return panel ? panel->ColorBad : PanelGame::DefaultColorBad;
}

void Useful::ReadDeviceProfile() {
    const engine::DeviceProfile& p = engine::Device::profile();
    Device.Width = static_cast<float>(p.screenWidth);
    Device.Height = static_cast<float>(p.screenHeight);
    Device.SafeArea = engine::Screen::safeArea();
    Device.Desktop = p.isDesktop;
    // The desktop flag is held twice, here and in Device.Desktop, so both have to change together.
    IsDesktopApp = p.isDesktop;
}

float Useful::ComputeScreenAspect(float widthPixels, float heightPixels) {
    // A 1080 by 1920 portrait screen gives 0.5625, which is raised to 1.3333334; the 0 that avoids
    // a division is raised the same way.
    float aspect = heightPixels < 1 ? 0.0f : widthPixels / heightPixels;
    return std::max(aspect, 1.3333334f);
}

void Useful::UseScreenSafeArea(float maxBottomOffsetMenu, float maxBottomOffsetGame) {
    float f = Mathf::InverseLerp(1.3333334f, 1.5f, UseScreenAspect);
    // At 4:3 f is 0 and a fifth of the side maximum remains, 12 of 60; at 3:2 all of it does. The
    // result overwrites the maximum, so a second call at 4:3 would leave 2.4.
    UseUIMaxSidesOffset *= 0.2f + 0.8f * f;
    // A screen with no height reports no insets rather than dividing by zero.
    float scale = Device.Height >= 1 ? UseUIScreenHeight / Device.Height : 0.0f;
    const Rect& safe = Device.SafeArea;
    // Converts pixels to interface units: with an interface height of 720 on 1440 pixels the scale
    // is 0.5, and a 60-pixel inset becomes 30 before clamping.
    float bottom = scale * safe.yMin();
    UseUIBottomOffsetMenu = Mathf::Clamp(bottom, 0.0f, maxBottomOffsetMenu);
    UseUIBottomOffsetGame = Mathf::Clamp(bottom, 0.0f, maxBottomOffsetGame);
    float left = Mathf::Clamp(scale * safe.xMin(), 0.0f, UseUIMaxSidesOffset);
    float right = Mathf::Clamp(scale * (Device.Width - safe.xMax()), 0.0f, UseUIMaxSidesOffset);
    if (left == right) {
        UseUISidesOffset = right;
    } else {
        float avg = (left + right) / 2;
        // One value serves both sides, three quarters of the way from the mean to the larger
        // inset: 40 and 0 give 20 + 0.75 * 20 = 35. Equal insets skip the rounding up.
        UseUISidesOffset = std::ceil(avg + 0.75f * (std::max(left, right) - avg));
    }
}

void Useful::AdvanceFlicker(float realDt) {
    // The phase gains 2 per second and wraps at 1. Keeping the remainder holds the rhythm over
    // uneven frames: 0.9 plus a 0.1 s frame gives 1.1, hence 0.1, which is off.
    FlickerAnim = std::fmod(FlickerAnim + 2 * realDt, 1.0f);
    FlickerOn = FlickerAnim > 0.5f;
}

float Useful::RealDT() {
    // Stays 0 until SetRealDTUpdate has registered a component, so anything scaled by it stands
    // still.
    return realDtUpdate ? realDtUpdate->RealDT() : 0.0f;
}

void Useful::SetRealDTUpdate(RealDTUpdate* component) {
    realDtUpdate = component;
}

void Useful::SetThreadCulture() {
    // Created once and shared by all callers; it is not freed, since threads may still be using
    // it. uselocale affects the calling thread alone, so each thread that needs the fixed locale
    // must call this itself. If creation fails, the thread keeps the locale it had.
    static locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    if (classic) uselocale(classic);
}
