/*
 * Runs the OnEnemyHit handlers before the base class takes the damage, so they act while the pane
 * is still as the hit found it.
 */
#include "characters/breakable_with_person.h"

#include "engine/core/game_object.h"

SL_DEFINE_COMPONENT(BreakableWithPerson, BreakableObject) { t.field("enemy", &BreakableWithPerson::enemy); }

void BreakableWithPerson::ApplyDamage(float damage) {
    if (OnEnemyHit.hasSubscribers()) {
        sl::GameObject* person = enemy.get();
        // Handlers must accept a null transform, passed when enemy is unset.
        OnEnemyHit.raise(person ? &person->transform() : nullptr, false, true, glm::vec3(0.f), glm::vec3(0.f));
    }
    BreakableObject::ApplyDamage(damage);
}
