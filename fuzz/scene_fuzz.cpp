// The scene builder over level and prefab documents: any text builds whole or builds nothing with one
// error, never crashes, hangs or reads outside the assets folder. The input is written as a level
// (levels/l.json) and as a prefab (prefabs/p.json) too, so it can include or instance itself; a second
// prefab holds a few objects with every kind of component field.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/core/bound_event.h"
#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace fs = std::filesystem;

namespace {

enum class Mode { Walk, Run };

// Every kind of field a document can fill.
class FuzzFields : public sl::Component {
    SL_COMPONENT(FuzzFields, sl::Component)
public:
    int count = 0;
    float speed = 0;
    double time = 0;
    bool flag = false;
    std::string label;
    glm::vec2 size{};
    glm::vec3 offset{};
    glm::vec4 colour{};
    glm::quat turn{};
    sl::ObjectRef other;
    sl::Ref<FuzzFields> peer;
    std::vector<sl::ObjectRef> list;
    std::vector<float> values;
    Mode mode = Mode::Walk;
    sl::BoundEvent onFire;
    void ping() {}
};

}  // namespace

SL_DEFINE_COMPONENT(FuzzFields, sl::Component) {
    t.field("count", &FuzzFields::count);
    t.field("speed", &FuzzFields::speed);
    t.field("time", &FuzzFields::time);
    t.field("flag", &FuzzFields::flag);
    t.field("label", &FuzzFields::label);
    t.field("size", &FuzzFields::size);
    t.field("offset", &FuzzFields::offset);
    t.field("colour", &FuzzFields::colour);
    t.field("turn", &FuzzFields::turn);
    t.field("other", &FuzzFields::other);
    t.field("peer", &FuzzFields::peer);
    t.field("list", &FuzzFields::list);
    t.field("values", &FuzzFields::values);
    t.field("mode", &FuzzFields::mode);
    t.field("onFire", &FuzzFields::onFire);
    t.method("ping", &FuzzFields::ping);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fs::path root = [] {
        sl::Log::setSink([](sl::LogLevel, std::string_view) {});
        FuzzFields::staticType();
        fs::path r = fs::temp_directory_path() / ("sl_scene_fuzz_" + std::to_string(::getpid()));
        fs::remove_all(r);
        for (const char* d : {"scenes", "prefabs", "levels"}) fs::create_directories(r / d);
        std::ofstream(r / "prefabs" / "fields.json") << R"({"object": {"name": "F",
            "components": [{"type": "FuzzFields", "count": 3, "speed": 1.5, "other": "Child", "peer": ".",
                            "list": ["Child", "."], "onFire": [{"target": ".", "method": "ping"}]}],
            "children": [{"name": "Child", "layer": 4}]}})";
        return r;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::ofstream(root / "levels" / "l.json", std::ios::binary) << text;
    std::ofstream(root / "prefabs" / "p.json", std::ios::binary) << text;
    sl::World world(sl::WorldConfig{root.string(), "", 1});
    const bool built = world.buildFromDocumentText(text, "fuzz.json");
    if (!built && world.objectCount() != 0) std::abort();  // a failed build leaves nothing behind
    world.step(1.0 / 60);
    return 0;
}
