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
//      {"include": "levels/level00.json"}
//   ]}
// A component field whose name is one of the document's own words ("type", "enabled", "fields") is written
// inside "fields": {"type": "Walker", "fields": {"type": 2}}.
// References are paths: "/Root/Child" from the scene's roots, or relative to the root of the document or
// prefab the field belongs to ("." is that root). A component reference may be {"path": p, "index": n}.
// Depends on: world.h, field_reader.h.
#pragma once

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
    explicit SceneBuilder(World& world);
    ~SceneBuilder() override;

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

    void buildList(const nlohmann::json& objects, GameObject* parent, const std::string& file, int depth);
    GameObject& buildObject(const nlohmann::json& spec, GameObject* parent, const std::string& file,
                            GameObject* documentRoot, int depth);
    void addComponent(GameObject& object, const nlohmann::json& spec, const std::string& where);
    GameObject* resolve(const Pending& p) const;

    World& world_;
    std::unique_ptr<nlohmann::json> document_;
    std::string source_;
    std::string error_;
    std::vector<Pending> pending_;
    std::vector<GameObject*> builtRoots_;
    GameObject* currentRoot_ = nullptr;
};

}  // namespace sl
