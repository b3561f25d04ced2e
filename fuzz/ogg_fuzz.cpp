// The Ogg Vorbis decoder: any bytes decode or are refused with a message.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/audio/ogg_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sl::ClipDecodeResult r = sl::decodeOgg(std::span<const uint8_t>(data, size), "fuzz.ogg");
    if (!r.clip && r.error.empty()) std::abort();  // a refusal always says why
    return 0;
}
