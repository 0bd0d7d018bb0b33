#include "engine/platform/SdlAudioDevice.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>

#include "engine/audio/AudioMixdown.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// No sound server to reach and no sound card: asking ALSA anyway fills stderr with its complaints.
bool NothingToPlayOn() {
    if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER")) return false;
    std::error_code ec;
    if (std::filesystem::exists("/dev/snd", ec)) return false;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime) return true;
    std::string dir = runtime;
    return !std::filesystem::exists(dir + "/pulse/native", ec) &&
           !std::filesystem::exists(dir + "/pipewire-0", ec);
}

}  // namespace

SdlAudioDevice::SdlAudioDevice(std::shared_ptr<AudioMixdown> mixdown) : mixdown_(std::move(mixdown)) {
    if (NothingToPlayOn()) {
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        if (!Open()) Log::Info("Audio: the silent driver failed ({})", SDL_GetError());
        return;
    }
    if (Open()) return;
    // No sound card or sound server (a CI machine, a remote shell): the dummy driver runs silently.
    Log::Info("Audio: no sound device ({}); playing silently", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    if (!Open()) Log::Info("Audio: the silent driver failed too ({})", SDL_GetError());
}

SdlAudioDevice::~SdlAudioDevice() {
    if (device_) SDL_CloseAudioDevice(device_);
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioDevice::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{}, have{};
    want.freq = kWantedRate;
    want.format = AUDIO_F32SYS;
    want.channels = AudioMixdown::kChannels;
    want.samples = kBufferFrames;
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = this;
    // Float stereo is converted by SDL if the device wants otherwise; the rate we follow.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!device_) return false;
    rate_ = have.freq;
    mixdown_->SetSampleRate(rate_);
    const char* driver = SDL_GetCurrentAudioDriver();
    driver_ = driver ? driver : "";
    SDL_PauseAudioDevice(device_, 0);
    Log::Info("Audio: {} at {} Hz", driver_, rate_);
    return true;
}

void SdlAudioDevice::SetPaused(bool paused) {
    if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void SdlAudioDevice::Callback(void* self, uint8_t* stream, int bytes) {
    auto* device = static_cast<SdlAudioDevice*>(self);
    int frames = bytes / static_cast<int>(sizeof(float) * AudioMixdown::kChannels);
    device->mixdown_->Render(reinterpret_cast<float*>(stream), frames);
}

}  // namespace engine
