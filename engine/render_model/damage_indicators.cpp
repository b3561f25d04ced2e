// DamageIndicators: registers its styles while enabled.
#include "engine/render_model/damage_indicators.h"

#include "engine/core/world.h"

namespace sl {

// Must be declared before the component definition below, whose `styles` field needs it to read
// each element.
template <>
struct FieldTraits<DamageIndicatorStyle> {
    static void read(const FieldReader& r, DamageIndicatorStyle& v, LoadContext&) {
        if (!r.isObject()) r.fail("expected a style {\"name\", \"color\", \"arcDegrees\", \"duration\", \"maxActive\"}");
        // A key left out keeps the value already in v, so a newly made style that gives only a
        // name still lasts 1.5 seconds.
        if (r.has("name")) v.name = r.member("name").asString();
        if (r.has("color")) v.color = r.member("color").asVec4();
        if (r.has("arcDegrees")) v.arcDegrees = r.member("arcDegrees").asFloat();
        if (r.has("duration")) v.duration = r.member("duration").asFloat();
        if (r.has("maxActive")) v.maxActive = r.member("maxActive").asInt();
    }
    // A style holds plain values and no references to objects, so there is nothing to remap.
    static void remap(DamageIndicatorStyle&, const RemapTable&) {}
};

SL_DEFINE_COMPONENT(DamageIndicators, Component) { t.field("styles", &DamageIndicators::styles); }

bool DamageIndicators::activate(World& world, std::string_view key, const glm::vec3& source, float strength) {
    DamageIndicatorRegistry* registry = world.findSystem<DamageIndicatorRegistry>();
    return registry && registry->activate(key, source, strength);
}

// The registry stores copies, so edits to `styles` while enabled show only after disabling and
// enabling again.
void DamageIndicators::onEnabled() { world().system<DamageIndicatorRegistry>().registerStyles(*this, styles); }

void DamageIndicators::onDisabled() {
    if (DamageIndicatorRegistry* registry = world().findSystem<DamageIndicatorRegistry>()) registry->unregisterStyles(*this);
}

}  // namespace sl
