// A mixer asset: groups a source can send to, found by path ("Master", "Master/Inside"), and exposed float
// parameters set and read by name ("LowPassFreq"). The null output only keeps them.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class AudioMixer;

class AudioMixerGroup final : public Object {
public:
    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    AudioMixer* audioMixer() const { return mixer_; }
    AudioMixerGroup* parent() const { return parent_; }

private:
    friend class AudioMixer;
    AudioMixerGroup(AudioMixer& mixer, AudioMixerGroup* parent, std::string name, std::string path)
        : name_(std::move(name)), path_(std::move(path)), mixer_(&mixer), parent_(parent) {}
    std::string name_, path_;
    AudioMixer* mixer_;
    AudioMixerGroup* parent_;
};

class AudioMixer final : public Object {
public:
    explicit AudioMixer(std::string name = "Mixer");
    ~AudioMixer() override;

    const std::string& name() const { return name_; }

    // Creates the group and any missing parents ("Master/Inside" makes "Master" too).
    AudioMixerGroup* AddGroup(std::string_view path);
    // The group at exactly this path, or null.
    AudioMixerGroup* FindGroup(std::string_view path) const;
    // Groups at this path and below it, and groups whose path ends with it ("Inside").
    std::vector<AudioMixerGroup*> FindMatchingGroups(std::string_view subPath) const;
    std::vector<AudioMixerGroup*> groups() const;

    // Makes a parameter settable by name, with the value it returns to when cleared.
    void ExposeParameter(std::string_view name, float defaultValue);
    // False (and nothing changes) for a name that is not exposed.
    bool SetFloat(std::string_view name, float value);
    bool GetFloat(std::string_view name, float& value) const;
    bool ClearFloat(std::string_view name);

private:
    struct Parameter {
        std::string name;
        float value, defaultValue;
    };
    const Parameter* Find(std::string_view name) const;

    std::string name_;
    std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
    std::vector<Parameter> parameters_;
};

}  // namespace engine
