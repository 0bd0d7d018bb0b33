/*
 * Turns key, pad, mouse and touch state, written at any moment, into one steady reading per frame,
 * and derives the named axes and buttons from it. The key, pad and touch writers change only raw
 * fields; Sample copies those into the sampled ones, clears what counts per frame, then runs
 * SampleTouches and UpdateNamed. Named queries return what UpdateNamed last stored, so after a
 * change of key map they read 0 or false until the next sample.
 */
#include "engine/input/InputSystem.h"

#include <sys/utsname.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

namespace {

std::string RunningSystemText() {
    utsname u{};
    if (uname(&u) != 0) return "Linux";
    std::string text = std::string(u.sysname) + " " + u.release;
    if (sizeof(void*) == 8) text += " 64bit";
    return text;
}

// Steps current towards target by at most maxDelta and lands on target exactly instead of
// overshooting: 0.95 towards 1 with a step of 0.06 gives 1. UpdateNamed depends on that exact hit,
// since it takes an axis to be at rest when value == raw.
float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

}  // namespace

InputSystem::InputSystem(World& world) : world_(world) {
    device_.operatingSystem = RunningSystemText();
}

// ---- raw state ----

void InputSystem::SetKey(KeyCode key, bool held) {
    size_t i = Index(key);
    if (i >= kKeyCodeCount || key == KeyCode::None) return;
    if (held && !rawHeld_[i]) rawDown_[i] = true;
    if (!held && rawHeld_[i]) rawUp_[i] = true;
    rawHeld_[i] = held;
}

void InputSystem::ReleaseAllKeys() {
    // Must come before the reset, which forgets which keys were down; each of them then reports a
    // release at the next sample.
    rawUp_ |= rawHeld_;
    rawHeld_.reset();
}

void InputSystem::SetPadAxis(int axis, float value) {
    if (axis < 0 || axis >= kPadAxes) {
        Log::Debug("Input: no gamepad axis {}", axis);
        return;
    }
    rawPad_[axis] = std::clamp(value, -1.0f, 1.0f);
}

void InputSystem::SetTouch(int fingerId, const Vector2& position) {
    for (auto& c : contacts_)
        if (c.fingerId == fingerId && !c.lifted && !c.canceled) {
            c.position = position;
            return;
        }
    // A finger that returns before its lift was sampled gets a second contact beside the lifted
    // one. SampleTouches then reports Ended for the old touch and Began one frame later, rather
    // than joining the two.
    contacts_.push_back({fingerId, position});
}

void InputSystem::LiftTouch(int fingerId) {
    for (auto& c : contacts_)
        if (c.fingerId == fingerId) c.lifted = true;
}

void InputSystem::CancelTouch(int fingerId) {
    for (auto& c : contacts_)
        if (c.fingerId == fingerId) c.canceled = true;
}

void InputSystem::LiftAllTouches() {
    for (auto& c : contacts_) c.lifted = true;
}

Rect InputSystem::safeArea() const {
    if (device_.safeArea.width <= 0 || device_.safeArea.height <= 0)
        return Rect(0, 0, static_cast<float>(device_.screenWidth), static_cast<float>(device_.screenHeight));
    return device_.safeArea;
}

// ---- sampling ----

void InputSystem::BeginFrame() {
    Sample(world_.clock().unscaledDeltaTime);
}

void InputSystem::Sample(double realDt) {
    EnsureKeyMap();
    // Keys: pressed since the last sample, or released since it.
    held_ = rawHeld_;
    down_ = rawDown_;
    up_ = rawUp_;
    // Edges and scroll are used up by a sample; held keys, pad axes and the mouse position stay
    // until written again.
    rawDown_.reset();
    rawUp_.reset();

    // The first sample has no earlier position; using the raw one gives a delta of 0 rather than a
    // jump from the origin.
    previousMouse_ = sampledOnce_ ? mouse_ : rawMouse_;
    mouse_ = rawMouse_;
    mouseDelta_ = mouse_ - previousMouse_;
    scroll_ = rawScroll_;
    rawScroll_ = Vector2();
    std::copy(std::begin(rawPad_), std::end(rawPad_), std::begin(pad_));
    acceleration_ = rawAcceleration_;

    SampleTouches(world_.clock().realtimeSinceStartup);
    // A negative step would push key axes away from their targets, hence the floor of 0.
    UpdateNamed(static_cast<float>(std::max(0.0, realDt)));
    sampledOnce_ = true;
}

