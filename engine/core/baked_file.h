// Whole-file reads and replacing writes for the files baked beside the assets (navigation meshes, reach
// boxes): a reader tells a missing file from one it could not read, and a writer never leaves a half-written
// file where the next load would find it.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace sl {

enum class BakedRead { Read, Missing, Unreadable };

// Fills bytes with the whole file; on anything but Read, why says what went wrong.
BakedRead readBakedFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& why);

// Writes beside the path and renames over it, making the folder first. On failure error says why and the
// old file, if any, is left as it was.
bool writeBakedFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

// Appends n raw bytes (a header field, a block of floats) to a file being built.
inline void appendBakedBytes(std::vector<uint8_t>& out, const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + n);
}

// The value stored at a byte offset; the caller has checked the file is long enough.
template <class T> T readBakedValue(const std::vector<uint8_t>& in, size_t at) {
    T v;
    std::memcpy(&v, in.data() + at, sizeof v);
    return v;
}

}  // namespace sl
