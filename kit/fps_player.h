// The player: health, the zoom state, and the rig parts the weapon reaches through it (walker, sights,
// weapon list). Sits on the object tagged "Player" beside the input mapping.
//
// Zoom, every frame: while the zoom input is held and zooming is allowed (the weapon in hand may zoom, no
// block, not reloading, not moving prone, weapon not hidden) the view is zoomed. With zoomFollowsSlider
// (the HUD's zoom slider feeds the input) it is zoomed exactly while that holds, so a slider moved up and
// straight back never leaves the view zoomed. Without it (a zoom button) the input toggles: a press
// flips the zoom, and a release more than zoomDelay (times the time scale) after the press ends it, so a
// short tap leaves the zoom on.
//
// Health: hitPoints below 1 is dead (isAlive is the one test for it). ApplyDamage, in order: the "Classic"
// screen-edge damage indicator toward startingVector (every hit, whoever fired it, also on a dead or
// invulnerable player); a dead player only has its points clamped to 0 (unless showHpUnderZero); a block
// takes its share off (see RigWeapon); timeLastDamaged; unless invulnerable the points fall and OnHit
// reports hitPoints / 100; the feedback (health text and its colour, the pain fade, a pain sound, a camera
// kick); and below 1 point the "Die" message to the player's object (the death sound, the walker stops)
// and OnDie (bound in the scene). Each feedback part is optional and skipped when its reference is unset.
//
// Hit marker: UpdateHitTime marks a landed shot; for hitMarkerTime seconds after it (a non-melee weapon in
// hand) the hit-marker object shows and its sound plays once, then it hides.
//
// ActivateBulletTime(duration): the kit's own short slow-motion flag (a kill or a back-stab of an armed
// NPC may raise it); it is raised for `duration` real seconds, and starting it while raised ends it.
// Depends on: engine/core, engine/audio, engine/ui (text, image), engine/render_model (damage indicators,
// particles).
//
// Document fields: "zoomDelay" (0.4), "zoomFollowsSlider" (true), "hitPoints" (100), "maximumHitPoints"
// (100), "showHpUnderZero" (false), "invulnerable" (false), "startingVector", "showAmmo" (true),
// "weaponCameraObj", "walker", "sights", "weaponList", "OnDie", "healthText", "healthColor",
// "healthLowColor", "healthLowLimit" (25), "painFadeImage", "painFadeColor", "painFadeTime" (0.6 s),
// "painSounds", "dieSound", "painSource", "painKickPivot", "painKickAmount" (2 degrees), "hitMarker",
// "hitMarkerSnd", "hitMarkerTime" (0.3 s), "blockParticles". Methods by name: "UpdateHitTime", "Die".
#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/bound_event.h"
#include "engine/core/component.h"
#include "engine/core/event.h"

namespace sl {
class AudioSource;
class Image;
class ParticleSystem;
class Text;
}  // namespace sl
class PlayerSights;
class PlayerWalker;
class WeaponList;

class FPSPlayer : public sl::Component {
    SL_COMPONENT(FPSPlayer, sl::Component)
public:
    // Raised on every damaging hit with hitPoints / 100.
    static inline sl::Event<float> OnHit;

    // Zoom state, in the order the rig keeps it.
    bool zoomBtnState = true;
    double zoomStopTime = 0;
    bool zoomed = false;
    double zoomStart = -16;
    bool zoomStartState = false;
    double zoomEnd = 0;
    bool zoomEndState = true;
    float zoomDelay = 0.4f;
    bool blockState = false;
    bool zoomFollowsSlider = true;

    // Health.
    sl::BoundEvent OnDie;
    double hitTime = -16;
    bool hitMarkerState = false;
    float hitPoints = 100.f;
    float maximumHitPoints = 100.f;
    bool showHpUnderZero = false;
    bool invulnerable = false;
    double timeLastDamaged = -16;
    glm::vec3 startingVector{0.f};

    sl::ObjectRef weaponCameraObj;
    bool showAmmo = true;
    bool restarting = false;  // the level is being restarted: the input drops the fire button

    sl::Ref<PlayerWalker> walker;
    sl::Ref<PlayerSights> sights;
    sl::Ref<WeaponList> weaponList;

    // Feedback on a hit.
    sl::Ref<sl::Text> healthText;
    glm::vec4 healthColor{1.f};
    glm::vec4 healthLowColor{1.f, 0.25f, 0.2f, 1.f};
    float healthLowLimit = 25.f;
    sl::Ref<sl::Image> painFadeImage;
    glm::vec4 painFadeColor{0.7f, 0.f, 0.f, 0.45f};
    float painFadeTime = 0.6f;
    std::vector<sl::ClipPtr> painSounds;
    sl::ClipPtr dieSound;
    sl::Ref<sl::AudioSource> painSource;  // the player's own source when unset
    sl::ObjectRef painKickPivot;          // a pivot above the camera that the kick turns
    float painKickAmount = 2.f;
    sl::Ref<sl::ParticleSystem> blockParticles;

    // Hit marker.
    sl::ObjectRef hitMarker;
    sl::ClipPtr hitMarkerSnd;
    float hitMarkerTime = 0.3f;

    bool bulletTimeActive = false;
    bool canBackstab = false;  // behind an unaware enemy: a melee weapon stabs instead of swinging
    bool dead = false;  // the death has been played (the "Die" message)

    bool isAlive() const { return hitPoints >= 1.f; }

    void ApplyDamage(float damage, sl::Transform* attacker = nullptr, bool isMeleeAttack = false);
    // A shot of the player's landed: the hit marker shows for a moment.
    void UpdateHitTime();
    // The kit's death of the player: the death sound; the walker stops on the same message.
    void Die();
    sl::Routine ActivateBulletTime(float duration);
    // The angles (degrees) the pain kick holds the kick pivot at now.
    glm::vec3 painKick() const { return kick_; }
    float painFadeAlpha() const { return painAlpha_; }

protected:
    void onCreated() override;
    void onEnabled() override;
    void onUpdate() override;

private:
    void updateZoom();
    void updateHitMarker();
    void updateFeedback();
    float blockedDamage(float damage, const sl::Transform* attacker, bool isMeleeAttack);
    void showHitFeedback();
    sl::Ref<sl::Component> input_;
    glm::vec3 kick_{0.f};
    float painAlpha_ = 0.f;
};
