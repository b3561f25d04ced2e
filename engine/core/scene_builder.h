// Builds objects from scene documents (JSON). The whole document is built (objects, components, fields,
// references) before any hook runs; then the new roots are activated in document order. A malformed
// document builds nothing and reports one error naming the file, the object and the field.
//
//   {"objects": [
//      {"name": "Player", "tag": "Player", "layer": 11, "active": true,
//       "position": [0, 1.6, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//       "components": [{"type": "Walker", "enabled": true, "speed": 2.5, "camera": "Eyes"}],
//       "children": [{"name": "Eyes", "position": [0, 0.2, 0]}]},
//      {"prefab": "prefabs/civilian.json", "name": "Civ1", "position": [4, 0, 9],
//       "components": [{"type": "Walker", "speed": 1.2}], "overrides": {"Head": {"layer": 15}}},
//      {"include": "levels/level00.json"},
//      {"include": "levels/level01.json", "level": 1, "root": "Level01"}
//   ]}
// A component field whose name is one of the document's own words ("type", "enabled", "fields") is written
// inside "fields": {"type": "Walker", "fields": {"type": 2}}.
// References are paths: "/Root/Child" from the scene's roots, or relative to the root of the document or
// prefab the field belongs to ("." is that root). A component reference may be {"path": p, "index": n}.
// An include marked with a "level" is built only when that is the selected level (selectLevel); when it
// is skipped, its "root" stays an empty slot: references to it or below it are left empty.
// Prefab and include paths are relative and stay inside the assets folder or the levels folder. Every
// file is read through the checked reader; prefabs are parsed once per process (re-read when the file
// changes) and instances are built from the cached documents without copying them.
// Depends on: world.h, field_reader.h.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/field_reader.h"

namespace sl {

class World;
class GameObject;

class SceneBuilder : public LoadContext {
public:
    // More than this many objects from one document is refused (a prefab fan-out would not end).
    static constexpr size_t kMaxObjects = 100'000;

    explicit SceneBuilder(World& world);
    ~SceneBuilder() override;

    // The level whose level-marked includes are built; the others are skipped. No selector (the
    // default): every include is built. Set by the game, read at each build.
    static void selectLevel(std::function<int()> currentLevel);
    // Prefab and include files parsed so far by every builder (a cached one is not parsed again).
    static size_t filesParsed();

    bool parseFile(const std::string& path);
    bool parseText(std::string_view text, std::string sourceName);
    // Builds what was parsed into the world and activates it. False (nothing left behind) on error.
    bool build();
    const std::string& error() const { return error_; }

    void deferReference(const std::string& path, const std::string& where, Resolver resolver) override;

private:
    struct Pending {
        std::string path;
        std::string where;
        Resolver resolver;
        GameObject* base;
    };
    struct Layer;
    struct Override;

    void buildList(const nlohmann::json& objects, GameObject* parent, const std::string& file, int depth);
    void buildInclude(const nlohmann::json& spec, GameObject* parent, const std::string& file, int depth);
    void buildSpec(const nlohmann::json& spec, GameObject* parent, const std::string& file,
                   GameObject* documentRoot, int depth, const std::vector<Override>& inherited);
    void expand(const nlohmann::json& spec, const std::string& file, std::vector<Layer>& layers, int depth);
    GameObject& buildObject(const std::vector<Layer>& layers, GameObject* parent, GameObject* documentRoot,
                            int depth, const std::vector<Override>& inherited);
    void addComponents(GameObject& go, const std::vector<Layer>& layers, const std::string& where);
    void addComponent(GameObject& go, const std::vector<std::pair<const nlohmann::json*, const std::string*>>& parts,
                      const std::string& where);
    const nlohmann::json& document(const std::string& path);
    std::string confinedPath(const nlohmann::json& value, const std::string& where, const char* key);
    GameObject* resolve(const Pending& p) const;
    bool inEmptySlot(const std::string& path) const;

    World& world_;
    std::unique_ptr<nlohmann::json> document_;
    std::string source_;
    std::string error_;
    std::vector<Pending> pending_;
    std::vector<GameObject*> builtRoots_;
    std::vector<std::string> emptySlots_;  // "/Levels/Level05": a skipped include's root
    std::vector<std::shared_ptr<const nlohmann::json>> held_;  // cached documents in use by this build
    std::vector<std::unique_ptr<std::string>> files_;           // file names the layers point at
    GameObject* currentRoot_ = nullptr;
    size_t objectsBuilt_ = 0;
    int selectedLevel_ = -1;
    bool levelSelected_ = false;
};

}  // namespace sl
