// The WAV decoder: any bytes decode or are refused with a message, never read outside the input.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/audio/wav_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sl::ClipDecodeResult r = sl::decodeWav(std::span<const uint8_t>(data, size), "fuzz.wav");
    if (!r.clip && r.error.empty()) std::abort();  // a refusal always says why
    return 0;
}
