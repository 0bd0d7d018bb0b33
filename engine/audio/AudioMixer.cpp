/*
 * Keeps a mixer's groups, addressed by slash-separated paths, and its exposed parameters,
 * addressed by name. Both are plain lists searched in order. Groups are unique by path and
 * parameters by name, because adding looks for an existing entry first.
 */
#include "engine/audio/AudioMixer.h"

#include "engine/core/Log.h"

namespace engine {

AudioMixer::AudioMixer(std::string name) : name_(std::move(name)) {}
AudioMixer::~AudioMixer() = default;

AudioMixerGroup* AudioMixer::AddGroup(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.back() == '/') {
        Log::Debug("AudioMixer '{}': bad group path '{}'", name_, path);
        return nullptr;
    }
    // Adding a path twice returns the same group.
    if (AudioMixerGroup* g = FindGroup(path)) return g;
    AudioMixerGroup* parent = nullptr;
    size_t slash = path.rfind('/');
    if (slash != std::string_view::npos) {
        // Creates missing ancestors first: "A/B/C" on an empty mixer adds "A", then "A/B", then
        // itself. An empty inner segment, as in "A//B", makes the parent path "A/", which is
        // refused, so the whole call returns null.
        parent = AddGroup(path.substr(0, slash));
        if (!parent) return nullptr;
    }
    std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
    // Each group is allocated on its own, so pointers handed out earlier stay valid as the list
    // grows.
    groups_.push_back(
        std::unique_ptr<AudioMixerGroup>(new AudioMixerGroup(*this, parent, name, std::string(path))));
    return groups_.back().get();
}

AudioMixerGroup* AudioMixer::FindGroup(std::string_view path) const {
    for (const auto& g : groups_)
        if (g->path() == path) return g.get();
    return nullptr;
}

std::vector<AudioMixerGroup*> AudioMixer::FindMatchingGroups(std::string_view subPath) const {
    std::vector<AudioMixerGroup*> out;
    if (subPath.empty()) return groups();
    for (const auto& g : groups_) {
        std::string_view p = g->path();
        bool same = p == subPath;
        // The slash check makes matches cover whole segments. With "Master", "Master/Music" and
        // "Master/Music/Loud", searching "Master" finds all three, "Music" only the second, and
        // "Mus" none.
        bool below =
            p.size() > subPath.size() && p.substr(0, subPath.size()) == subPath && p[subPath.size()] == '/';
        bool tail = p.size() > subPath.size() && p.substr(p.size() - subPath.size()) == subPath &&
                    p[p.size() - subPath.size() - 1] == '/';
        if (same || below || tail) out.push_back(g.get());
    }
    return out;
}

std::vector<AudioMixerGroup*> AudioMixer::groups() const {
    std::vector<AudioMixerGroup*> out;
    for (const auto& g : groups_) out.push_back(g.get());
    return out;
}

void AudioMixer::ExposeParameter(std::string_view name, float defaultValue) {
    for (auto& p : parameters_)
        if (p.name == name) {
            // Exposing a known name again resets its current value as well as its default.
            p.value = p.defaultValue = defaultValue;
            return;
        }
    parameters_.push_back({std::string(name), defaultValue, defaultValue});
}

const AudioMixer::Parameter* AudioMixer::Find(std::string_view name) const {
    for (const auto& p : parameters_)
        if (p.name == name) return &p;
    return nullptr;
}

bool AudioMixer::SetFloat(std::string_view name, float value) {
    auto* p = const_cast<Parameter*>(Find(name));
    if (!p) {
        Log::Debug("AudioMixer '{}': no exposed parameter '{}'", name_, name);
        return false;
    }
    p->value = value;
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& value) const {
    const Parameter* p = Find(name);
    // An unknown name leaves the caller's value untouched.
    if (!p) return false;
    value = p->value;
    return true;
}

bool AudioMixer::ClearFloat(std::string_view name) {
    auto* p = const_cast<Parameter*>(Find(name));
    if (!p) return false;
    // The parameter stays exposed; only a value set by SetFloat is undone.
    p->value = p->defaultValue;
    return true;
}

}  // namespace engine
