/*
 * Finds the .glb files under the models folder, loads each through the model library and writes a
 * reach file for those with clips. The names are gathered and sorted before the first one is
 * baked, so a listing error ends the run with nothing written. After that, one model's failure
 * only affects the exit code and the rest are still baked.
 */
#include "app/runner/reach_bake.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/resources.h"
#include "engine/model/model_library.h"
#include "engine/model/pose_reach.h"

namespace sl::app {

int bakeReachFiles(std::ostream& out) {
    namespace fs = std::filesystem;
    const fs::path models = fs::path(Resources::assetsDir()) / "models";
    std::error_code ec;
    std::vector<std::string> names;
    // The error_code forms report a failed step through ec instead of throwing, and the check
    // after the loop tells a failure from a normal end.
    for (fs::recursive_directory_iterator it(models, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".glb") continue;
        // models/a/b.glb becomes "a/b", the form used for both the library lookup and the output
        // path.
        names.push_back(fs::path(it->path()).replace_extension().lexically_relative(models).generic_string());
    }
    if (ec) {
        out << "bake: cannot list " << models.string() << ": " << ec.message() << "\n";
        return 1;
    }
    std::sort(names.begin(), names.end());  // the same order, and so the same output, on every run
    int failed = 0;
    for (const std::string& name : names) {
        const auto model = ModelLibrary::get(name);
        if (!model) {
            ++failed;
            continue;
        }
        if (model->clips.empty()) continue;  // the rest pose alone is worked out at load
        const std::string path = (models / (name + ".reach")).string();
        std::string error;
        if (PoseReach::writeBaked(*model, path, error)) {
            out << "bake: wrote " << path << " (" << model->clips.size() << " clips, " << model->nodes.size()
                << " nodes)\n";
        } else {
            out << "bake: " << error << "\n";
            ++failed;
        }
    }
    return failed ? 1 : 0;
}

}  // namespace sl::app
