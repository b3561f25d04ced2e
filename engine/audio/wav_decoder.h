// Decodes a RIFF/WAVE file held in memory into a clip.
// Depends on: audio_clip.h. Accepts integer PCM of 8 or 16 bits and 32-bit float, mono or stereo, in
// the plain or the extensible format header. Everything else, and every malformed or truncated file,
// is refused with a message that names the fault; the parser never reads outside the given bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "engine/audio/audio_clip.h"

namespace sl {

ClipDecodeResult decodeWav(std::span<const uint8_t> bytes, std::string clipName);

}  // namespace sl