void InputSystem::SampleTouches(double now) {
    std::vector<Touch> next;
    next.reserve(contacts_.size());
    // Touches of the last frame, in their order, then new fingers.
    for (const Touch& t : touches_) {
        // An ended or cancelled touch was shown for its one frame and is dropped here, which also
        // lets the same finger id begin again below.
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
        auto c = std::find_if(contacts_.begin(), contacts_.end(),
                              [&](const Contact& k) { return k.fingerId == t.fingerId; });
        Touch n = t;
        n.deltaPosition = Vector2();
        if (c == contacts_.end() || c->lifted) {
            n.phase = TouchPhase::Ended;
            if (c != contacts_.end()) n.position = c->position;
            // A short touch is a tap; quick taps near each other count up.
            if (now - touchBegan_[t.fingerId] <= kTapSeconds) lastTap_ = {n.position, now, n.tapCount};
        } else if (c->canceled) {
            n.phase = TouchPhase::Canceled;
        } else {
            n.deltaPosition = c->position - t.position;
            n.position = c->position;
            n.phase = n.deltaPosition == Vector2() ? TouchPhase::Stationary : TouchPhase::Moved;
        }
        next.push_back(n);
    }
    for (const Contact& c : contacts_) {
        if (c.lifted || c.canceled) continue;
        bool known = std::any_of(touches_.begin(), touches_.end(), [&](const Touch& t) {
            return t.fingerId == c.fingerId && t.phase != TouchPhase::Ended &&
                   t.phase != TouchPhase::Canceled;
        });
        if (known) continue;
        Touch n;
        n.fingerId = c.fingerId;
        n.position = c.position;
        n.phase = TouchPhase::Began;
        // The loop above may have set lastTap_ in this same sample. Example: a first tap ends at
        // 1.2 s and a finger goes down at 1.5 s, 30 pixels away; 0.3 <= 0.5 and 30 <= 50, so
        // tapCount is 2. At 1.8 s it would be 1 again.
        bool follows = now - lastTap_.endTime <= kTapSeconds &&
                       (c.position - lastTap_.position).magnitude() <= kTapRadius;
        n.tapCount = follows ? lastTap_.count + 1 : 1;
        touchBegan_[c.fingerId] = now;
        next.push_back(n);
    }
    touches_ = std::move(next);
    // Lifted and cancelled fingers have been reported once.
    contacts_.erase(std::remove_if(contacts_.begin(), contacts_.end(),
                                   [](const Contact& c) { return c.lifted || c.canceled; }),
                    contacts_.end());
}

// An index out of range gives a shared touch with fingerId -1 and phase Canceled. For a valid
// index the reference points into touches_, which the next sample replaces, so it must not be kept
// across frames.
const Touch& InputSystem::GetTouch(int index) const {
    static const Touch none;
    if (index < 0 || index >= touchCount()) {
        Log::Debug("Input.GetTouch({}): only {} touches", index, touchCount());
        return none;
    }
    return touches_[index];
}

// ---- named axes and buttons ----

void InputSystem::SetKeyMap(KeyMap map) {
    map_ = std::move(map);
    mapLoaded_ = true;
    // Key axes start again from rest, and clearing namedSettled_ keeps UpdateNamed from skipping
    // the next frame on the strength of the old map.
    entryValue_.assign(map_.entries.size(), 0.0f);
    namedSettled_ = false;
    // named_ holds indices into map_.entries, so the two must change together. Entries that share
    // a name gather under one input.
    named_.clear();
    for (size_t i = 0; i < map_.entries.size(); ++i)
        named_[map_.entries[i].name].entries.push_back(static_cast<int>(i));
}

const KeyMap& InputSystem::keyMap() {
    EnsureKeyMap();
    return map_;
}

void InputSystem::EnsureKeyMap() {
    // A failed load also counts as loaded: the empty map stays, and the file isn't tried again on
    // every query.
    if (!mapLoaded_) SetKeyMap(LoadKeyMap());
}

bool InputSystem::EntryHeld(const AxisEntry& e) const {
    if (e.source != AxisSource::Keys) return false;
    for (KeyCode k : e.positive)
        if (GetKey(k)) return true;
    for (KeyCode k : e.negative)
        if (GetKey(k)) return true;
    return false;
}

bool InputSystem::EntryAnyDown(const AxisEntry& e) const {
    for (KeyCode k : e.positive)
        if (GetKeyDown(k)) return true;
    for (KeyCode k : e.negative)
        if (GetKeyDown(k)) return true;
    return false;
}

bool InputSystem::EntryAnyUp(const AxisEntry& e) const {
    for (KeyCode k : e.positive)
        if (GetKeyUp(k)) return true;
    for (KeyCode k : e.negative)
        if (GetKeyUp(k)) return true;
    return false;
}

