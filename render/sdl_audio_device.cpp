// SdlAudioDevice: SDL_OpenAudioDevice with a callback. The format is fixed (float, stereo: SDL converts
// if the hardware wants something else); only the rate may change, and the mixer follows it.
#include "render/sdl_audio_device.h"

#include <SDL2/SDL.h>

#include <cstring>

namespace sl {

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::open(MixFunction mix, const Request& request, std::string* reason) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (reason) *reason = std::string("no audio driver: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice());
    device->mix_ = std::move(mix);

    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = request.rate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(request.bufferFrames);
    want.callback = &SdlAudioDevice::callback;
    want.userdata = device.get();
    SDL_AudioSpec have;
    SDL_zero(have);
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (id == 0) {
        if (reason) *reason = std::string("no audio device: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    device->device_ = id;
    device->rate_ = have.freq;
    device->bufferFrames_ = have.samples;
    const char* driver = SDL_GetCurrentAudioDriver();
    device->driver_ = driver ? driver : "";
    SDL_PauseAudioDevice(id, 0);
    return device;
}

SdlAudioDevice::~SdlAudioDevice() { stop(); }

void SdlAudioDevice::stop() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);  // returns after the callback in flight (if any) has finished
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::callback(void* self, uint8_t* stream, int bytes) {
    auto* device = static_cast<SdlAudioDevice*>(self);
    const int frames = bytes / static_cast<int>(2 * sizeof(float));
    if (device->mix_) device->mix_(reinterpret_cast<float*>(stream), frames);
    else std::memset(stream, 0, static_cast<size_t>(bytes));
}

}  // namespace sl
