// Decodes an Ogg Vorbis file held in memory into a clip (through stb_vorbis).
// Depends on: audio_clip.h; the source file links the system's compiled stb library. Mono and stereo
// only. Every page's layout and checksum is verified before decoding, so a damaged or truncated file
// is refused with a message instead of reaching the decoder (which is not hardened against it). The
// sizes the headers declare are checked too (vorbis_header_check.h), and the decoder works in a bounded
// buffer of ours, so a forged stream with valid checksums cannot make it allocate without bound.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "engine/audio/audio_clip.h"

namespace sl {

ClipDecodeResult decodeOgg(std::span<const uint8_t> bytes, std::string clipName);

}  // namespace sl
