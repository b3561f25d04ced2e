#include "engine/core/scene_builder.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/component.h"
#include "engine/core/world.h"

namespace sl {

using nlohmann::json;

namespace {

constexpr int kMaxNesting = 16;  // prefabs and includes inside each other; more is a cycle

json readJsonFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw DocumentError(path + ": cannot open the file");
    std::stringstream buffer;
    buffer << in.rdbuf();
    try {
        return json::parse(buffer.str());
    } catch (const json::parse_error& e) {
        throw DocumentError(path + ": not valid JSON (" + e.what() + ")");
    }
}

// Merges an instance's component list into a prefab's: a component of a type the prefab has takes its
// fields over the prefab's; one of a new type is added.
void mergeComponents(json& into, const json& extra, const std::string& where) {
    if (!extra.is_array()) throw DocumentError(where + ".components: expected an array");
    if (!into.contains("components")) into["components"] = json::array();
    for (const json& c : extra) {
        if (!c.is_object() || !c.contains("type")) throw DocumentError(where + ".components: each needs a \"type\"");
        bool merged = false;
        for (json& existing : into["components"])
            if (existing.value("type", "") == c["type"]) {
                for (auto it = c.begin(); it != c.end(); ++it) existing[it.key()] = it.value();
                merged = true;
                break;
            }
        if (!merged) into["components"].push_back(c);
    }
}

void mergeObject(json& into, const json& extra, const std::string& where) {
    for (auto it = extra.begin(); it != extra.end(); ++it) {
        const std::string& key = it.key();
        if (key == "prefab" || key == "overrides") continue;
        if (key == "components") mergeComponents(into, it.value(), where);
        else if (key == "children") {
            if (!into.contains("children")) into["children"] = json::array();
            for (const json& c : it.value()) into["children"].push_back(c);
        } else {
            into[key] = it.value();
        }
    }
}

json* findChildSpec(json& spec, std::string_view path) {
    json* node = &spec;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        json* next = nullptr;
        if (node->contains("children"))
            for (json& c : (*node)["children"])
                if (c.value("name", "") == name) {
                    next = &c;
                    break;
                }
        if (!next) return nullptr;
        node = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return node;
}

const char* const kObjectKeys[] = {"name", "tag", "layer", "active", "position", "rotation", "scale",
                                   "components", "children", "prefab", "overrides", "include", "placeholder"};

}  // namespace

SceneBuilder::SceneBuilder(World& world) : world_(world) {}
SceneBuilder::~SceneBuilder() = default;

bool SceneBuilder::parseFile(const std::string& path) {
    try {
        document_ = std::make_unique<json>(readJsonFile(path));
        source_ = path;
        return true;
    } catch (const DocumentError& e) {
        error_ = e.what();
        return false;
    }
}

bool SceneBuilder::parseText(std::string_view text, std::string sourceName) {
    source_ = std::move(sourceName);
    try {
        document_ = std::make_unique<json>(json::parse(text));
        return true;
    } catch (const json::parse_error& e) {
        error_ = source_ + ": not valid JSON (" + e.what() + ")";
        return false;
    }
}

bool SceneBuilder::build() {
    if (!document_) {
        if (error_.empty()) error_ = "nothing parsed";
        return false;
    }
    world_.building_ = true;
    try {
        if (!document_->is_object() || !document_->contains("objects"))
            throw DocumentError(source_ + ": expected {\"objects\": [...]}");
        buildList((*document_)["objects"], nullptr, source_, 0);
        for (const Pending& p : pending_) {
            GameObject* found = resolve(p);
            if (!found) throw DocumentError(p.where + ": no object at \"" + p.path + "\"");
            p.resolver(found);
        }
    } catch (const std::exception& e) {
        error_ = e.what();
        // Take back everything this document made; none of it ever ran a hook.
        for (GameObject* root : builtRoots_) world_.markDestroyed(*root);
        for (GameObject* root : builtRoots_) world_.tearDown(*root);
        world_.building_ = false;
        builtRoots_.clear();
        return false;
    }
    world_.building_ = false;
    for (GameObject* root : builtRoots_)
        if (objectSlots().get(root->slot())) world_.refreshActivation(*root);
    return true;
}

void SceneBuilder::deferReference(const std::string& path, const std::string& where, Resolver resolver) {
    pending_.push_back({path, where, std::move(resolver), currentRoot_});
}

GameObject* SceneBuilder::resolve(const Pending& p) const {
    if (!p.path.empty() && p.path.front() == '/') return world_.findIncludingInactive(p.path);
    if (!p.base) return nullptr;
    if (p.path.empty() || p.path == ".") return p.base;
    Transform* t = p.base->transform().find(p.path);
    return t ? &t->gameObject() : nullptr;
}

void SceneBuilder::buildList(const json& objects, GameObject* parent, const std::string& file, int depth) {
    if (depth > kMaxNesting) throw DocumentError(file + ": prefabs or includes nested too deep (a cycle?)");
    if (!objects.is_array()) throw DocumentError(file + ": \"objects\"/\"children\" must be an array");
    for (const json& spec : objects) {
        if (!spec.is_object()) throw DocumentError(file + ": every object is a JSON object");
        if (spec.contains("include")) {
            std::string included = world_.assetPath(spec["include"].get<std::string>());
            json doc = readJsonFile(included);
            if (!doc.is_object() || !doc.contains("objects"))
                throw DocumentError(included + ": expected {\"objects\": [...]}");
            buildList(doc["objects"], parent, included, depth + 1);
            continue;
        }
        buildObject(spec, parent, file, nullptr, depth);
    }
}

