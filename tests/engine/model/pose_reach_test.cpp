// The reach boxes baked beside the shipped models: every model with clips ships a current file whose
// boxes are those worked out from the model, and a damaged, stale or missing file is only a reason to work
// them out in play, never a crash or wrong boxes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/model/model_library.h"
#include "engine/model/pose_reach.h"

namespace sl {
namespace {

namespace fs = std::filesystem;

// A shipped model as ModelLibrary::get makes it (its shared clips fitted to it), read past the library's
// cache so that the other tests of this program still find the models they read first unread.
std::shared_ptr<const ModelAsset> loadedUncached(const std::string& name) {
    const std::string models = Resources::assetsDir() + "/models/";
    std::shared_ptr<const ModelAsset> model = ModelLibrary::loadFile(models + name + ".glb", nullptr);
    if (model && !model->clipSource.empty() && model->clips.empty())
        if (const auto source = ModelLibrary::loadFile(models + model->clipSource + ".glb", nullptr))
            model = ModelLibrary::withClipsOf(*model, *source);
    return model;
}

std::vector<std::string> shippedModelsWithClips() {
    const fs::path models = fs::path(Resources::assetsDir()) / "models";
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(models)) {
        if (entry.path().extension() != ".glb") continue;
        const std::string name = fs::path(entry.path()).replace_extension().lexically_relative(models).generic_string();
        if (const auto model = loadedUncached(name); model && !model->clips.empty()) names.push_back(name);
    }
    return names;
}

// Every box of every clip (and the rest pose) of `model` as `reach` gives it, against a reach worked out
// from nothing.
void expectBoxesWorkedOutFrom(const ModelAsset& model, PoseReach& reach, const std::string& what) {
    PoseReach worked(model);
    for (int clip = -1; clip < static_cast<int>(model.clips.size()); ++clip)
        for (int node = 0; node < static_cast<int>(model.nodes.size()); ++node) {
            const PoseReach::Box& a = reach.box(model, clip, node);
            const PoseReach::Box& b = worked.box(model, clip, node);
            // The same code on the same numbers: equal, bar the last bits another maths library may give.
            for (int i = 0; i < 3; ++i) {
                ASSERT_NEAR(a.min[i], b.min[i], 1e-5f) << what << " clip " << clip << " node " << node;
                ASSERT_NEAR(a.max[i], b.max[i], 1e-5f) << what << " clip " << clip << " node " << node;
            }
        }
}

std::string writeTemporary(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = ::testing::TempDir() + name;
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()),
                                                                  static_cast<std::streamsize>(bytes.size()));
    return path;
}

TEST(PoseReachBaked, EveryShippedModelWithClipsLoadsACurrentBakeEqualToTheBoxesWorkedOut) {
    const std::vector<std::string> names = shippedModelsWithClips();
    ASSERT_GE(names.size(), 10u) << "the people have clips";
    for (const std::string& name : names) {
        const auto model = loadedUncached(name);
        std::string why;
        const std::string path = Resources::assetsDir() + "/models/" + name + ".reach";
        EXPECT_EQ(PoseReach::adoptBaked(model, path, why), PoseReach::BakedStatus::Loaded)
            << name << ": " << why << "; re-bake with: sightline --headless --bake-pose-reach";
        expectBoxesWorkedOutFrom(*model, *PoseReach::of(model), name);
    }
}

TEST(PoseReachBaked, ABakeReadBackGivesTheBoxesItWasMadeFrom) {
    const auto model = ModelLibrary::get("people/man_a");
    ASSERT_TRUE(model);
    std::vector<PoseReach::Box> boxes;
    std::string why;
    ASSERT_EQ(PoseReach::decode(PoseReach::bake(*model), *model, boxes, why), PoseReach::BakedStatus::Loaded) << why;
    ASSERT_EQ(boxes.size(), (model->clips.size() + 1) * model->nodes.size());
    PoseReach worked(*model);
    const size_t nodes = model->nodes.size();
    for (size_t i = 0; i < boxes.size(); ++i) {
        const PoseReach::Box& b = worked.box(*model, static_cast<int>(i / nodes) - 1, static_cast<int>(i % nodes));
        EXPECT_EQ(boxes[i].min, b.min) << i;
        EXPECT_EQ(boxes[i].max, b.max) << i;
    }
}

