/*
 * Plays keyframed clips on a hierarchy of transforms, blending several at once by weight and
 * layer. Clips come from JSON or are built curve by curve, and each component wraps its clips in
 * named states holding time, weight and fade. Play, CrossFade and Stop only change those states;
 * the pose moves when AnimationSystem::Animate calls Advance. Advance steps time and fades,
 * gathers the events passed, applies the blended pose, stops finished states and sends the events
 * last, so handlers see the finished pose and may freely start or stop clips.
 */
#include "engine/render/Animation.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeInfo.h"
#include "engine/data/DataDocument.h"

namespace engine {

ENGINE_COMPONENT(Animation);

// ---- clip ----

float AnimationClip::length() const {
    // A negative length_ means not set. The length is then the latest key or event time, so curves
    // ending at 1.5 and an event at 2 give 2, and an empty clip gives 0. A set length wins even
    // over later keys.
    if (length_ >= 0) return length_;
    float l = 0;
    for (auto& b : bindings_) l = std::max(l, b.curve.lastTime());
    for (auto& e : events_) l = std::max(l, e.time);
    return l;
}

// Path and property together identify a binding, so setting a curve again replaces the old one in
// place.
void AnimationClip::SetCurve(std::string path, AnimatedProperty property, AnimationCurve curve) {
    for (auto& b : bindings_)
        if (b.path == path && b.property == property) {
            b.curve = std::move(curve);
            return;
        }
    bindings_.push_back({std::move(path), property, std::move(curve)});
}

void AnimationClip::AddEvent(AnimationEvent e) {
    // upper_bound inserts behind events of equal time, so these fire in the order they were added.
    // Collect relies on this sorting.
    auto it = std::upper_bound(events_.begin(), events_.end(), e.time,
                               [](float t, const AnimationEvent& x) { return t < x.time; });
    events_.insert(it, std::move(e));
}

// The match is exact and case-sensitive; `out` is left untouched on failure.
bool AnimationClip::ParseProperty(std::string_view name, AnimatedProperty& out) {
    static const std::pair<const char*, AnimatedProperty> names[] = {
        {"localPosition.x", AnimatedProperty::LocalPositionX},
        {"localPosition.y", AnimatedProperty::LocalPositionY},
        {"localPosition.z", AnimatedProperty::LocalPositionZ},
        {"localEulerAngles.x", AnimatedProperty::LocalEulerX},
        {"localEulerAngles.y", AnimatedProperty::LocalEulerY},
        {"localEulerAngles.z", AnimatedProperty::LocalEulerZ},
        {"localScale.x", AnimatedProperty::LocalScaleX},
        {"localScale.y", AnimatedProperty::LocalScaleY},
        {"localScale.z", AnimatedProperty::LocalScaleZ},
        {"active", AnimatedProperty::Active},
    };
    for (auto& [n, p] : names)
        if (name == n) {
            out = p;
            return true;
        }
    return false;
}

namespace {
float Num(const DataValue& j, const char* key, float def) {
    DataValue v = j.get(key);
    return v.isNumber() ? v.asFloat() : def;
}

// Accepts [time, value], [time, value, in, out] or an object with the same fields. A three-element
// array is read as time and value, but its third element must still be a number.
bool ReadKey(const DataValue& k, Keyframe& out, bool& hasTangents) {
    hasTangents = false;
    if (k.isArray()) {
        if (k.size() < 2) return false;
        for (size_t i = 0; i < k.size(); ++i)
            if (!k.at(i).isNumber()) return false;
        out.time = k.at(0).asFloat(), out.value = k.at(1).asFloat();
        if (k.size() >= 4)
            out.inTangent = k.at(2).asFloat(), out.outTangent = k.at(3).asFloat(), hasTangents = true;
        return true;
    }
    if (k.isObject()) {
        DataValue t = k.get("time"), v = k.get("value");
        if (!t.isNumber() || !v.isNumber()) return false;
        out.time = t.asFloat(), out.value = v.asFloat();
        // One tangent is enough here; the one left out becomes 0.
        hasTangents = k.has("inTangent") || k.has("outTangent");
        out.inTangent = Num(k, "inTangent", 0), out.outTangent = Num(k, "outTangent", 0);
        return true;
    }
    return false;
}
}  // namespace

// Unparsable text or a root that is not an object ends the read at once. Later errors are logged
// and skipped, so the good entries stay in the clip although the result is false.
bool AnimationClip::ReadJson(std::string_view text) {
    DataDocument doc;
    if (!doc.Parse(text, "AnimationClip '" + name_ + "'", LogLevel::Debug)) return false;
    DataValue j = doc.root();
    if (!j.isObject()) {
        Log::Debug("AnimationClip '{}': not a JSON object", name_);
        return false;
    }
    bool ok = true;
    // A name given by the caller wins over the one in the text.
    if (DataValue v = j.get("name"); v.isString() && name_.empty()) name_ = v.asString();
    if (j.has("length")) {
        // A negative length is raised to 0, which counts as set and so switches off the computed
        // length.
        if (DataValue v = j.get("length"); v.isNumber())
            length_ = std::max(0.0f, v.asFloat());
        else
            Log::Debug("AnimationClip '{}': length is not a number", name_), ok = false;
    }
    if (j.has("wrapMode")) {
        DataValue v = j.get("wrapMode");
        long long mode = 0;
        if (v.isString() && EnumNames<WrapMode>::Get()->ValueOf(v.asString(), mode))
            wrapMode = static_cast<WrapMode>(mode);
        else
            Log::Debug("AnimationClip '{}': unknown wrap mode {}", name_, v.text()), ok = false;
    }
    if (DataValue curves = j.get("curves"); curves.isArray()) {
        for (size_t i = 0; i < curves.size(); ++i) {
            DataValue c = curves.at(i);
            AnimatedProperty prop;
            DataValue p = c.get("property");
            if (!c.isObject() || !p.isString() || !ParseProperty(p.asString(), prop)) {
                Log::Debug("AnimationClip '{}': curve without a known property: {}", name_, c.text());
                ok = false;
                continue;
            }
            std::string path;
            if (DataValue pa = c.get("path"); pa.isString()) path = pa.asString();
            std::vector<Keyframe> keys;
            bool anyTangents = false;
            if (DataValue ks = c.get("keys"); ks.isArray())
                for (size_t n = 0; n < ks.size(); ++n) {
                    Keyframe key;
                    bool tangents;
                    if (ReadKey(ks.at(n), key, tangents)) {
                        keys.push_back(key);
                        anyTangents |= tangents;
                    } else {
                        Log::Debug("AnimationClip '{}': bad key {}", name_, ks.at(n).text());
                        ok = false;
                    }
                }
            AnimationCurve curve(std::move(keys));
            // A single key with tangents keeps the whole curve as read; only a curve without any
            // is made of straight lines.
            if (!anyTangents) curve.MakeLinear();
            SetCurve(std::move(path), prop, std::move(curve));
        }
    }
    if (DataValue events = j.get("events"); events.isArray()) {
        for (size_t i = 0; i < events.size(); ++i) {
            DataValue e = events.at(i);
            DataValue fn = e.get("function");
            if (!fn.isString()) {
                Log::Debug("AnimationClip '{}': event without a function: {}", name_, e.text());
                ok = false;
                continue;
            }
            AnimationEvent ev;
            ev.time = Num(e, "time", 0);
            ev.functionName = fn.asString();
            // The first fitting argument wins, in the order int, float, string. A fractional
            // number under "int" does not fit, so the search goes on to "float".
            if (DataValue a = e.get("int"); a.isInteger()) {
                ev.arg = AnimationEvent::Arg::Int, ev.intParameter = static_cast<int>(a.asInteger());
            } else if (DataValue f = e.get("float"); f.isNumber()) {
                ev.arg = AnimationEvent::Arg::Float, ev.floatParameter = f.asFloat();
            } else if (DataValue str = e.get("string"); str.isString()) {
                ev.arg = AnimationEvent::Arg::String, ev.stringParameter = str.asString();
            }
            AddEvent(std::move(ev));
        }
    }
    return ok;
}

AnimationClip* AnimationClip::FromJson(std::string_view text, std::string name) {
    auto clip = std::make_unique<AnimationClip>(std::move(name));
    // Stricter than ReadJson alone: one bad curve, key or event discards the whole clip, which the
    // unique_ptr frees.
    if (!clip->ReadJson(text)) return nullptr;
    return World::Current().GetSystem<AssetStore>().Adopt(std::move(clip));
}

namespace {
struct PoseAccumulator {
    // Per node and property, per layer (highest first): weighted sum and weight.
    std::map<std::pair<Transform*, int>, std::map<int, std::pair<float, float>, std::greater<int>>> values;
    // States on one layer pool their shares: 10 at weight 0.25 and 20 at 0.75 store the sum 17.5
    // and the weight 1.
    void Add(Transform* t, AnimatedProperty p, int layer, float value, float weight) {
        auto& slot = values[{t, static_cast<int>(p)}][layer];
        slot.first += value * weight, slot.second += weight;
    }
};
}  // namespace

// Writes the clip directly at full strength, bypassing states, weights and layers. Bindings whose
// node is not found are skipped.
void AnimationClip::SampleAnimation(GameObject& root, float time) const {
    for (const AnimationBinding& b : bindings_) {
        Transform* t = b.path.empty() ? root.transform() : root.transform()->Find(b.path);
        if (!t) continue;
        float v = b.curve.Evaluate(time);
        // The arithmetic below needs the enum to keep position at 0 to 2, euler angles at 3 to 5
        // and scale at 6 to 8, each in x, y, z order. ApplyPose depends on the same layout.
        int p = static_cast<int>(b.property);
        if (b.property == AnimatedProperty::Active) {
            t->gameObject()->SetActive(v > 0.5f);
        } else if (p <= 2) {
            Vector3 pos = t->localPosition();
            pos[p] = v;
            t->SetLocalPosition(pos);
        } else if (p <= 5) {
            Vector3 e = t->localEulerAngles();
            e[p - 3] = v;
            t->SetLocalEulerAngles(e);
        } else {
            Vector3 s = t->localScale();
            s[p - 6] = v;
            t->SetLocalScale(s);
        }
    }
}

// ---- component ----

void Animation::Awake() {
    // GetState and Advance call this too when they come first, so the flag makes later calls do
    // nothing. The default clip is added before the list, and a clip whose name is already taken
    // is passed over.
    if (built_) return;
    built_ = true;
    if (clip && !Find(clip->name())) AddClip(clip.get(), clip->name());
    for (auto& c : clips)
        if (c && !Find(c->name())) AddClip(c.get(), c->name());
}

void Animation::OnEnable() {
    world().GetSystem<AnimationSystem>().Add(*this);
    // OnDisable leaves states enabled, so a component that was playing carries on where it was
    // instead of starting its default clip.
    if (playAutomatically && clip && !isPlaying()) Play();
}

void Animation::OnDisable() {
    world().GetSystem<AnimationSystem>().Remove(*this);
}

void Animation::AddClip(AnimationClip* c, std::string name) {
    if (!c) return;
    // Reusing a name swaps only the clip; the state's time, weight and fade go on.
    if (AnimationState* s = Find(name)) {
        s->clip_ = c;
        return;
    }
    // Each state has its own allocation, so AnimationState pointers stay valid while the vector
    // grows.
    auto s = std::make_unique<AnimationState>();
    s->name_ = std::move(name);
    s->clip_ = c;
    states_.push_back(std::move(s));
}

// Destroys the state, so pointers obtained for that name must not be used afterwards.
void Animation::RemoveClip(std::string_view name) {
    std::erase_if(states_, [&](const std::unique_ptr<AnimationState>& s) { return s->name_ == name; });
}

AnimationState* Animation::Find(std::string_view name) const {
    for (auto& s : states_)
        if (s->name_ == name) return s.get();
    return nullptr;
}

AnimationState* Animation::GetState(std::string_view name) {
    if (!built_) Awake();
    return Find(name);
}

bool Animation::Play() {
    return clip ? Play(clip->name()) : false;
}

// Stops and rewinds the other enabled states on the same layer; other layers play on. A state that
// is already playing keeps its time, so calling this every frame does not restart it.
bool Animation::Play(std::string_view name) {
    AnimationState* s = GetState(name);
    if (!s) {
        Log::Debug("Animation on '{}': no state '{}'", this->name(), name);
        return false;
    }
    for (auto& o : states_)
        if (o.get() != s && o->layer == s->layer && o->enabled) {
            o->enabled = false;
            o->time_ = 0;
            o->fresh_ = true;
        }
    if (!s->enabled) s->fresh_ = true;
    s->enabled = true;
    // Cancels a running fade and leaves the weight where the fade had brought it.
    s->fadeTarget_ = -1;
    return true;
}

void Animation::CrossFade(std::string_view name, float fadeLength) {
    AnimationState* s = GetState(name);
    if (!s) return;
    // Handled apart because the rates below divide by fadeLength.
    if (fadeLength <= 0) {
        Play(name);
        s->weight = 1;
        return;
    }
    // Rates are weight per second, chosen so that all fades finish together. Over 0.4 s, a state
    // at 0.8 falls at 2 per second, and one entering from 0.2 rises at 2 per second.
    for (auto& o : states_)
        if (o.get() != s && o->layer == s->layer && o->enabled)
            o->fadeTarget_ = 0, o->fadeRate_ = o->weight / fadeLength;
    // Only a stopped state starts from weight 0. One caught while fading out turns round from its
    // current weight, which avoids a jump.
    if (!s->enabled) {
        s->fresh_ = true;
        s->weight = 0;
    }
    s->enabled = true;
    s->fadeTarget_ = 1, s->fadeRate_ = (1 - s->weight) / fadeLength;
}

void Animation::Stop() {
    // Setting fresh_ lets an event at time 0 fire again at the next start.
    for (auto& s : states_) s->enabled = false, s->time_ = 0, s->fresh_ = true, s->fadeTarget_ = -1;
}

void Animation::Stop(std::string_view name) {
    if (AnimationState* s = GetState(name))
        s->enabled = false, s->time_ = 0, s->fresh_ = true, s->fadeTarget_ = -1;
}

void Animation::Rewind(std::string_view name) {
    if (AnimationState* s = GetState(name)) s->SetTime(0);
}

// Does not build the states as GetState does, so before they exist the answer is false.
bool Animation::IsPlaying(std::string_view name) const {
    AnimationState* s = Find(name);
    return s && s->enabled;
}

bool Animation::isPlaying() const {
    for (auto& s : states_)
        if (s->enabled) return true;
    return false;
}

// The first setting that is not Default decides, asked in the order state, clip, component; if all
// are Default the clip plays once.
WrapMode Animation::EffectiveWrap(const AnimationState& s) const {
    WrapMode w = s.wrapMode;
    if (w == WrapMode::Default && s.clip_) w = s.clip_->wrapMode;
    if (w == WrapMode::Default) w = wrapMode;
    return w == WrapMode::Default ? WrapMode::Once : w;
}

Transform* Animation::Resolve(const std::string& path) {
    auto it = paths_.find(path);
    // Only live nodes are served from the cache. A missing or destroyed one is searched for again
    // on each call, so a child added later is picked up.
    if (it != paths_.end() && it->second) return it->second.get();
    Transform* t = path.empty() ? transform() : transform()->Find(path);
    paths_[path] = t;
    return t;
}

// Applies the pose for the current times without advancing them, firing events or stopping
// anything.
void Animation::Sample() {
    std::vector<Sampled> sampled;
    for (auto& s : states_)
        if (s->enabled) sampled.push_back({s.get(), s->time_});
    ApplyPose(sampled);
}

void Animation::ApplyPose(const std::vector<Sampled>& sampled) {
    PoseAccumulator acc;
    for (const Sampled& e : sampled) {
        AnimationClip* c = e.state->clip_.get();
        if (!c || e.state->weight <= 0) continue;
        for (const AnimationBinding& b : c->bindings())
            if (Transform* t = Resolve(b.path))
                acc.Add(t, b.property, e.state->layer, b.curve.Evaluate(e.time), e.state->weight);
    }
    // Results are gathered per node first, so each transform is written once per kind however many
    // components are animated.
    struct NodePose {
        bool pos[3] = {}, euler[3] = {}, scale[3] = {}, hasActive = false;
        Vector3 p, e, s;
        bool active = true;
    };
    std::map<Transform*, NodePose> nodes;
    for (auto& [key, layers] : acc.values) {
        // Higher layers take their weight first; what is left goes to the layers below.
        float remaining = 1, value = 0;
        for (auto& [layer, sum] : layers) {
            if (sum.second <= 0) continue;
            // With layer 1 at weight 0.25 and layer 0 at weight 1, layer 1 takes 0.25 and layer 0
            // the remaining 0.75. A top layer of weight 1 or more hides everything below it.
            float take = std::min(sum.second, remaining);
            value += sum.first / sum.second * take;
            remaining -= take;
            if (remaining <= 0) break;
        }
        // No layer contributed, so the property keeps its present value; this also avoids dividing
        // by zero below.
        if (remaining >= 1) continue;
        // Scales a total weight under 1 back up: one state at weight 0.4 with value 10 gives 4 /
        // 0.4 = 10. A lone state therefore shows in full even while fading in.
        value /= 1 - remaining;
        NodePose& n = nodes[key.first];
        int p = key.second;
        if (p == static_cast<int>(AnimatedProperty::Active))
            n.hasActive = true, n.active = value > 0.5f;
        else if (p <= 2)
            n.pos[p] = true, n.p[p] = value;
        else if (p <= 5)
            n.euler[p - 3] = true, n.e[p - 3] = value;
        else
            n.scale[p - 6] = true, n.s[p - 6] = value;
    }
    for (auto& [t, n] : nodes) {
        if (n.pos[0] || n.pos[1] || n.pos[2]) {
            // Starting from the current vector preserves the components that no curve drives.
            Vector3 v = t->localPosition();
            for (int i = 0; i < 3; ++i)
                if (n.pos[i]) v[i] = n.p[i];
            t->SetLocalPosition(v);
        }
        if (n.euler[0] || n.euler[1] || n.euler[2]) {
            // Components not animated come from the triple last written when the rotation is unchanged,
            // as the read-back decomposition may fold them.
            auto hint = eulerHints_.find(t);
            Vector3 v = hint != eulerHints_.end() && hint->second.rotation == t->localRotation()
                            ? hint->second.euler
                            : t->localEulerAngles();
            for (int i = 0; i < 3; ++i)
                if (n.euler[i]) v[i] = n.e[i];
            t->SetLocalEulerAngles(v);
            // The rotation is read back after the write, so next frame's comparison holds unless
            // something else has turned the node.
            eulerHints_[t] = {t->localRotation(), v};
        }
        if (n.scale[0] || n.scale[1] || n.scale[2]) {
            Vector3 v = t->localScale();
            for (int i = 0; i < 3; ++i)
                if (n.scale[i]) v[i] = n.s[i];
            t->SetLocalScale(v);
        }
    }
    // Activity comes in a second pass, after all transforms are written, and only where it would
    // change.
    for (auto& [t, n] : nodes)
        if (n.hasActive && t->gameObject()->activeSelf() != n.active) t->gameObject()->SetActive(n.active);
}

namespace {
// Copied: a handler may change the clip.
struct Fired {
    AnimationEvent event;
};

// Events with lo < t < hi, plus the ends when asked, in the walking direction.
void Collect(const std::vector<AnimationEvent>& events, float lo, float hi, bool withLo, bool withHi,
             bool ascending, std::vector<Fired>& out) {
    // Remembers where this call's events begin, so reversing them leaves those of earlier states
    // and cycles in place.
    size_t first = out.size();
    for (const AnimationEvent& e : events)
        if ((e.time > lo || (withLo && e.time == lo)) && (e.time < hi || (withHi && e.time == hi)))
            out.push_back({e});
    if (!ascending) std::reverse(out.begin() + static_cast<long>(first), out.end());
}
}  // namespace

void Animation::Advance(float dt) {
    if (!built_) Awake();
    // Nothing playing samples nothing, fires nothing and stops nothing: an idle one costs its states' flags.
    if (std::none_of(states_.begin(), states_.end(), [](const auto& s) { return s->enabled; })) return;
    // Handlers run at the end may destroy this component; the reference lets the loop there
    // notice.
    Ref<Animation> self(this);
    std::vector<Sampled>& sampled = sampled_;
    std::vector<AnimationState*>& stopping = stopping_;
    sampled.clear();
    stopping.clear();
    std::vector<Fired> fired;
    for (auto& sp : states_) {
        AnimationState& s = *sp;
        if (!s.enabled) continue;
        // A fadeTarget_ of -1 means no fade. The min and max stop exactly on the target, which is
        // what makes the equality test below reliable.
        if (s.fadeTarget_ >= 0) {
            float step = s.fadeRate_ * dt;
            s.weight = s.weight < s.fadeTarget_ ? std::min(s.fadeTarget_, s.weight + step)
                                                : std::max(s.fadeTarget_, s.weight - step);
            if (s.weight == s.fadeTarget_) {
                // Stopping is put off until the pose is applied; at weight 0 the state adds
                // nothing to it.
                if (s.fadeTarget_ == 0) stopping.push_back(&s);
                s.fadeTarget_ = -1;
            }
        }
        AnimationClip* c = s.clip_.get();
        float L = c ? c->length() : 0.0f;
        static const std::vector<AnimationEvent> none;
        const std::vector<AnimationEvent>& events = c ? c->events() : none;
        float prev = s.time_, now = prev + dt * s.speed;
        bool first = s.fresh_;
        s.fresh_ = false;
        WrapMode wrap = EffectiveWrap(s);
        // When time stands still, the sign of the speed decides the direction.
        bool forward = now > prev || (now == prev && s.speed >= 0);
        // Clips of zero length come here whatever their wrap mode, because the cycle walk below
        // divides by L.
        if (wrap == WrapMode::Once || wrap == WrapMode::ClampForever || L <= 0) {
            // The start of each window is left out because the previous step already covered it:
            // an event at 0.1 fires in the step 0 to 0.1 and not in 0.1 to 0.2. Only a fresh start
            // at the very edge includes it.
            float a = Mathf::Clamp(prev, 0.0f, L), b = Mathf::Clamp(now, 0.0f, L);
            if (forward)
                Collect(events, a, b, first && prev == 0, true, true, fired);
            else
                Collect(events, b, a, true, first && prev == L, false, fired);
            bool ended = forward ? now >= L : now <= 0;
            // The state still poses its exact last frame here before it is stopped and rewound
            // below.
            if (wrap != WrapMode::ClampForever && ended) {
                sampled.push_back({&s, forward ? L : 0.0f});
                stopping.push_back(&s);
                continue;
            }
            // ClampForever holds the end pose while time_ itself runs on beyond the clip.
            sampled.push_back({&s, wrap == WrapMode::ClampForever ? b : now});
            s.time_ = now;
            continue;
        }
        // Loop and ping-pong walk the unwrapped timeline cycle by cycle.
        bool pingPong = wrap == WrapMode::PingPong;
        // Turns unwrapped time into clip time within cycle k. Odd ping-pong cycles run mirrored:
        // with L = 2, time 2.5 lies in cycle 1 at 0.5 and so reads as 1.5.
        auto local = [&](float u, long k) {
            float x = u - static_cast<float>(k) * L;
            return pingPong && (k & 1) ? L - x : x;
        };
        float u = prev;
        // The guard bounds the work of a huge step or a tiny clip to 1000 cycles; time_ still
        // moves the full distance.
        for (int guard = 0; guard < 1000 && (forward ? u < now : u > now); ++guard) {
            // Walking backward, a point on a boundary belongs to the cycle before it: with L = 2
            // and u = 4, ceil gives k = 1, covering 2 to 4. Using floor would give k = 2 and the
            // walk would not move.
            long k = forward ? static_cast<long>(std::floor(u / L)) : static_cast<long>(std::ceil(u / L)) - 1;
            float end = forward ? std::min(now, (k + 1) * L) : std::max(now, k * L);
            float la = local(u, k), lb = local(end, k);
            // Each cycle entered during the walk includes its own start. Looping from 1.9 to 2.1
            // with L = 2 collects after 1.9 up to 2, then 0 up to about 0.1.
            bool atStart = u == prev ? first : true;
            if (lb >= la)
                Collect(events, la, lb, atStart && la == 0, true, true, fired);
            else
                Collect(events, lb, la, true, atStart && la == L, false, fired);
            u = end;
        }
        // The walk above does not run when time stands still, so a fresh start at either end fires
        // that end's events here.
        if (first && now == prev) Collect(events, prev, prev, prev == 0 || prev == L, true, true, fired);
        s.time_ = now;
        sampled.push_back({&s, pingPong ? Mathf::PingPong(now, L) : Mathf::Repeat(now, L)});
    }
    ApplyPose(sampled);
    // Must come before the events: a handler that replays the finished clip would otherwise have
    // its state switched off again.
    for (AnimationState* s : stopping) s->enabled = false, s->time_ = 0, s->fresh_ = true;
    for (const Fired& f : fired) {
        // Checked before each event, since the previous handler may have destroyed or deactivated
        // the object; the events left are dropped.
        if (!self || !gameObject()->activeInHierarchy()) return;
        const AnimationEvent& e = f.event;
        switch (e.arg) {
            case AnimationEvent::Arg::None:
                gameObject()->SendMessage(e.functionName);
                break;
            case AnimationEvent::Arg::Int:
                gameObject()->SendMessage(e.functionName, e.intParameter);
                break;
            case AnimationEvent::Arg::Float:
                gameObject()->SendMessage(e.functionName, e.floatParameter);
                break;
            case AnimationEvent::Arg::String:
                gameObject()->SendMessage(e.functionName, e.stringParameter);
                break;
        }
    }
}

void AnimationSystem::Animate(float dt) {
    // Iterates over a copy because enabling or disabling an Animation during Advance changes
    // animations_. Entries destroyed meanwhile come back null and are skipped.
    snapshot_.assign(animations_.begin(), animations_.end());
    for (auto& ref : snapshot_)
        if (Animation* a = ref.get())
            if (a->isActiveAndEnabled()) a->Advance(dt);
}

}  // namespace engine
