/*
 * Tells whether a level can be entered by reading its JSON document, and searches downwards for
 * one that can. Nothing is cached, so each call opens the files again.
 */
#include "game/level_documents.h"

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/world.h"

bool LevelDocuments::isPlaceholder(const sl::World& world, int level) {
    if (level < 0) return true;
    char name[32];
    // Padded to two digits: level 7 gives levels/level07.json.
    std::snprintf(name, sizeof name, "levels/level%02d.json", level);
    std::ifstream in(world.assetPath(name));
    if (!in) return true;
    // With exceptions off, malformed text gives a discarded value, which fails the object test
    // below.
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (!doc.is_object()) return true;
    const auto flag = doc.find("placeholder");
    return flag != doc.end() && flag->is_boolean() && flag->get<bool>();
}

int LevelDocuments::lastPlayableUpTo(const sl::World& world, int level) {
    for (int i = level; i >= 0; --i)
        if (!isPlaceholder(world, i)) return i;
    return -1;
}
