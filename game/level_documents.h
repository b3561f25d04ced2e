// Which levels have content. A level document not yet authored says "placeholder": true; such a level
// has nothing in it and can never end, so the front end and the level-end screens never lead into it
// (a run started on it directly, as tests do, still plays it). A document that is missing or cannot be
// read counts as a placeholder too: the gameplay scene could not include it.
// Depends on: engine/core/world.h (the asset paths, with a levels folder given for tests), nlohmann-json.
#pragma once

namespace sl {
class World;
}

class LevelDocuments {
public:
    static bool isPlaceholder(const sl::World& world, int level);
    // The highest level from 0 to `level` that has content; -1 when none has.
    static int lastPlayableUpTo(const sl::World& world, int level);
};