float InputSystem::EntryRaw(const AxisEntry& e) const {
    float v = 0;
    switch (e.source) {
        case AxisSource::Keys: {
            bool pos =
                std::any_of(e.positive.begin(), e.positive.end(), [&](KeyCode k) { return GetKey(k); });
            bool neg =
                std::any_of(e.negative.begin(), e.negative.end(), [&](KeyCode k) { return GetKey(k); });
            // Opposite keys held together cancel to 0, so the axis then falls back by gravity.
            v = (pos ? 1.0f : 0.0f) - (neg ? 1.0f : 0.0f);
            break;
        }
        case AxisSource::PadAxis:
            v = e.axis >= 0 && e.axis < kPadAxes ? pad_[e.axis] : 0.0f;
            if (std::fabs(v) < e.deadZone) v = 0;
            v *= e.sensitivity;
            break;
        case AxisSource::MouseX:
            v = mouseDelta_.x * e.sensitivity;
            break;
        case AxisSource::MouseY:
            v = mouseDelta_.y * e.sensitivity;
            break;
        case AxisSource::MouseWheel:
            v = scroll_.y * e.sensitivity;
            break;
    }
    return e.invert ? -v : v;
}

void InputSystem::UpdateNamed(float dt) {
    // Nothing pressed, released or moved since a frame that left every input settled: the same again.
    auto same = [](const Vector2& a, const Vector2& b) { return a.x == b.x && a.y == b.y; };  // exactly
    bool quiet = down_.none() && up_.none() && held_ == settledHeld_ &&
                 same(mouseDelta_, settledMouseDelta_) && same(scroll_, settledScroll_) &&
                 std::equal(std::begin(pad_), std::end(pad_), std::begin(settledPad_));
    // Quiet input alone isn't enough: a key axis that is still ramping changes from frame to frame
    // while the same key stays held.
    if (namedSettled_ && quiet) return;
    bool settled = true;
    entryRaw_.resize(map_.entries.size());
    for (size_t i = 0; i < map_.entries.size(); ++i) {
        const AxisEntry& e = map_.entries[i];
        float raw = EntryRaw(e);
        entryRaw_[i] = raw;
        float& value = entryValue_[i];
        if (e.source != AxisSource::Keys) {
            value = raw;
        } else if (raw != 0) {
            // With snap, a reversal starts from 0: value 0.8 with raw -1 drops to 0 before it
            // moves. At sensitivity 3 and dt 0.02 the step is 0.06, so the frame ends at -0.06.
            if (e.snap && value * raw < 0) value = 0;
            value = MoveTowards(value, raw, e.sensitivity * dt);
        } else {
            value = MoveTowards(value, 0, e.gravity * dt);
        }
        settled = settled && value == raw;
    }
    for (auto& [name, n] : named_) {
        bool wasHeld = n.held;
        n.value = n.raw = 0;
        n.held = false;
        bool anyDown = false, anyUp = false;
        for (int i : n.entries) {
            const AxisEntry& e = map_.entries[i];
            float raw = entryRaw_[i];
            // The entry furthest from 0 wins with its sign, and a tie stays with the earlier one:
            // 0.3 from keys and -0.8 from the pad give -0.8. value and raw are chosen separately,
            // so they may come from different entries.
            if (std::fabs(entryValue_[i]) > std::fabs(n.value)) n.value = entryValue_[i];
            if (std::fabs(raw) > std::fabs(n.raw)) n.raw = raw;
            n.held = n.held || EntryHeld(e);
            anyDown = anyDown || EntryAnyDown(e);
            anyUp = anyUp || EntryAnyUp(e);
        }
        // Another key of the same input already held (or still held) makes no new edge.
        n.down = anyDown && !wasHeld;
        n.up = anyUp && !n.held;
        // An edge lasts one frame, so a frame with one can't count as settled; the next update has
        // to run to clear it.
        settled = settled && !n.down && !n.up;
    }
    namedSettled_ = settled;
    settledHeld_ = held_;
    settledMouseDelta_ = mouseDelta_;
    settledScroll_ = scroll_;
    std::copy(std::begin(pad_), std::end(pad_), std::begin(settledPad_));
}

InputSystem::Named* InputSystem::FindNamed(std::string_view name) {
    EnsureKeyMap();
    auto it = named_.find(name);
    if (it != named_.end()) return &it->second;
    Log::Once(std::string("input-name:") + std::string(name), LogLevel::Warning,
              "Input: '{}' is not in the key map", name);
    return nullptr;
}

float InputSystem::GetAxis(std::string_view name) {
    Named* n = FindNamed(name);
    return n ? n->value : 0.0f;
}
float InputSystem::GetAxisRaw(std::string_view name) {
    Named* n = FindNamed(name);
    return n ? n->raw : 0.0f;
}
bool InputSystem::GetButton(std::string_view name) {
    Named* n = FindNamed(name);
    return n && n->held;
}
bool InputSystem::GetButtonDown(std::string_view name) {
    Named* n = FindNamed(name);
    return n && n->down;
}
bool InputSystem::GetButtonUp(std::string_view name) {
    Named* n = FindNamed(name);
    return n && n->up;
}
// Tests for a name without the warning that FindNamed logs.
bool InputSystem::HasInput(std::string_view name) {
    EnsureKeyMap();
    return named_.find(name) != named_.end();
}

}  // namespace engine
