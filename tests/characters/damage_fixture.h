// Shared by the damage tests: a headless world with the game's sound manager (a clip per effect that tells
// them apart), a player (the object tagged "Player" with its walker and health) and helpers that build
// characters and armed NPCs in code, the way their scene documents wire them.
// Depends on: characters, kit, game/sound_manager.h, engine (audio, physics), GoogleTest.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "characters/ai.h"
#include "characters/character_behaviour.h"
#include "characters/character_damage.h"
#include "characters/characters_types.h"
#include "characters/mission_character_damage.h"
#include "characters/player_kills.h"
#include "engine/audio/audio_clips.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "game/sound_manager.h"
#include "kit/fps_player.h"
#include "kit/player_walker.h"
#include "kit/weapon_list.h"

namespace damagetest {

class DamageWorld : public ::testing::Test {
protected:
    DamageWorld() {
        registerCharactersTypes();
        world = std::make_unique<sl::World>();
        sl::GameObject& sound = world->createObject("Sound");
        sound.setActive(false);  // wired before its enabled hook registers it
        auto* manager = sound.addComponent<SoundManager>();
        manager->headShot = effect(sound, "HeadShot", "bullet_whoosh");
        manager->bodyShot = effect(sound, "BodyShot", "body_hit");
        manager->humanHitSounds.push_back(effect(sound, "HumanHit", "explosion"));
        sound.setActive(true);

        sl::GameObject& p = world->createObject("Player");
        p.setTag("Player");
        p.setLayer(11);
        walker = p.addComponent<PlayerWalker>();
        player = p.addComponent<FPSPlayer>();
        playerCapsule = p.addComponent<sl::BoxCollider>();
        p.transform().setPosition({0, 1, -10});
    }
    ~DamageWorld() override { world.reset(); }

    static sl::AudioSource* effect(sl::GameObject& parent, const char* name, const char* clip) {
        sl::GameObject& o = parent.world().createObject(name, &parent);
        auto* source = o.addComponent<sl::AudioSource>();
        source->playOnAwake = false;
        source->clip = sl::AudioClips::get(clip);
        return source;
    }
    // Voices are reported at the end of a frame: one frame passes first.
    int played(const char* clip) {
        frames(1);
        return world->system<sl::AudioSystem>().playCount(clip);
    }
    int headShots() { return played("bullet_whoosh"); }
    int bodyShots() { return played("body_hit"); }
    int humanHits() { return played("explosion"); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) world->step(1.0 / 60.0);
    }
    void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }

    // A scripted character: root with its behaviour and hit points, a "Flesh" body and a "Head".
    MissionCharacterDamage& scripted(const char* name = "Walker", float hitPoints = 100.f) {
        sl::GameObject& root = world->createObject(name);
        root.setLayer(15);
        root.addComponent<CharacterBehaviour>()->type = CharacterTypeEnum::ENEMY;
        auto* damage = root.addComponent<MissionCharacterDamage>();
        damage->hitPoints = hitPoints;
        for (const char* part : {"Flesh", "Head"}) {
            sl::GameObject& o = world->createObject(part, &root);
            o.setTag(part);
            o.setLayer(15);
            o.transform().setLocalPosition({0, part[0] == 'H' ? 1.7f : 1.f, 0});
            o.addComponent<sl::BoxCollider>();
        }
        return *damage;
    }
    sl::Collider& partOf(MissionCharacterDamage& c, const char* part) {
        return *c.transform().find(part)->gameObject().getComponent<sl::Collider>();
    }

    // An armed NPC on `layer`: brain and damage on its root (the brain takes the player found by tag).
    CharacterDamage& armed(const char* name = "Guard", int layer = 13, float hitPoints = 100.f,
                           sl::GameObject* parent = nullptr) {
        sl::GameObject& root = world->createObject(name, parent);
        root.setLayer(layer);
        root.setActive(false);  // the fields first, then the enabled hooks, as a document does
        root.addComponent<AI>();
        auto* damage = root.addComponent<CharacterDamage>();
        damage->hitPoints = hitPoints;
        root.setActive(true);
        return *damage;
    }
    AI& brainOf(CharacterDamage& d) { return *d.AIComponent; }
    // A player's shot from the camera's place.
    static void shoot(CharacterDamage& npc, float damage, sl::Transform* attacker, bool isPlayer = true,
                      bool isExplosion = false) {
        npc.ApplyDamage(damage, {0, 0, 1}, {0, 1.6f, -10}, attacker, isPlayer, isExplosion, nullptr, 0.f);
    }
    sl::Transform* playerTransform() { return &player->transform(); }

    std::unique_ptr<sl::World> world;
    FPSPlayer* player = nullptr;
    PlayerWalker* walker = nullptr;
    sl::BoxCollider* playerCapsule = nullptr;
};

// Counts the armed NPCs' died event while it lives.
struct DiedCounter {
    DiedCounter() { token = CharacterDamage::OnCharacterDied.subscribe([this] { ++count; }); }
    ~DiedCounter() { CharacterDamage::OnCharacterDied.unsubscribe(token); }
    uint64_t token = 0;
    int count = 0;
};

// Records the player's kills (true for a head kill) while it lives.
struct PlayerKillLog {
    PlayerKillLog() { token = PlayerKills::OnPlayerKill.subscribe([this](bool head) { kills.push_back(head); }); }
    ~PlayerKillLog() { PlayerKills::OnPlayerKill.unsubscribe(token); }
    uint64_t token = 0;
    std::vector<bool> kills;
};

}  // namespace damagetest
