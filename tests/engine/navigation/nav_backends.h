// The navigation backends the tests hold to the same behaviour: the grid one always, Recast and Detour's
// where the build has them.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/navigation/nav_mesh_backend.h"

namespace sl {

struct NamedBackend {
    const char* name;
    std::unique_ptr<NavMeshBackend> (*make)();
    friend void PrintTo(const NamedBackend& b, std::ostream* os) { *os << b.name; }
};

inline std::vector<NamedBackend> navBackends() {
    std::vector<NamedBackend> all{{"Grid", &makeGridNavMesh}};
#ifdef SIGHTLINE_HAS_DETOUR
    all.push_back({"Detour", &makeDetourNavMesh});
#endif
    return all;
}

struct BackendName {
    template <class Info>
    std::string operator()(const Info& info) const {
        return info.param.name;
    }
};

}  // namespace sl
