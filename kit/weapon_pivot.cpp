/*
 * Registers the pivot's animation offset as a document field.
 */
#include "kit/weapon_pivot.h"

SL_DEFINE_COMPONENT(WeaponPivot, sl::Component) { t.field("animOffset", &WeaponPivot::animOffset); }
