/*
 * Rebuilds the first three packets of an Ogg stream from its pages, then walks the second and
 * third field by field, keeping nothing of what they hold. Each check returns an empty string to
 * pass or a reason to refuse, and the first reason found ends the work. The codebooks are read
 * through a bit cursor that records a read past the end in a flag instead of failing at once. The
 * setup packet is followed only to the end of its codebooks.
 */
#include "engine/audio/vorbis_header_check.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace sl {
namespace {

// Codebooks of real streams hold a few thousand entries of a few dimensions.
constexpr uint64_t kMaxCodebookValues = 1u << 22;

// The first packets of the stream, reassembled from the pages' segments.
std::vector<std::vector<uint8_t>> firstPackets(std::span<const uint8_t> bytes, size_t wanted) {
    // The last entry is the packet still being filled, so n finished packets make n + 1 entries.
    // Asking for 3 stops the loops at 4 entries; a stream that ends early returns fewer, the last
    // one unfinished.
    std::vector<std::vector<uint8_t>> packets(1);
    size_t offset = 0;
    while (offset + 27 <= bytes.size() && packets.size() <= wanted) {
        const uint8_t* page = bytes.data() + offset;
        const size_t segments = page[26];
        size_t body = offset + 27 + segments;
        for (size_t i = 0; i < segments && packets.size() <= wanted; ++i) {
            const size_t length = page[27 + i];
            if (body + length > bytes.size()) return packets;
            packets.back().insert(packets.back().end(), page + (body - offset), page + (body - offset) + length);
            body += length;
            // A segment of 255 bytes means the packet goes on, if need be into the next page; a
            // shorter one ends it. A packet of 600 bytes comes as 255, 255, 90 and one of 510 as
            // 255, 255, 0.
            if (length < 255) packets.emplace_back();
        }
        offset = body;
    }
    return packets;
}

// Vorbis packs fields least significant bit first.
class Bits {
public:
    // Only a reference is kept, so the bytes must outlive the reader.
    explicit Bits(const std::vector<uint8_t>& data) : data_(data) {}
    // From the byte 0xB5 read(4) gives 5 and the next read(4) gives 11. A read that runs out
    // returns 0, not the bits it had gathered, and overrun then stays set.
    uint32_t read(int count) {
        uint32_t value = 0;
        for (int i = 0; i < count; ++i, ++position_) {
            if (position_ >= data_.size() * 8) {
                overrun = true;
                return 0;
            }
            value |= uint32_t((data_[position_ / 8] >> (position_ % 8)) & 1u) << i;
        }
        return value;
    }
    bool overrun = false;

private:
    const std::vector<uint8_t>& data_;
    size_t position_ = 0;
};

// The number of bits needed to write v: 0 for 0, 3 for 7, 4 for 8.
int bitsFor(uint32_t v) {
    int n = 0;
    while (v) {
        ++n;
        v >>= 1;
    }
    return n;
}

// The decoder's own count of values in a lattice codebook, in its float arithmetic.
int lookup1Values(int entries, int dimensions) {
    // Seeks the largest r whose power r^dimensions is at most entries. For 81 entries in 4
    // dimensions the float root may land just under 3 and floor to 2; the next line sees 3^4 = 81
    // fit and raises r to 3. The last two tests return -1 if r is still off.
    int r = int(std::floor(std::exp(float(std::log(float(entries))) / float(dimensions))));
    if (int(std::floor(std::pow(float(r) + 1, float(dimensions)))) <= entries) ++r;
    if (std::pow(float(r) + 1, float(dimensions)) <= float(entries)) return -1;
    if (int(std::floor(std::pow(float(r), float(dimensions)))) > entries) return -1;
    return r;
}

std::string checkComments(const std::vector<uint8_t>& p) {
    if (p.size() < 7 + 4 || p[0] != 3 || std::memcmp(p.data() + 1, "vorbis", 6) != 0) return "no comment header";
    size_t at = 7;
    auto length = [&]() -> uint64_t {
        // The largest value stands for a missing length field: it exceeds whatever remains, so
        // each caller's size test refuses it.
        if (at + 4 > p.size()) return UINT64_MAX;
        const uint64_t v = uint64_t(p[at]) | uint64_t(p[at + 1]) << 8 | uint64_t(p[at + 2]) << 16 | uint64_t(p[at + 3]) << 24;
        at += 4;
        return v;
    };
    const uint64_t vendor = length();
    if (vendor > p.size() - at) return "comment header declares a vendor text longer than itself";
    at += size_t(vendor);
    const uint64_t count = length();
    // Each comment takes at least its own 4-byte length, so 10 remaining bytes can hold no more
    // than 2.
    if (count > (p.size() - at) / 4) return "comment header declares more comments than it holds";
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t n = length();
        if (n > p.size() - at) return "comment header declares a comment longer than itself";
        at += size_t(n);
    }
    return {};
}

