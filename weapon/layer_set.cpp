/*
 * Reads a LayerSet from its three document forms and fails the load on any other.
 */
#include "weapon/layer_set.h"

#include <nlohmann/json.hpp>

namespace {

sl::LayerMask layersOf(const sl::FieldReader& list) {
    if (!list.isArray()) list.fail("expected a list of layer numbers");
    sl::LayerMask bits = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        const int layer = list.at(i).asInt();
        if (layer < 0 || layer >= sl::kLayerCount) list.at(i).fail("a layer is 0 to 31");
        // Bits are ORed, so a repeated layer changes nothing and an empty list gives 0, which
        // makes an empty allBut mean all layers.
        bits |= sl::layerBit(layer);
    }
    return bits;
}

}  // namespace

void sl::FieldTraits<LayerSet>::read(const FieldReader& r, LayerSet& v, LoadContext&) {
    if (r.isNumber()) {
        // Going through int64_t lets -1 stand for every bit set.
        v.bits = static_cast<LayerMask>(r.json().get<int64_t>());
    } else if (r.isArray()) {
        v.bits = layersOf(r);
    } else if (r.isObject() && r.has("allBut")) {
        v.bits = kAllLayers & ~layersOf(r.member("allBut"));
    } else {
        r.fail("expected a mask, a list of layers or {\"allBut\": [...]}");
    }
}
