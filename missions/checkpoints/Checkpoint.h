// Base of the mission checkpoints: their number, kind, chain link, what the reach test has settled, the
// transform the markers point at and the message texts. The gate, landing, flag, waypoint and trigger kinds
// build on it; the mission asks each active one once per frame whether its body has reached it.
#pragma once
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "foundation/PhysTypeSystem.h"

class Mission;
class MissionsManager;
class PhysSystem;

class Checkpoint : public engine::Behaviour {
public:
    enum class CheckType : int {
        Normal = 0,
        Landing = 100,
        Trigger = 110,
        Damage = 111,
        Free = 112,
        Flag = 150
    };
    enum class State : int { Inactive = 0, Active = 1, Disabled = 2 };
    enum class Collected : int { TBD = 0, Yes = 1, No = 2 };

    int Id = 0;
    CheckType TypeCheckpoint = CheckType::Normal;
    bool Visible = true;               // ever drawn; an invisible checkpoint still works
    bool MultiDirectional = false;     // a gate crossed either way is never missed by passing it
    engine::Ref<Checkpoint> Previous;  // becomes active once this one has settled; none: a first checkpoint
    engine::Ref<engine::Transform> FocalTransform;  // what to mark; the checkpoint itself when unset

    template <class V>
    void Fields(V& v) {
        v("Id", Id);
        v("TypeCheckpoint", TypeCheckpoint);
        v("Visible", Visible);
        v("MultiDirectional", MultiDirectional);
        v("Previous", Previous);
        v("FocalTransform", FocalTransform);
    }

    static constexpr std::string_view MarkerObjName = "F";
    // A message without a time of its own is shown this long, s.
    static constexpr float DefaultMessageTime = 40;

    State CrtState() const { return crtState; }
    bool IsVisibleNow() const { return isVisibleNow; }
    const engine::Vector3& Extents() const { return extents; }
    float MaxExtent() const { return maxExtent; }
    engine::Vector3 Position() const { return transform()->position(); }
    // Every half size above zero: a gate without them can never be reached (it can still be missed).
    bool HasValidExtents() const { return extents.x > 0 && extents.y > 0 && extents.z > 0; }

    virtual Collected IsCollected() const { return isCollected; }
    virtual void SetIsCollected(Collected value) { isCollected = value; }
    virtual float Scale() const = 0;
    virtual engine::Transform* FocalTrans() const {
        engine::Transform* focal = FocalTransform.get();
        return focal ? focal : transform();
    }
    // A silent checkpoint counts neither as reached nor missed, announces nothing and gets no marker.
    virtual bool IsSilent() const { return false; }
    virtual void CalculateExtents() = 0;
    virtual bool IsUsableBy(PhysTypeSystem type) const = 0;
    // The reach test of the bodies the mission tests (never empty); layerMask 0: the body's own layer.
    virtual Collected CheckCollected(std::span<PhysSystem* const> physSystems, int layerMask);
    // Once, when the test finds the checkpoint reached.
    virtual void SetCollectedData(PhysSystem* body) { (void)body; }
    // Reset: back to Inactive, TBD, hidden; otherwise one step on (Inactive to Active to Disabled).
    virtual void SetNextState(bool reset) = 0;
    virtual void ChangeVisibility(bool trySetVisible) = 0;
    // The message to show before it is reached (after false) or once settled: a time in seconds, 0 with no
    // texts to hide the box, -1 for no message of its own.
    virtual float GetMessageText(bool after, std::string& title, std::string& msg) const;

    // A copy of the marker template named "F" under the focal transform, scaled like the checkpoint.
    void SetMarkerObject(engine::GameObject* tpl);
    // Whether a ray from origin along the unit direction passes within the checkpoint's sphere, nearer than
    // minDist along the ray; on success minDist becomes that distance.
    bool DirectionIntersectApprox(const engine::Vector3& origin, const engine::Vector3& direction,
                                  float& minDist) const;

    // "title;message;seconds", parts split at ";" with empty ones dropped: the time (40 s without a third
    // part, 0 for one that is no number), or -1 with no texts when the text has no parts.
    static float ReadMessageText(std::string_view text, std::string& title, std::string& msg);

    void Start() override { CalculateExtents(); }

protected:
    // A copy of the manager's template (a null manager: the mission's) under the mission, named "Cp", the
    // kind and the id in two digits at least, with its chain link, id and kind set; null without template.
    static Checkpoint* Instantiate(engine::Ref<engine::GameObject> MissionsManager::*prefab, const char* kind,
                                   CheckType type, int id, const engine::Vector3& position,
                                   const engine::Quaternion& rotation, Checkpoint* prevCheckpoint,
                                   Mission& mission, MissionsManager* manager);
    void SetExtents(const engine::Vector3& halfSizes);
    // One frame of the leaving burst that lasts 1 / timeInv s: anim grows, and on its last frame the
    // checkpoint becomes inactive and hidden. Returns the time the frame covers; offset is the pieces' shift
    // along the body's path (speedEffect), growing from auxSpeed to auxSpeedMax, or zero without a path.
    float StepBurst(float timeInv, const engine::Vector3& speedEffect, float auxSpeed, float auxSpeedMax,
                    engine::Vector3& offset);
    // Frame times summed in float fall a hair short of 1 on the frame that should end an animation.
    static constexpr float AnimEndSlack = 1e-5f;
    // The plain state step of the kinds without an animation of their own.
    void StepState(bool reset);

    State crtState = State::Inactive;
    Collected isCollected = Collected::TBD;
    bool isVisibleNow = false;
    float anim = 0;  // progress 0..1 of the running animation
    engine::Vector3 extents;
    float maxExtent = 0;
    float maxExtentSq = 0;
};

ENGINE_ENUM(Checkpoint::CheckType, {"Normal", 0}, {"Landing", 100}, {"Trigger", 110}, {"Damage", 111},
            {"Free", 112}, {"Flag", 150});