std::string checkCodebooks(const std::vector<uint8_t>& p) {
    if (p.size() < 7 || p[0] != 5 || std::memcmp(p.data() + 1, "vorbis", 6) != 0) return "no setup header";
    const std::vector<uint8_t> body(p.begin() + 7, p.end());
    Bits bits(body);
    const int books = int(bits.read(8)) + 1;
    for (int b = 0; b < books; ++b) {
        const std::string which = "codebook " + std::to_string(b);
        if (bits.read(24) != 0x564342) return which + " has no sync pattern";
        const uint32_t dimensions = bits.read(16);
        const uint32_t entries = bits.read(24);
        if (dimensions == 0 || entries == 0) return which + " is empty";
        // Multiplied in 64 bits, because 24 bits times 16 bits can pass 32 and wrap to a small,
        // acceptable number.
        if (uint64_t(dimensions) * entries > kMaxCodebookValues)
            return which + " declares " + std::to_string(uint64_t(dimensions) * entries) + " values";
        if (bits.read(1)) {  // lengths in runs
            uint32_t current = 0;
            uint32_t length = bits.read(5) + 1;
            while (current < entries && !bits.overrun) {
                // The field is just wide enough for the entries left: with 8 left it has 4 bits
                // and can say up to 15, hence the test below. A run of 0 makes no progress, but
                // length still grows and ends the loop at 32.
                const uint32_t run = bits.read(bitsFor(entries - current));
                if (length >= 32 || run > entries - current) return which + " has bad code lengths";
                current += run;
                ++length;
            }
        } else {
            const bool sparse = bits.read(1);
            // In a sparse book a flag bit precedes each entry, and only entries in use carry a
            // 5-bit length.
            for (uint32_t e = 0; e < entries && !bits.overrun; ++e)
                if (!sparse || bits.read(1)) bits.read(5);
        }
        const uint32_t lookup = bits.read(4);
        if (lookup > 2) return which + " has an unknown lookup type";
        if (lookup > 0) {
            // These fields are read only to move the cursor to the lattice values.
            bits.read(32);
            bits.read(32);
            const int valueBits = int(bits.read(4)) + 1;
            bits.read(1);
            const int64_t values = lookup == 1 ? lookup1Values(int(entries), int(dimensions))
                                               : int64_t(entries) * int64_t(dimensions);
            if (values <= 0) return which + " has no lattice";
            for (int64_t v = 0; v < values && !bits.overrun; ++v) bits.read(valueBits);
        }
        // The loops above also stop on overrun, so a short packet cannot keep them spinning
        // through millions of entries.
        if (bits.overrun) return "setup header is cut short in " + which;
    }
    return {};
}

}  // namespace

std::string checkVorbisHeaders(std::span<const uint8_t> bytes) {
    const std::vector<std::vector<uint8_t>> packets = firstPackets(bytes, 3);
    // Three entries may mean that the third is unfinished; checkCodebooks() then finds it has no
    // header or runs out of bits.
    if (packets.size() < 3) return "the stream ends before its headers";
    if (std::string why = checkComments(packets[1]); !why.empty()) return why;
    return checkCodebooks(packets[2]);
}

}  // namespace sl
