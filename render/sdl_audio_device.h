// The sound card, through SDL's audio device: interleaved stereo 32-bit float at the rate the device
// offers, pulled in small blocks by SDL's audio thread from a mix function the owner gives.
// A machine without sound (no device, no driver, a failed open) gives no device and a reason: the
// caller plays silently. Once stop() (or the destructor) returns, the mix function is never called again,
// so the owner stops the device before whatever the mix function reads goes away.
// Depends on: SDL2 inside the .cpp; this header names none of it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace sl {

class SdlAudioDevice {
public:
    // Fills `frames` frames of interleaved stereo float (2 * frames values). Runs on SDL's audio thread.
    using MixFunction = std::function<void(float* out, int frames)>;

    struct Request {
        int rate = 48000;        // asked for; the device may pick another (see rate())
        int bufferFrames = 512;  // frames per block: about 11 ms at 48 kHz
    };

    // Opens the default output device and starts it. Null, with the reason, when there is no sound.
    static std::unique_ptr<SdlAudioDevice> open(MixFunction mix, const Request& request, std::string* reason);
    ~SdlAudioDevice();
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    // Closes the device; waits for a block being mixed to finish. Safe to call twice.
    void stop();
    bool running() const { return device_ != 0; }

    int rate() const { return rate_; }
    int bufferFrames() const { return bufferFrames_; }
    const std::string& driver() const { return driver_; }

private:
    SdlAudioDevice() = default;
    static void callback(void* self, uint8_t* stream, int bytes);

    MixFunction mix_;
    uint32_t device_ = 0;
    int rate_ = 0;
    int bufferFrames_ = 0;
    std::string driver_;
};

}  // namespace sl