GameObject& SceneBuilder::buildObject(const json& rawSpec, GameObject* parent, const std::string& file,
                                      GameObject* documentRoot, int depth) {
    json spec = rawSpec;
    std::string where = file + ": object '" + spec.value("name", std::string("?")) + "'";
    if (spec.contains("prefab")) {
        if (depth > kMaxNesting) throw DocumentError(where + ": prefabs nested too deep (a cycle?)");
        std::string prefabFile = world_.assetPath(spec["prefab"].get<std::string>());
        json prefab = readJsonFile(prefabFile);
        if (prefab.contains("object")) prefab = prefab["object"];
        if (prefab.contains("prefab")) {
            // A prefab made from another prefab: expand the inner one first.
            json inner = readJsonFile(world_.assetPath(prefab["prefab"].get<std::string>()));
            if (inner.contains("object")) inner = inner["object"];
            mergeObject(inner, prefab, where);
            prefab = inner;
        }
        mergeObject(prefab, spec, where);
        if (spec.contains("overrides")) {
            for (auto it = spec["overrides"].begin(); it != spec["overrides"].end(); ++it) {
                json* child = findChildSpec(prefab, it.key());
                if (!child) throw DocumentError(where + ".overrides: the prefab has no child \"" + it.key() + "\"");
                mergeObject(*child, it.value(), where);
            }
        }
        spec = prefab;
        documentRoot = nullptr;  // a prefab instance roots its own references
        where = file + ": object '" + spec.value("name", std::string("?")) + "' (prefab " + prefabFile + ")";
    }
    for (auto it = spec.begin(); it != spec.end(); ++it) {
        bool known = false;
        for (const char* k : kObjectKeys) known = known || it.key() == k;
        if (!known) throw DocumentError(where + ": unknown key \"" + it.key() + "\"");
    }

    GameObject& go = world_.makeObject(spec.value("name", std::string("GameObject")), parent);
    if (!parent) builtRoots_.push_back(&go);  // recorded at once, so a failure below takes it back
    GameObject* root = documentRoot ? documentRoot : &go;
    go.setDocumentRoot(root);
    where = file + ": object '" + go.path() + "'";

    FieldReader reader(spec, where);
    if (spec.contains("tag")) go.setTag(reader.member("tag").asString());
    if (spec.contains("layer")) {
        int layer = reader.member("layer").asInt();
        if (layer < 0 || layer > 31) reader.fail("layer must be 0 to 31");
        go.setLayer(layer);
    }
    if (spec.contains("active")) go.activeSelf_ = reader.member("active").asBool();
    if (spec.contains("position")) go.transform_.localPosition_ = reader.member("position").asVec3();
    if (spec.contains("rotation")) go.transform_.localRotation_ = reader.member("rotation").asRotation();
    if (spec.contains("scale")) {
        FieldReader s = reader.member("scale");
        go.transform_.localScale_ = s.isNumber() ? glm::vec3(s.asFloat()) : s.asVec3();
    }

    GameObject* savedRoot = currentRoot_;
    currentRoot_ = root;
    if (spec.contains("components")) {
        FieldReader list = reader.member("components");
        if (!list.isArray()) list.fail("expected an array");
        for (size_t i = 0; i < list.size(); ++i) addComponent(go, spec["components"][i], where);
    }
    currentRoot_ = savedRoot;

    if (spec.contains("children")) {
        const json& children = spec["children"];
        if (!children.is_array()) reader.fail("\"children\" must be an array");
        for (const json& child : children) {
            if (child.contains("include")) {
                json one = json::array({child});
                buildList(one, &go, file, depth + 1);
            } else {
                buildObject(child, &go, file, root, depth + 1);
            }
        }
    }
    return go;
}

void SceneBuilder::addComponent(GameObject& go, const json& spec, const std::string& where) {
    if (!spec.is_object() || !spec.contains("type") || !spec["type"].is_string())
        throw DocumentError(where + ": every component needs a \"type\"");
    const std::string typeName = spec["type"].get<std::string>();
    const ComponentType* type = ComponentRegistry::find(typeName);
    if (!type) throw DocumentError(where + ": unknown component type \"" + typeName + "\"");
    Component* c = go.addComponent(*type);
    if (!c) throw DocumentError(where + ": component type \"" + typeName + "\" cannot be created");
    const std::string componentWhere = where + " component " + typeName;
    auto readField = [&](const std::string& key, const json& v) {
        FieldReader value(v, componentWhere + " field " + key);
        const FieldInfo* field = type->findField(key);
        if (!field) throw DocumentError(componentWhere + ": unknown field \"" + key + "\"");
        field->read(*c, value, *this);
    };
    for (auto it = spec.begin(); it != spec.end(); ++it) {
        const std::string& key = it.key();
        if (key == "type") continue;
        if (key == "enabled") {
            c->setEnabled(FieldReader(it.value(), componentWhere + " enabled").asBool());
        } else if (key == "fields") {
            // Fields whose names are the document's own words ("type", "enabled", "fields") go here.
            if (!it.value().is_object()) throw DocumentError(componentWhere + ": \"fields\" must be an object");
            for (auto f = it.value().begin(); f != it.value().end(); ++f) readField(f.key(), f.value());
        } else {
            readField(key, it.value());
        }
    }
}

}  // namespace sl