TEST(PoseReachBaked, DamagedOrStaleFilesAreToldApartAndGiveNoBoxes) {
    const auto model = ModelLibrary::get("people/man_a");
    const auto other = ModelLibrary::get("people/woman_a");
    ASSERT_TRUE(model && other);
    const std::vector<uint8_t> good = PoseReach::bake(*model);
    ModelAsset moved = *model;  // the same model with one bone a centimetre longer
    moved.nodes.back().rest.translation.y += 0.01f;

    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> change;
        const ModelAsset* against;
        PoseReach::BakedStatus expected;
    };
    using S = PoseReach::BakedStatus;
    const std::vector<Case> cases = {
        {"empty", [](std::vector<uint8_t>& f) { f.clear(); }, model.get(), S::Damaged},
        {"header only, cut short", [](std::vector<uint8_t>& f) { f.resize(20); }, model.get(), S::Damaged},
        {"another kind of file", [](std::vector<uint8_t>& f) { f[0] = 'X'; }, model.get(), S::Damaged},
        {"cut short", [](std::vector<uint8_t>& f) { f.resize(f.size() - 4); }, model.get(), S::Damaged},
        {"too long", [](std::vector<uint8_t>& f) { f.push_back(0); }, model.get(), S::Damaged},
        {"a box's bit flipped", [](std::vector<uint8_t>& f) { f[f.size() / 2] ^= 0x10; }, model.get(), S::Damaged},
        {"a node count past all reason",
         [](std::vector<uint8_t>& f) { f[27] = 0x7f; }, model.get(), S::Damaged},
        {"a later layout", [](std::vector<uint8_t>& f) { f[8] = 2; }, model.get(), S::Stale},
        {"another model's bake", [](std::vector<uint8_t>&) {}, other.get(), S::Stale},
        {"the model changed since", [](std::vector<uint8_t>&) {}, &moved, S::Stale},
        {"whole and current", [](std::vector<uint8_t>&) {}, model.get(), S::Loaded},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> file = good;
        c.change(file);
        std::vector<PoseReach::Box> boxes;
        std::string why;
        EXPECT_EQ(PoseReach::decode(file, *c.against, boxes, why), c.expected) << c.what << ": " << why;
        if (c.expected != S::Loaded) {
            EXPECT_TRUE(boxes.empty()) << c.what;
            EXPECT_FALSE(why.empty()) << c.what;
        }
    }
}

TEST(PoseReachBaked, AModelWhoseFileIsMissingOrDamagedWorksItsBoxesOutInPlay) {
    // A model of its own (a copy), so what the shipped file gave it does not count.
    const auto model = std::make_shared<const ModelAsset>(*ModelLibrary::get("people/man_b"));
    std::string why;
    EXPECT_EQ(PoseReach::adoptBaked(model, ::testing::TempDir() + "no_such.reach", why),
              PoseReach::BakedStatus::Missing);
    std::vector<uint8_t> damaged = PoseReach::bake(*model);
    damaged[damaged.size() - 3] ^= 0xff;
    EXPECT_EQ(PoseReach::adoptBaked(model, writeTemporary("damaged.reach", damaged), why),
              PoseReach::BakedStatus::Damaged);
    expectBoxesWorkedOutFrom(*model, *PoseReach::of(model), "worked out in play");
}

TEST(PoseReachBaked, LoadingAModelWithADamagedFileWarnsAndKeepsItsBoxesRight) {
    // An assets folder of its own: a person and the shared clips, the person's reach file damaged.
    const fs::path assets = fs::path(::testing::TempDir()) / "reach_assets";
    fs::create_directories(assets / "models" / "people");
    fs::create_directories(assets / "models" / "bake_test");
    const fs::path shipped = fs::path(Resources::assetsDir()) / "models" / "people";
    fs::copy_file(shipped / "clips.glb", assets / "models" / "people" / "clips.glb", fs::copy_options::overwrite_existing);
    fs::copy_file(shipped / "man_c.glb", assets / "models" / "bake_test" / "damaged_walker.glb",
                  fs::copy_options::overwrite_existing);
    std::vector<uint8_t> cut = PoseReach::bake(*ModelLibrary::get("people/man_c"));
    cut.resize(cut.size() / 2);
    std::ofstream(assets / "models" / "bake_test" / "damaged_walker.reach", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(cut.data()), static_cast<std::streamsize>(cut.size()));
    const std::string before = Resources::assetsDir();
    Resources::setAssetsDir(assets.string());
    LogCapture log;
    const auto model = ModelLibrary::get("bake_test/damaged_walker");
    Resources::setAssetsDir(before);
    ASSERT_TRUE(model);
    ASSERT_FALSE(model->clips.empty());
    EXPECT_TRUE(log.contains("baked reach damaged")) << (log.lines().empty() ? "" : log.lines().front());
    expectBoxesWorkedOutFrom(*model, *PoseReach::of(model), "after a damaged file");
}

}  // namespace
}  // namespace sl
