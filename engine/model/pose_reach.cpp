/*
 * Finds, for each clip and node, a box around the positions the node takes while the clip plays,
 * by posing the model at many times and widening the result. of() shares one instance per loaded
 * model, and box() fills a clip's row the first time it is asked for. bake() writes every row to a
 * file image and decode() checks and reads it back. adoptBaked() puts such boxes in the shared
 * cache, where later calls of of() find them; an instance handed out earlier stays as it was.
 */
#include "engine/model/pose_reach.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "engine/core/baked_file.h"
#include "engine/model/model_pose.h"

namespace sl {

namespace {
// Hashed into bakeKey with the slack below, so changing either makes existing baked files stale.
constexpr float kSamplesPerSecond = 120.0f;
// Rounding and the interpolation between samples: a little more than nothing.
constexpr float kSlack = 0.01f;

// The steps a clip is sampled in (times: one more, plus its key times).
size_t sampleCount(const ModelClip& c) {
    // At least one step, because work() divides by this count. A clip of 0.51 s gives ceil(61.2) =
    // 62 steps.
    return static_cast<size_t>(std::max(1, static_cast<int>(std::ceil(c.length * kSamplesPerSecond))));
}

constexpr char kMagic[8] = {'S', 'L', 'R', 'E', 'A', 'C', 'H', '1'};
constexpr uint32_t kLayoutVersion = 1;
// Magic at 0, version at 8, a reserved word at 12, model key at 16, node count at 24, clip count
// at 28, checksum at 32; the boxes start at 40. decode() reads by these offsets.
constexpr size_t kHeaderSize = 8 + 4 + 4 + 8 + 4 + 4 + 8;
constexpr size_t kBoxBytes = 6 * sizeof(float);
// The most boxes a baked file may claim: far past any model of ours, and a bound on what a damaged
// header can make the reader allocate.
constexpr uint64_t kMaxBoxes = 1u << 22;

// FNV-1a taken eight bytes at a time (a clip's keys are tens of kilobytes, hashed at every load), the
// odd bytes at the end one at a time: stable across runs and machines, and enough to tell a changed model
// or a damaged file.
struct Hash {
    uint64_t h = 14695981039346656037ull;
    void bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            uint64_t word;
            // Copied, not cast, because the data need not be aligned for a 64-bit read.
            std::memcpy(&word, p + i, 8);
            h = (h ^ word) * 1099511628211ull;
        }
        for (; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    // Hashes the raw bytes, so T must have no padding.
    template <class T> void value(const T& v) { bytes(&v, sizeof v); }
    template <class T> void array(const std::vector<T>& v) {
        // The length goes in first, so moving a value from the end of one array to the start of
        // the next changes the hash.
        value(static_cast<uint64_t>(v.size()));
        if (!v.empty()) bytes(v.data(), v.size() * sizeof(T));
    }
};

// The weak pointer lets a model be freed while its entry is still here; the plain address is only
// compared, never followed.
struct Cached {
    std::weak_ptr<const ModelAsset> model;
    const ModelAsset* address;
    std::shared_ptr<PoseReach> reach;
};
// Held by of() and adoptBaked() whenever they touch the entries.
std::mutex cacheMutex;
std::vector<Cached>& cache() {
    static std::vector<Cached> entries;
    return entries;
}
}  // namespace

std::shared_ptr<PoseReach> PoseReach::of(const std::shared_ptr<const ModelAsset>& model) {
    if (!model) return nullptr;
    std::lock_guard<std::mutex> lock(cacheMutex);
    std::vector<Cached>& entries = cache();
    // Expired entries go before the search: a new model can be given a freed one's address and
    // would otherwise match its boxes.
    entries.erase(std::remove_if(entries.begin(), entries.end(), [](const Cached& c) { return c.model.expired(); }),
                  entries.end());
    for (const Cached& c : entries)
        if (c.address == model.get()) return c.reach;
    // Built under the lock, so two callers asking at once share one instance. Only the rest pose
    // is worked out here; clips wait for box().
    entries.push_back({model, model.get(), std::make_shared<PoseReach>(*model)});
    return entries.back().reach;
}

// Every row is marked as worked, so box() does not call work(), whose scratch arrays this
// constructor leaves empty. The row count comes from the boxes: 80 boxes for 20 nodes are 4 rows,
// the rest pose and 3 clips. boxes_ has to be initialised before worked_, which reads it.
PoseReach::PoseReach(Baked, size_t nodeCount, std::vector<Box> boxes)
    : nodeCount_(nodeCount), boxes_(std::move(boxes)), worked_(nodeCount ? boxes_.size() / nodeCount : 1, 1) {}

PoseReach::PoseReach(const ModelAsset& model)
    : nodeCount_(model.nodes.size()),
      boxes_((model.clips.size() + 1) * model.nodes.size()),
      worked_(model.clips.size() + 1, 0),
      last_(model.nodes.size()),
      largestStep_(model.nodes.size(), 0.0f) {
    // Finds the most times any clip can list before duplicates are removed, so times_ is allocated
    // once and work() only refills it.
    size_t longest = 1;
    for (const ModelClip& c : model.clips) {
        size_t count = sampleCount(c) + 1;
        for (const ModelChannel& channel : c.channels) count += channel.times.size();
        longest = std::max(longest, count);
    }
    times_.reserve(longest);
    // The rest pose's boxes now: this also sizes the pose's buffers for every later clip.
    work(model, -1);
}

// Row 0 is the rest pose (clip -1) and row clip + 1 a clip: with 20 nodes, clip 2 and node 5 are
// at 3 * 20 + 5 = 65. The caller keeps clip between -1 and the last clip, and node below the node
// count.
const PoseReach::Box& PoseReach::box(const ModelAsset& model, int clip, int node) {
    const size_t slot = static_cast<size_t>(clip + 1);
    if (!worked_[slot]) work(model, clip);
    return boxes_[slot * nodeCount_ + static_cast<size_t>(node)];
}

void PoseReach::work(const ModelAsset& model, int clip) {
    const size_t slot = static_cast<size_t>(clip + 1);
    worked_[slot] = 1;
    std::vector<float>& times = times_;
    times.clear();
    if (clip >= 0) {
        const ModelClip& c = model.clips[static_cast<size_t>(clip)];
        const int steps = static_cast<int>(sampleCount(c));
        // Even steps with both ends included, so the first and last poses count.
        for (int i = 0; i <= steps; ++i) times.push_back(c.length * static_cast<float>(i) / static_cast<float>(steps));
        // A motion can turn at a key that falls between two even steps: in a 1 s clip, a key at
        // 0.105 s lies between the samples at 0.1 and about 0.1083.
        for (const ModelChannel& channel : c.channels) times.insert(times.end(), channel.times.begin(), channel.times.end());
        std::sort(times.begin(), times.end());
        times.erase(std::unique(times.begin(), times.end()), times.end());
    } else {
        // A single time makes the loop below run once; the rest pose is then evaluated without any
        // sample.
        times.push_back(0.0f);
    }
    ModelPose& pose = pose_;
    std::vector<glm::vec3>& last = last_;
    std::vector<float>& largestStep = largestStep_;
    std::fill(largestStep.begin(), largestStep.end(), 0.0f);
    Box* boxes = &boxes_[slot * nodeCount_];
    for (size_t t = 0; t < times.size(); ++t) {
        const ClipSample sample{clip, times[t], 1.0f};
        pose.evaluate(model, clip >= 0 ? &sample : nullptr, clip >= 0 ? 1 : 0, nullptr);
        for (size_t n = 0; n < nodeCount_; ++n) {
            const glm::vec3 p(pose.global(static_cast<int>(n))[3]);
            if (t == 0) {
                // The first position starts the box, so nothing already stored in the row can
                // widen it.
                boxes[n].min = boxes[n].max = p;
            } else {
                boxes[n].min = glm::min(boxes[n].min, p);
                boxes[n].max = glm::max(boxes[n].max, p);
                // The longest move between neighbouring samples, kept per node so that a still
                // node's box stays tight.
                largestStep[n] = std::max(largestStep[n], glm::length(p - last[n]));
            }
            last[n] = p;
        }
    }
    for (size_t n = 0; n < nodeCount_; ++n) {
        // Between two samples a node may swing outside both, so each side is moved out by its
        // largest step plus the slack: a step of 0.03 grows it by 0.04.
        const glm::vec3 grow(largestStep[n] + kSlack);
        boxes[n].min -= grow;
        boxes[n].max += grow;
    }
}

// Covers the sampling constants, the node hierarchy, the rest poses and the clips with their keys.
// decode() compares it with the key in the file to tell whether the model has changed since the
// bake.
uint64_t PoseReach::bakeKey(const ModelAsset& model) {
    Hash h;
    h.value(kLayoutVersion);
    h.value(kSamplesPerSecond);
    h.value(kSlack);
    h.value(static_cast<uint64_t>(model.nodes.size()));
    // Field by field: padding is not part of the model.
    for (const ModelNode& n : model.nodes) {
        h.value(n.parent);
        const NodePose& r = n.rest;
        for (float v : {r.translation.x, r.translation.y, r.translation.z, r.rotation.x, r.rotation.y, r.rotation.z,
                        r.rotation.w, r.scale.x, r.scale.y, r.scale.z})
            h.value(v);
    }
    h.value(static_cast<uint64_t>(model.clips.size()));
    for (const ModelClip& c : model.clips) {
        h.value(c.length);
        h.value(c.stride);
        // Flags and enums are hashed as one byte each, whatever size their types have.
        h.value(static_cast<uint8_t>(c.loop));
        h.value(static_cast<uint64_t>(c.channels.size()));
        for (const ModelChannel& channel : c.channels) {
            h.value(channel.node);
            h.value(static_cast<uint8_t>(channel.path));
            h.value(static_cast<uint8_t>(channel.step));
            h.array(channel.times);
            h.array(channel.values);
        }
    }
    return h.h;
}

std::vector<uint8_t> PoseReach::bake(const ModelAsset& model) {
    PoseReach reach(model);
    // The constructor has done the rest pose. Every clip must be worked out too, as an instance
    // made from the file takes all rows as finished.
    for (int clip = 0; clip < static_cast<int>(model.clips.size()); ++clip)
        if (!reach.worked_[static_cast<size_t>(clip + 1)]) reach.work(model, clip);
    std::vector<float> floats;
    floats.reserve(reach.boxes_.size() * 6);
    // Written float by float, min before max, the order decode() reads them in.
    for (const Box& b : reach.boxes_)
        for (float v : {b.min.x, b.min.y, b.min.z, b.max.x, b.max.y, b.max.z}) floats.push_back(v);
    Hash boxesHash;
    if (!floats.empty()) boxesHash.bytes(floats.data(), floats.size() * sizeof(float));

    std::vector<uint8_t> out;
    out.reserve(kHeaderSize + floats.size() * sizeof(float));
    appendBakedBytes(out, kMagic, sizeof kMagic);
    // The reserved word fills the four bytes that bring the key to offset 16.
    const uint32_t version = kLayoutVersion, reserved = 0;
    appendBakedBytes(out, &version, sizeof version);
    appendBakedBytes(out, &reserved, sizeof reserved);
    const uint64_t key = bakeKey(model);
    appendBakedBytes(out, &key, sizeof key);
    const auto nodes = static_cast<uint32_t>(model.nodes.size()), clips = static_cast<uint32_t>(model.clips.size());
    appendBakedBytes(out, &nodes, sizeof nodes);
    appendBakedBytes(out, &clips, sizeof clips);
    appendBakedBytes(out, &boxesHash.h, sizeof boxesHash.h);
    if (!floats.empty()) appendBakedBytes(out, floats.data(), floats.size() * sizeof(float));
    return out;
}

// Damaged means the file contradicts itself or is no such file; Stale means it is of another
// layout or another model. The boxes stay empty unless the result is Loaded.
PoseReach::BakedStatus PoseReach::decode(const std::vector<uint8_t>& file, const ModelAsset& model,
                                         std::vector<Box>& boxes, std::string& why) {
    boxes.clear();
    if (file.size() < kHeaderSize || std::memcmp(file.data(), kMagic, sizeof kMagic) != 0) {
        why = "not a baked reach file";
        return BakedStatus::Damaged;
    }
    // Checked before any other field, since another layout may place the rest elsewhere.
    if (const auto version = readBakedValue<uint32_t>(file, 8); version != kLayoutVersion) {
        why = "layout version " + std::to_string(version) + ", not " + std::to_string(kLayoutVersion);
        return BakedStatus::Stale;
    }
    // Widened to 64 bits so that the product cannot wrap, even with both counts at their 32-bit
    // maximum. 3 clips and 20 nodes make 80 boxes, so 1920 bytes must follow the header.
    const uint64_t nodes = readBakedValue<uint32_t>(file, 24), clips = readBakedValue<uint32_t>(file, 28);
    const uint64_t count = (clips + 1) * nodes;
    if (count > kMaxBoxes || file.size() - kHeaderSize != count * kBoxBytes) {
        why = "cut short or too long (" + std::to_string(file.size() - kHeaderSize) + " bytes of boxes, the header says " +
              std::to_string(count * kBoxBytes) + ")";
        return BakedStatus::Damaged;
    }
    Hash h;
    h.bytes(file.data() + kHeaderSize, file.size() - kHeaderSize);
    if (h.h != readBakedValue<uint64_t>(file, 32)) {
        why = "the boxes do not match their checksum";
        return BakedStatus::Damaged;
    }
    // The checksum matched, so a difference here means another model, not damage. The counts come
    // first because bakeKey walks every key.
    if (nodes != model.nodes.size() || clips != model.clips.size() || readBakedValue<uint64_t>(file, 16) != bakeKey(model)) {
        why = "baked from another model than " + (model.name.empty() ? std::string("the one loaded") : model.name) +
              " is now";
        return BakedStatus::Stale;
    }
    boxes.resize(count);
    const uint8_t* p = file.data() + kHeaderSize;
    for (Box& b : boxes) {
        float v[6];
        std::memcpy(v, p, sizeof v);
        p += sizeof v;
        b.min = glm::vec3(v[0], v[1], v[2]);
        b.max = glm::vec3(v[3], v[4], v[5]);
    }
    return BakedStatus::Loaded;
}

PoseReach::BakedStatus PoseReach::adoptBaked(const std::shared_ptr<const ModelAsset>& model, const std::string& path,
                                             std::string& why) {
    if (!model) {
        why = "no model";
        return BakedStatus::Missing;
    }
    std::vector<uint8_t> file;
    switch (readBakedFile(path, file, why)) {
        case BakedRead::Read: break;
        case BakedRead::Missing: return BakedStatus::Missing;
        case BakedRead::Unreadable: return BakedStatus::Damaged;
    }
    std::vector<Box> boxes;
    // Reading and decoding happen before the lock is taken, so callers of of() do not wait for the
    // disk.
    const BakedStatus status = decode(file, *model, boxes, why);
    if (status != BakedStatus::Loaded) return status;
    std::lock_guard<std::mutex> lock(cacheMutex);
    std::vector<Cached>& entries = cache();
    // This model's own entry goes too, otherwise of() would keep finding the older one first.
    // Holders of that instance keep it alive through their shared pointers.
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const Cached& c) { return c.model.expired() || c.address == model.get(); }),
                  entries.end());
    entries.push_back({model, model.get(),
                       std::shared_ptr<PoseReach>(new PoseReach(Baked{}, model->nodes.size(), std::move(boxes)))});
    return BakedStatus::Loaded;
}

// Samples every clip afresh instead of using the cached instance, so it costs a full bake.
bool PoseReach::writeBaked(const ModelAsset& model, const std::string& path, std::string& error) {
    return writeBakedFile(path, bake(model), error);
}

const char* toString(PoseReach::BakedStatus status) {
    switch (status) {
        case PoseReach::BakedStatus::Loaded: return "loaded";
        case PoseReach::BakedStatus::Missing: return "missing";
        case PoseReach::BakedStatus::Stale: return "stale";
        case PoseReach::BakedStatus::Damaged: return "damaged";
    }
    return "?";
}

}  // namespace sl
