// Checks the sizes a Vorbis stream's comment and setup headers declare before the decoder sees them.
// The decoder computes its buffer sizes from those fields in 32-bit arithmetic without checks, so a
// forged stream with valid page checksums (vendor length 0xFFFFFFFF, a codebook of 2^24 entries of 2^16
// dimensions) would make it allocate or write out of bounds. Streams whose declared sizes do not fit
// their own headers, or exceed what any real stream uses, are refused here with a reason.
// Depends on: the standard library only.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace sl {

// Empty when the headers are sound; otherwise why not. `bytes` is a whole Ogg stream whose pages have
// already passed their layout and checksum checks.
std::string checkVorbisHeaders(std::span<const uint8_t> bytes);

}  // namespace sl
