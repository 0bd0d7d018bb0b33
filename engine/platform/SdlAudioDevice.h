// Engine-internal: the sound device, pulling stereo float frames from a mixdown on SDL's audio thread.
// With no usable device it falls back to SDL's silent dummy driver, so the game runs the same.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class AudioMixdown;

class SdlAudioDevice {
public:
    static constexpr int kWantedRate = 48000;
    static constexpr int kBufferFrames = 1024;  // about 21 ms at 48 kHz

    // Opens the device and starts pulling from the mixdown (its rate set to the device's).
    explicit SdlAudioDevice(std::shared_ptr<AudioMixdown> mixdown);
    ~SdlAudioDevice();
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    bool open() const { return device_ != 0; }
    const std::string& driver() const { return driver_; }
    int rate() const { return rate_; }
    // Stops pulling (the listener's pause keeps the device running; this is for losing focus, say).
    void SetPaused(bool paused);

private:
    static void Callback(void* self, uint8_t* stream, int bytes);
    bool Open();

    std::shared_ptr<AudioMixdown> mixdown_;
    uint32_t device_ = 0;
    std::string driver_;
    int rate_ = 0;
};

}  // namespace engine
