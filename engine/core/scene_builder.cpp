/*
 * Builds a tree of game objects in the world from a JSON document, with prefabs, overrides and
 * includes. parseFile() or parseText() must come first; build() then walks the object lists,
 * stacks each object's descriptions into layers, makes the object, adds its components and goes on
 * to its children. References between objects are put aside while reading and resolved once
 * everything exists, so they may point forward. A failure removes all the objects made so far and
 * leaves its message in error_. Layers and overrides only point into the JSON and the file names,
 * which document_, held_, source_ and files_ keep alive.
 */
#include "engine/core/scene_builder.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unordered_map>

#include "engine/core/checked_json.h"
#include "engine/core/component.h"
#include "engine/core/world.h"

namespace sl {

namespace fs = std::filesystem;
using nlohmann::json;

// One layer of an object's description, lowest first: the innermost prefab, the prefabs made from it,
// the instance in the document, then overrides aimed at it from above. A key in a higher layer wins.
struct SceneBuilder::Layer {
    // Both pointers are borrowed. The file is kept with each layer so that an error names the
    // document that holds the bad value, not the one being built.
    const json* spec;
    const std::string* file;
};

// An override aimed at an object below the one being built; `path` is relative to that object.
struct SceneBuilder::Override {
    // Loses its first name at each level down; once empty, the override has reached its object and
    // becomes one of its layers.
    std::string path;
    const json* spec;
    const std::string* file;
};

namespace {

// Objects, prefabs and includes inside each other; deeper than this is a cycle.
constexpr int kMaxNesting = 64;
// Limits tags and include roots as well as object names.
constexpr size_t kMaxNameLength = 256;

// Any other key in an object stops the build, so a misspelt key is not passed over. A new key must
// be added here before documents can use it.
const char* const kObjectKeys[] = {"name", "tag", "layer", "active", "position", "rotation", "scale",
                                   "components", "children", "prefab", "overrides", "include", "placeholder"};

// Documents read by the builder, parsed once per process. An entry is used again only while the file
// keeps its size, change time and inode, so a document rewritten on disk is read again.
struct CachedDocument {
    // Shared, so a builder that still reads an old document keeps it alive after a newer one has
    // replaced it in the cache.
    std::shared_ptr<const json> document;
    int64_t size = -1;
    int64_t changed = 0;
    uint64_t inode = 0;
};

// Guards both the document cache and parsedCount.
std::mutex& cacheMutex() {
    static std::mutex m;
    return m;
}
std::unordered_map<std::string, CachedDocument>& documentCache() {
    static std::unordered_map<std::string, CachedDocument> cache;
    return cache;
}

size_t parsedCount = 0;

// One selector for the process, with no lock of its own: it must not be changed while another
// thread builds.
std::function<int()>& levelSelector() {
    static std::function<int()> selector;
    return selector;
}

// Object paths in messages stay short: the end of a deep path names the object.
std::string objectWhere(const std::string& file, const std::string& name) {
    // The limit is in bytes: a path of 200 loses its first 40 and gets "..." in front.
    constexpr size_t kMost = 160;
    return file + ": object '" + (name.size() <= kMost ? name : "..." + name.substr(name.size() - kMost)) + "'";
}

// Gives null for a missing key. The const operator[] of the JSON library must not be used on a key
// that may be missing, so optional keys go through here or are tested with contains() first.
const json* member(const json& spec, const char* key) {
    auto it = spec.find(key);
    return it == spec.end() ? nullptr : &*it;
}

}  // namespace

void SceneBuilder::selectLevel(std::function<int()> currentLevel) { levelSelector() = std::move(currentLevel); }

size_t SceneBuilder::filesParsed() {
    std::lock_guard<std::mutex> lock(cacheMutex());
    return parsedCount;
}

SceneBuilder::SceneBuilder(World& world) : world_(world) {}
SceneBuilder::~SceneBuilder() = default;

// On failure the message is kept, and build() returns false with it if there is no document.
bool SceneBuilder::parseFile(const std::string& path) {
    try {
        document_ = std::make_unique<json>(checked::readFile(path));
        source_ = path;
        return true;
    } catch (const DocumentError& e) {
        error_ = e.what();
        return false;
    }
}

// The source name stands in for a file name in every message about this text.
bool SceneBuilder::parseText(std::string_view text, std::string sourceName) {
    source_ = std::move(sourceName);
    try {
        document_ = std::make_unique<json>(checked::parseText(text, source_));
        return true;
    } catch (const DocumentError& e) {
        error_ = e.what();
        return false;
    }
}

// The returned reference lives as long as this builder, because held_ shares ownership of the
// document whatever happens to the cache.
const json& SceneBuilder::document(const std::string& path) {
    // The file is examined before it is read. If it is rewritten in between, the new text is
    // stored under the old stamp and the next lookup reads it again; the other order could keep
    // old text under a new stamp.
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    const int64_t changed = exists ? static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec : 0;
    {
        std::lock_guard<std::mutex> lock(cacheMutex());
        auto it = documentCache().find(path);
        if (exists && it != documentCache().end() && it->second.size == st.st_size && it->second.changed == changed &&
            it->second.inode == st.st_ino) {
            held_.push_back(it->second.document);
            return *held_.back();
        }
    }
    // Parsed without the lock, so a long file does not hold up other threads. Two threads may
    // parse the same file at once; each keeps its own copy and the later one stays in the cache.
    // If reading throws, nothing is stored.
    auto parsed = std::make_shared<const json>(checked::readFile(path));
    std::lock_guard<std::mutex> lock(cacheMutex());
    ++parsedCount;
    documentCache()[path] = {parsed, static_cast<int64_t>(st.st_size), changed, static_cast<uint64_t>(st.st_ino)};
    held_.push_back(std::move(parsed));
    return *held_.back();
}

// A prefab or include path from a document: relative, without "..", and inside the assets folder or the
// levels folder once links are followed. Anything else would let a document read any file on the machine.
std::string SceneBuilder::confinedPath(const json& spec, const std::string& where, const char* key) {
    std::string rel = checked::Field(spec, where).member(key).string(1024);
    // Throws on every call, so the checks below need no return of their own, and the last return
    // is there only for the compiler.
    auto refuse = [&](const char* why) {
        throw DocumentError(where + " field " + key + ": " + checked::excerpt(json(rel)) + " " + why);
    };
    if (rel.empty()) refuse("is empty");
    // A NUL character would end the path early in system calls, so the file opened would not be
    // the one checked.
    if (rel.front() == '/' || rel.find('\\') != std::string::npos || rel.find('\0') != std::string::npos)
        refuse("must be a path relative to the assets folder");
    // Compares whole segments: "a/../b" is refused at its second one, while "a..b" is a plain name
    // and passes. The bound includes the end of the string so that the last segment is checked
    // too.
    for (size_t start = 0; start <= rel.size();) {
        size_t slash = rel.find('/', start);
        if (slash == std::string::npos) slash = rel.size();
        if (rel.compare(start, slash - start, "..") == 0 && slash - start == 2)
            refuse("must stay inside the assets folder (no \"..\")");
        start = slash + 1;
    }
    std::string full = world_.assetPath(rel);
    std::error_code ec;
    // Follows links, and also works when the end of the path does not exist, so that a missing
    // file is reported when it is read.
    fs::path resolved = fs::weakly_canonical(full, ec);
    if (ec) refuse("cannot be resolved");
    const WorldConfig& config = world_.config();
    std::string assets = config.assetsDir.empty() ? std::string(SIGHTLINE_ASSETS_DIR) : config.assetsDir;
    for (const std::string& folder : {assets, config.levelsDir}) {
        if (folder.empty()) continue;
        fs::path base = fs::weakly_canonical(folder, ec);
        if (ec) continue;
        // Compares folder by folder, not by characters: with a base of /data/assets, the path
        // /data/assets2/x differs at its second folder and is refused, though the text begins the
        // same. The path returned is the joined one, not the resolved one.
        auto [b, r] = std::mismatch(base.begin(), base.end(), resolved.begin(), resolved.end());
        if (b == base.end()) return full;
    }
    refuse("leads outside the assets and levels folders");
    return {};
}

bool SceneBuilder::build() {
    if (!document_) {
        if (error_.empty()) error_ = "nothing parsed";
        return false;
    }
    // The selector is asked once, so all includes of this build see the same level. It runs before
    // building_ is set and outside the try, so an exception from it goes to the caller with the
    // world unchanged.
    levelSelected_ = static_cast<bool>(levelSelector());
    selectedLevel_ = levelSelected_ ? levelSelector()() : -1;
    world_.building_ = true;
    try {
        if (!document_->is_object() || !document_->contains("objects"))
            throw DocumentError(source_ + ": expected {\"objects\": [...]}");
        buildList((*document_)["objects"], nullptr, source_, 0);
        // Only now do all objects exist, so a reference may name an object that comes later in the
        // document or in another include.
        for (const Pending& p : pending_) {
            GameObject* found = resolve(p);
            if (!found) {
                if (inEmptySlot(p.path)) continue;  // a level not built this time: the reference stays empty
                throw DocumentError(p.where + ": no object at \"" + p.path + "\"");
            }
            p.resolver(found);
        }
    } catch (const std::exception& e) {
        error_ = e.what();
        // Take back everything this document made; none of it ever ran a hook.
        for (GameObject* root : builtRoots_) world_.markDestroyed(*root);
        // A second loop, so that every root is already marked when the first one is torn down.
        for (GameObject* root : builtRoots_) world_.tearDown(*root);
        world_.building_ = false;
        builtRoots_.clear();
        return false;
    }
    world_.building_ = false;
    // Activation comes last, after building_ is cleared and the references have been dealt with.
    for (GameObject* root : builtRoots_)
        if (objectSlots().get(root->slot())) world_.refreshActivation(*root);
    return true;
}

// Stores the current document root with the path, since by the time the path is resolved
// currentRoot_ has moved on.
void SceneBuilder::deferReference(const std::string& path, const std::string& where, Resolver resolver) {
    pending_.push_back({path, where, std::move(resolver), currentRoot_});
}

// A leading slash searches the whole world, inactive objects included. An empty path or "." is the
// document root itself, and anything else is looked up below that root.
GameObject* SceneBuilder::resolve(const Pending& p) const {
    if (!p.path.empty() && p.path.front() == '/') return world_.findIncludingInactive(p.path);
    if (!p.base) return nullptr;
    if (p.path.empty() || p.path == ".") return p.base;
    Transform* t = p.base->transform().find(p.path);
    return t ? &t->gameObject() : nullptr;
}

// The match must end at a whole name: the slot "/Game/Level2" covers "/Game/Level2/Door" but not
// "/Game/Level20". Slots begin with a slash, so only absolute paths can match.
bool SceneBuilder::inEmptySlot(const std::string& path) const {
    for (const std::string& slot : emptySlots_)
        if (path.rfind(slot, 0) == 0 && (path.size() == slot.size() || path[slot.size()] == '/')) return true;
    return false;
}

// Serves the main document and includes alike; with no parent, the objects become roots. An entry
// with "include" makes no object itself: the included document's objects take its place.
void SceneBuilder::buildList(const json& objects, GameObject* parent, const std::string& file, int depth) {
    if (depth > kMaxNesting)
        throw DocumentError(file + ": objects, prefabs or includes nested deeper than " +
                            std::to_string(kMaxNesting) + " (a cycle?)");
    if (!objects.is_array()) throw DocumentError(file + ": \"objects\" must be an array");
    for (size_t i = 0; i < objects.size(); ++i) {
        const json& spec = objects[i];
        if (!spec.is_object())
            throw DocumentError(file + ": objects[" + std::to_string(i) + "]: every object is a JSON object");
        if (spec.contains("include")) buildInclude(spec, parent, file, depth);
        else buildSpec(spec, parent, file, nullptr, depth, {});
    }
}

// The depth grows with each include, so a document that includes itself ends in an error instead
// of endless recursion.
void SceneBuilder::buildInclude(const json& spec, GameObject* parent, const std::string& file, int depth) {
    const std::string where = file + ": include";
    checked::Field f(spec, where);
    f.allowOnly({"include", "level", "root"});
    if (auto level = f.optional("level")) {
        int wanted = level->integer<int>(0, 1000);
        // Without a selector every level is built. With level 3 selected, an include of level 2
        // with root "Level2" below the object Game is skipped, and "/Game/Level2" is noted so that
        // references into it stay empty instead of failing.
        if (levelSelected_ && wanted != selectedLevel_) {
            std::string root = f.member("root").string(kMaxNameLength);
            emptySlots_.push_back((parent ? "/" + parent->path() : std::string()) + "/" + root);
            return;
        }
        if (levelSelected_) world_.sceneLevel_ = wanted;
    }
    const std::string included = confinedPath(spec, where, "include");
    const json& doc = document(included);
    if (!doc.is_object() || !doc.contains("objects"))
        throw DocumentError(included + ": expected {\"objects\": [...]}");
    // Each name is allocated on its own, so pointers to it stay valid when files_ grows.
    files_.push_back(std::make_unique<std::string>(included));
    buildList(doc["objects"], parent, *files_.back(), depth + 1);
}

// Recurses before adding its own layer, so the innermost prefab comes first: an instance of prefab
// B, itself made from prefab A, gives A, B, instance. The spec and file must outlive the layers,
// which keep their addresses.
void SceneBuilder::expand(const json& spec, const std::string& file, std::vector<Layer>& layers, int depth) {
    if (const json* prefab = member(spec, "prefab")) {
        (void)prefab;
        // The name serves only the messages and has not been checked yet, hence the test for a
        // string.
        const std::string where = objectWhere(file, spec.contains("name") && spec["name"].is_string()
                                                        ? spec["name"].get_ref<const std::string&>()
                                                        : std::string("?"));
        if (depth > kMaxNesting)
            throw DocumentError(where + ": prefabs nested deeper than " + std::to_string(kMaxNesting) + " (a cycle?)");
        files_.push_back(std::make_unique<std::string>(confinedPath(spec, where, "prefab")));
        const std::string& prefabFile = *files_.back();
        const json& doc = document(prefabFile);
        // A prefab file may wrap its object in "object" or be the object itself.
        const json& object = doc.is_object() && doc.contains("object") ? doc["object"] : doc;
        if (!object.is_object()) throw DocumentError(prefabFile + ": a prefab is one object");
        expand(object, prefabFile, layers, depth + 1);  // a prefab made from another prefab: that one first
    }
    layers.push_back({&spec, &file});
}

// Splits the overrides passed down: those with an empty path are for this object and become layers
// above its own, the others travel on to its children.
void SceneBuilder::buildSpec(const json& spec, GameObject* parent, const std::string& file, GameObject* documentRoot,
                             int depth, const std::vector<Override>& inherited) {
    std::vector<Layer> layers;
    expand(spec, file, layers, depth);
    // With null here, buildObject() makes the instance its own document root, so relative
    // references inside a prefab work wherever it is placed.
    if (spec.contains("prefab")) documentRoot = nullptr;  // a prefab instance roots its own references
    std::vector<Override> below;
    for (const Override& o : inherited) {
        if (o.path.empty()) layers.push_back({o.spec, o.file});
        else below.push_back(o);
    }
    buildObject(layers, parent, documentRoot, depth, below);
}

// The layers must not be empty; buildSpec() ensures this, as expand() adds at least the object's
// own spec. The order matters: overrides have to be handed to the children before any child is
// built.
GameObject& SceneBuilder::buildObject(const std::vector<Layer>& layers, GameObject* parent, GameObject* documentRoot,
                                      int depth, const std::vector<Override>& inherited) {
    if (depth > kMaxNesting)
        throw DocumentError(*layers.back().file + ": objects nested deeper than " + std::to_string(kMaxNesting));
    const Layer& top = layers.back();
    // The highest layer holding a key, or none.
    auto highest = [&](const char* key) -> const Layer* {
        // A value is taken whole from one layer. If the prefab sets position and scale and the
        // instance only position, the position is the instance's and the scale the prefab's.
        for (auto it = layers.rbegin(); it != layers.rend(); ++it)
            if (it->spec->contains(key)) return &*it;
        return nullptr;
    };
    std::string name = "GameObject";
    // The name is not known yet, so messages about it show "?".
    if (const Layer* l = highest("name"))
        name = checked::Field(*l->spec, objectWhere(*l->file, "?")).member("name").string(kMaxNameLength);
    // Checks the keys of every layer, including those whose value a higher layer hides.
    for (const Layer& l : layers) {
        for (auto it = l.spec->begin(); it != l.spec->end(); ++it) {
            bool known = false;
            for (const char* k : kObjectKeys) known = known || it.key() == k;
            if (!known)
                throw DocumentError(objectWhere(*l.file, name) + ": unknown key " + checked::excerpt(json(it.key())));
        }
    }
    // The nesting limit alone does not bound the work: a prefab with two nested prefabs at every
    // level doubles the count each time, 1024 objects at the tenth level. Counted before the
    // object is made, so the limit is never exceeded in the world.
    if (++objectsBuilt_ > kMaxObjects)
        throw DocumentError(*top.file + ": more than " + std::to_string(kMaxObjects) +
                            " objects (prefabs inside each other without end?)");

    GameObject& go = world_.makeObject(name, parent);
    if (!parent) builtRoots_.push_back(&go);  // recorded at once, so a failure below takes it back
    GameObject* root = documentRoot ? documentRoot : &go;
    go.setDocumentRoot(root);
    const std::string path = go.path();
    // May be called only with a layer from highest() for the same key, since operator[] needs the
    // key to be there.
    auto reader = [&](const Layer& l, const char* key) {
        return FieldReader((*l.spec)[key], objectWhere(*l.file, path) + " field " + key);
    };

    if (const Layer* l = highest("tag")) go.setTag(checked::Field(*l->spec, objectWhere(*l->file, path)).member("tag").string(kMaxNameLength));
    if (const Layer* l = highest("layer"))
        go.setLayer(checked::Field(*l->spec, objectWhere(*l->file, path)).member("layer").integer<int>(0, 31));
    // Written straight to the field; the effect on the world waits for refreshActivation() at the
    // end of build().
    if (const Layer* l = highest("active")) go.activeSelf_ = reader(*l, "active").asBool();
    if (const Layer* l = highest("position")) go.transform_.localPosition_ = reader(*l, "position").asVec3();
    if (const Layer* l = highest("rotation")) go.transform_.localRotation_ = reader(*l, "rotation").asRotation();
    if (const Layer* l = highest("scale")) {
        FieldReader s = reader(*l, "scale");
        // A single number scales all axes: 2 becomes (2, 2, 2).
        go.transform_.localScale_ = s.isNumber() ? glm::vec3(s.asFloat()) : s.asVec3();
    }

    // deferReference() records currentRoot_, so it has to be this object's document root while its
    // components' fields are read.
    GameObject* savedRoot = currentRoot_;
    currentRoot_ = root;
    addComponents(go, layers, objectWhere(*top.file, path));
    currentRoot_ = savedRoot;

    // Children: every layer's, lowest first.
    struct Child {
        const json* spec;
        const std::string* file;
        std::vector<Override> overrides;
    };
    // Children of different layers are added up, not merged: the same name in two layers gives two
    // objects. To change a prefab's child, a document uses "overrides".
    std::vector<Child> children;
    for (const Layer& l : layers) {
        const json* list = member(*l.spec, "children");
        if (!list) continue;
        if (!list->is_array()) throw DocumentError(objectWhere(*l.file, path) + " field children: expected an array");
        for (const json& c : *list) {
            if (!c.is_object()) throw DocumentError(objectWhere(*l.file, path) + " field children: every child is an object");
            children.push_back({&c, l.file, {}});
        }
    }
    // Overrides go to the first child of the name their path starts with.
    auto aim = [&](const std::string& overridePath, const json* spec, const std::string* file, const std::string& where) {
        // "Door/Handle" goes to the child Door with "Handle" left, to be aimed again one level
        // down; "Door" alone leaves an empty path, which buildSpec() turns into a layer of that
        // child.
        size_t slash = overridePath.find('/');
        std::string first = overridePath.substr(0, slash);
        for (Child& c : children) {
            // Only a name written in the child's own entry counts, not one it would take from its
            // prefab.
            const json* n = member(*c.spec, "name");
            if (n && n->is_string() && n->get_ref<const std::string&>() == first) {
                c.overrides.push_back({slash == std::string::npos ? std::string() : overridePath.substr(slash + 1), spec, file});
                return;
            }
        }
        throw DocumentError(where + " field overrides: the prefab has no child " + checked::excerpt(json(overridePath)));
    };
    for (const Override& o : inherited) aim(o.path, o.spec, o.file, objectWhere(*o.file, path));
    for (const Layer& l : layers) {
        const json* overrides = member(*l.spec, "overrides");
        if (!overrides) continue;
        const std::string where = objectWhere(*l.file, path);
        if (!overrides->is_object()) throw DocumentError(where + " field overrides: expected an object");
        for (auto it = overrides->begin(); it != overrides->end(); ++it) {
            if (!it.value().is_object())
                throw DocumentError(where + " field overrides." + it.key() + ": expected an object");
            aim(it.key(), &it.value(), l.file, where);
        }
    }
    for (const Child& c : children) {
        if (c.spec->contains("include")) buildInclude(*c.spec, &go, *c.file, depth + 1);
        else buildSpec(*c.spec, &go, *c.file, root, depth + 1, c.overrides);
    }
    return go;
}

// Merges first and creates afterwards, so a component exists once however many layers describe it.
// Components are added in the order in which their types first appear, lowest layer first.
void SceneBuilder::addComponents(GameObject& go, const std::vector<Layer>& layers, const std::string& where) {
    // A component of a type a lower layer has takes its fields over that one's; one of a new type is added.
    // The lowest layer's list is taken as it stands.
    struct Entry {
        std::string type;
        // Lowest layer first; addComponent() relies on this to let later parts win.
        std::vector<std::pair<const json*, const std::string*>> parts;
    };
    std::vector<Entry> entries;
    for (size_t li = 0; li < layers.size(); ++li) {
        const Layer& l = layers[li];
        const json* list = member(*l.spec, "components");
        if (!list) continue;
        const std::string layerWhere = objectWhere(*l.file, go.path());
        if (!list->is_array()) throw DocumentError(layerWhere + " field components: expected an array");
        for (const json& c : *list) {
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                throw DocumentError(layerWhere + ": every component needs a \"type\"");
            const std::string& type = c["type"].get_ref<const std::string&>();
            Entry* into = nullptr;
            // Two components of one type in the lowest layer stay two. In a higher layer, an entry
            // joins the first component of its type, even one that the same layer has just added.
            if (li > 0)
                for (Entry& e : entries)
                    if (e.type == type) {
                        into = &e;
                        break;
                    }
            if (into) into->parts.push_back({&c, l.file});
            else entries.push_back({type, {{&c, l.file}}});
        }
    }
    for (const Entry& e : entries) addComponent(go, e.parts, where);
}

// The parts must not be empty and share one type, so the first part's name stands for all of them.
void SceneBuilder::addComponent(GameObject& go, const std::vector<std::pair<const json*, const std::string*>>& parts,
                                const std::string& where) {
    const std::string& typeName = (*parts.front().first)["type"].get_ref<const std::string&>();
    const std::string& lowestFile = *parts.front().second;
    const ComponentType* type = ComponentRegistry::find(typeName);
    // Blames the lowest file, as that is the one that brought the type in.
    if (!type)
        throw DocumentError(objectWhere(lowestFile, go.path()) + ": unknown component type " +
                            checked::excerpt(json(typeName)));
    Component* c = go.addComponent(*type);
    if (!c) throw DocumentError(where + ": component type \"" + typeName + "\" cannot be created");
    auto fieldWhere = [&](const std::string* file) { return objectWhere(*file, go.path()) + " component " + typeName; };
    auto readField = [&](const std::string& key, const json& v, const std::string* file) {
        const std::string componentWhere = fieldWhere(file);
        const FieldInfo* field = type->findField(key);
        if (!field) throw DocumentError(componentWhere + ": unknown field " + checked::excerpt(json(key)));
        FieldReader value(v, componentWhere + " field " + key);
        // The builder is passed along so that reading a field can reach deferReference().
        field->read(*c, value, *this);
    };
    // Handles the keys with a meaning of their own before treating the rest as fields. "type" is
    // skipped because it has already chosen the component.
    auto apply = [&](const std::string& key, const json& v, const std::string* file) {
        if (key == "type") return;
        if (key == "enabled") {
            c->setEnabled(FieldReader(v, fieldWhere(file) + " enabled").asBool());
        } else if (key == "fields") {
            // Fields whose names are the document's own words ("type", "enabled", "fields") go here.
            if (!v.is_object()) throw DocumentError(fieldWhere(file) + ": \"fields\" must be an object");
            for (auto f = v.begin(); f != v.end(); ++f) readField(f.key(), f.value(), file);
        } else {
            readField(key, v, file);
        }
    };
    if (parts.size() == 1) {
        for (auto it = parts[0].first->begin(); it != parts[0].first->end(); ++it)
            apply(it.key(), it.value(), parts[0].second);
        return;
    }
    // Several layers: each key from the highest layer that has it, in key order like a single list.
    std::map<std::string_view, std::pair<const json*, const std::string*>> fields;
    // Parts run from lowest to highest, so a later one replaces the value and also the file named
    // in errors. Values are replaced whole: a list or an object, "fields" included, is not merged
    // with the one below. The keys are views into the documents, which the builder keeps alive.
    for (const auto& [spec, file] : parts)
        for (auto it = spec->begin(); it != spec->end(); ++it) fields[it.key()] = {&it.value(), file};
    for (const auto& [key, value] : fields) apply(std::string(key), *value.first, value.second);
}

}  // namespace sl
