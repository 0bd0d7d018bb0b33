// Legacy clip playback: named states sampled once per frame by the game delta times their speed, with
// events sent by name to the animation's object as their times are crossed.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/render/AnimationCurve.h"
#include "engine/render/Asset.h"

namespace engine {

enum class WrapMode { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

// What a curve drives on the node at its path.
enum class AnimatedProperty {
    LocalPositionX,
    LocalPositionY,
    LocalPositionZ,
    LocalEulerX,
    LocalEulerY,
    LocalEulerZ,
    LocalScaleX,
    LocalScaleY,
    LocalScaleZ,
    Active,  // on above 0.5
};

struct AnimationBinding {
    std::string path;  // from the animation's object: "" itself, "a/b" a descendant
    AnimatedProperty property = AnimatedProperty::LocalPositionX;
    AnimationCurve curve;
};

struct AnimationEvent {
    enum class Arg { None, Int, Float, String };
    float time = 0;
    std::string functionName;
    Arg arg = Arg::None;
    int intParameter = 0;
    float floatParameter = 0;
    std::string stringParameter{};
};

class AnimationClip final : public Asset {
public:
    AnimationClip() = default;
    explicit AnimationClip(std::string name) { name_ = std::move(name); }

    // Set, or else the last key or event time.
    float length() const;
    void SetLength(float length) { length_ = length; }
    WrapMode wrapMode = WrapMode::Default;

    void SetCurve(std::string path, AnimatedProperty property, AnimationCurve curve);
    void AddEvent(AnimationEvent e);
    void ClearCurves() { bindings_.clear(); }
    const std::vector<AnimationBinding>& bindings() const { return bindings_; }
    const std::vector<AnimationEvent>& events() const { return events_; }
    // Poses the tree under root at that time, without events.
    void SampleAnimation(GameObject& root, float time) const;

    // Reads a clip authored as JSON (comments allowed):
    //   {"length": 2, "wrapMode": "Once",
    //    "curves": [{"path": "Door", "property": "localEulerAngles.y", "keys": [[0, 0], [2, 90]]}],
    //    "events": [{"time": 1, "function": "Half", "int": 3}]}
    // Properties: localPosition.x|y|z, localEulerAngles.x|y|z, localScale.x|y|z, active. A key is
    // [time, value] (straight segments), [time, value, inTangent, outTangent] or an object with those
    // names. Errors are logged at debug level and give false; the clip keeps what was read before.
    bool ReadJson(std::string_view text);
    // A new clip owned by the current world, or null when the text is not a clip. This is the loader the
    // resource registry calls for clip files.
    static AnimationClip* FromJson(std::string_view text, std::string name = "");
    static bool ParseProperty(std::string_view name, AnimatedProperty& out);

private:
    std::vector<AnimationBinding> bindings_;
    std::vector<AnimationEvent> events_;  // by time
    float length_ = -1;
};

class Animation;

class AnimationState {
public:
    const std::string& name() const { return name_; }
    AnimationClip* clip() const { return clip_.get(); }
    float speed = 1;  // negative plays backward
    float weight = 1;
    int layer = 0;
    bool enabled = false;  // playing
    WrapMode wrapMode = WrapMode::Default;

    float time() const { return time_; }
    // Setting the time makes the next sample a first one (its start events fire).
    void SetTime(float t) { time_ = t, fresh_ = true; }
    float length() const { return clip_ ? clip_->length() : 0.0f; }
    float normalizedTime() const { return length() > 0 ? time_ / length() : 0.0f; }
    void SetNormalizedTime(float n) { SetTime(n * length()); }

private:
    friend class Animation;
    std::string name_;
    Ref<AnimationClip> clip_;
    float time_ = 0;
    bool fresh_ = true;
    float fadeTarget_ = -1;  // cross-fade goal weight, -1 when not fading
    float fadeRate_ = 0;
};

class Animation final : public Component {
public:
    Ref<AnimationClip> clip;                // the default clip
    std::vector<Ref<AnimationClip>> clips;  // states by clip name
    bool playAutomatically = true;
    WrapMode wrapMode = WrapMode::Default;  // for states whose clip says Default

    template <class V>
    void Fields(V& v) {
        v("clip", clip), v("clips", clips), v("playAutomatically", playAutomatically),
            v("wrapMode", wrapMode);
    }

    void AddClip(AnimationClip* c, std::string name);
    void RemoveClip(std::string_view name);
    int GetClipCount() const { return static_cast<int>(states_.size()); }
    // Null when missing.
    AnimationState* GetState(std::string_view name);
    AnimationState* operator[](std::string_view name) { return GetState(name); }

    // Continues from the state's current time; stops the other states of its layer. False when missing.
    bool Play();
    bool Play(std::string_view name);
    // Rewinds to 0 and leaves the nodes where they are.
    void Stop();
    void Stop(std::string_view name);
    void Rewind(std::string_view name);
    bool IsPlaying(std::string_view name) const;
    bool isPlaying() const;
    // Poses the nodes from the enabled states at their current times (no time passes, no events).
    void Sample();
    // Fades the state in and the others of its layer out over fadeLength seconds.
    void CrossFade(std::string_view name, float fadeLength = 0.3f);

    // One frame: time moves by dt x speed, poses are set, then crossed events are sent.
    void Advance(float dt);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Sampled {
        AnimationState* state;
        float time;
    };
    AnimationState* Find(std::string_view name) const;
    WrapMode EffectiveWrap(const AnimationState& s) const;
    void ApplyPose(const std::vector<Sampled>& sampled);
    Transform* Resolve(const std::string& path);

    std::vector<std::unique_ptr<AnimationState>> states_;
    std::unordered_map<std::string, Ref<Transform>> paths_;
    struct EulerHint {
        Quaternion rotation;
        Vector3 euler;
    };
    std::unordered_map<Transform*, EulerHint> eulerHints_;
    bool built_ = false;
    // Scratch of Advance, kept between frames.
    std::vector<Sampled> sampled_;
    std::vector<AnimationState*> stopping_;
};

// Advances every active animation at the animation stage.
class AnimationSystem final : public WorldSystem {
public:
    explicit AnimationSystem(World&) {}
    void Animate(float dt) override;
    void Add(Animation& a) { animations_.push_back(&a); }
    void Remove(Animation& a) { std::erase(animations_, &a); }

private:
    std::vector<Animation*> animations_;
    std::vector<Ref<Animation>> snapshot_;  // an event may destroy another animation; kept between frames
};

}  // namespace engine

ENGINE_ENUM(engine::WrapMode, {"Default", 0}, {"Once", 1}, {"Loop", 2}, {"PingPong", 4}, {"ClampForever", 8});
