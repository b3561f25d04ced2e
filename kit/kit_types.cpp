/*
 * Calls staticType() on each kit component named below, so that one call from elsewhere reaches
 * them all. The calls pass nothing to one another and drop their results, so what matters is what
 * staticType() does when it runs.
 */
#include "kit/kit_types.h"

#include "kit/breakable_object.h"
#include "kit/explosion_effects.h"
#include "kit/camera_control.h"
#include "kit/falling_fruit.h"
#include "kit/fps_player.h"
#include "kit/gun_sway.h"
#include "kit/bullet_tracer.h"
#include "kit/impact_effects.h"
#include "kit/location_damage.h"
#include "kit/mine.h"
#include "kit/npc_attack.h"
#include "kit/npc_spawner.h"
#include "kit/object_pool.h"
#include "kit/player_sights.h"
#include "kit/player_walker.h"
#include "kit/remove_body.h"
#include "kit/rig_weapon.h"
#include "kit/weapon_list.h"
#include "kit/weapon_pivot.h"

// A component is covered only if its header is included above and it has a line here. NpcRegistry
// has none because it is a world system, not a component.
void registerKitTypes() {
    BreakableObject::staticType();
    CameraControl::staticType();
    ExplosionEffects::staticType();
    FallingFruit::staticType();
    FPSPlayer::staticType();
    GunSway::staticType();
    BulletTracer::staticType();
    ImpactEffects::staticType();
    LocationDamage::staticType();
    Mine::staticType();
    NPCAttack::staticType();
    NPCSpawner::staticType();
    ObjectPool::staticType();
    PlayerSights::staticType();
    PlayerWalker::staticType();
    RemoveBody::staticType();
    RigWeapon::staticType();
    WeaponList::staticType();
    WeaponPivot::staticType();
}
