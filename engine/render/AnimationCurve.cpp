/*
 * Evaluates keyframed float curves and colour gradients by finding the two keys around a time and
 * blending between them. SetKeys and AddKey keep the keys sorted by time, which Evaluate needs for
 * its binary search. Gradients sort their colour and alpha lists the same way, and both lists go
 * through one linear blend.
 */
#include "engine/render/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    SetKeys(std::move(keys));
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Coincident times get a flat slope instead of a division by zero. From (0, 0) to (2, 10) the
    // slope is 5, and with it on both keys the cubic becomes a straight line.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    keys_ = std::move(keys);
    // Stable, so two keys at one time inside the curve keep their given order and make a step:
    // Evaluate takes the second from that time on.
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

int AnimationCurve::AddKey(const Keyframe& key) {
    // A key goes after those of equal time: adding one at 1 to keys at 0, 1, 2 returns index 2.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    return static_cast<int>(keys_.insert(it, key) - keys_.begin());
}

void AnimationCurve::RemoveKey(int index) {
    if (index >= 0 && index < length()) keys_.erase(keys_.begin() + index);
}

void AnimationCurve::MakeLinear() {
    size_t n = keys_.size();
    for (size_t i = 0; i < n; ++i) {
        Keyframe& k = keys_[i];
        if (i > 0) {
            const Keyframe& p = keys_[i - 1];
            k.inTangent = k.time != p.time ? (k.value - p.value) / (k.time - p.time) : 0.0f;
        }
        if (i + 1 < n) {
            const Keyframe& q = keys_[i + 1];
            k.outTangent = q.time != k.time ? (q.value - k.value) / (q.time - k.time) : 0.0f;
        }
        // The end keys have one neighbour, so the outer tangent copies the inner one. A lone key
        // has no slope and just copies its outTangent.
        if (i == 0) k.inTangent = k.outTangent;
        if (i + 1 == n && n > 1) k.outTangent = k.inTangent;
    }
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    auto it = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *it;
    const Keyframe& a = *(it - 1);
    float dt = b.time - a.time;
    if (dt <= 0.0f) return b.value;
    // Must come before the blend, where an infinite tangent would swamp the sum. Either side being
    // infinite holds the whole segment.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
    float s = (time - a.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    // Tangents are per unit of time while s runs 0..1, hence the factor dt. With flat tangents
    // from 0 to 10, s = 0.25 gives h01 = 0.15625 and so 1.5625.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    colorKeys_ = std::move(colorKeys);
    alphaKeys_ = std::move(alphaKeys);
    std::stable_sort(colorKeys_.begin(), colorKeys_.end(),
                     [](const GradientColorKey& a, const GradientColorKey& b) { return a.time < b.time; });
    std::stable_sort(alphaKeys_.begin(), alphaKeys_.end(),
                     [](const GradientAlphaKey& a, const GradientAlphaKey& b) { return a.time < b.time; });
}

namespace {
template <class K, class T, class Get>
T Blend(const std::vector<K>& keys, float t, T fallback, Get get, T (*lerp)(const T&, const T&, float)) {
    if (keys.empty()) return fallback;
    if (t <= keys.front().time) return get(keys.front());
    if (t >= keys.back().time) return get(keys.back());
    for (size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].time) {
            const K& a = keys[i - 1];
            const K& b = keys[i];
            float span = b.time - a.time;
            return lerp(get(a), get(b), span > 0 ? (t - a.time) / span : 1.0f);
        }
    return get(keys.back());
}
float LerpFloat(const float& a, const float& b, float t) {
    return a + (b - a) * t;
}
Color LerpColor(const Color& a, const Color& b, float t) {
    return Color::LerpUnclamped(a, b, t);
}
}  // namespace

Color Gradient::Evaluate(float time) const {
    Color c = Blend(
        colorKeys_, time, Color::white, [](const GradientColorKey& k) { return k.color; }, &LerpColor);
    // Replaces whatever alpha the colour keys carried, so only the alpha keys decide opacity.
    c.a = Blend(
        alphaKeys_, time, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; }, &LerpFloat);
    return c;
}

}  // namespace engine
