// The animations a scripted character can play. Every member but NONE names a clip of exactly that name
// on the character's Animation. In documents a field of this type is written as the member's name
// ("walking_inPlace") or as its number.
// Depends on: engine/core/field_traits.h.
#pragma once

#include <array>
#include <string_view>

#include "engine/core/field_traits.h"

enum class CharacterAnimEnum {
    NONE = 0,
    unarmed_idle_01 = 1,
    texting_while_standing = 2,
    Girl_walk_inPlace = 3,
    Girl_normal_run_inPlace = 4,
    fast_run_inPlace_Girl = 5,
    Alert_02 = 6,
    standing_death_forward_01 = 7,
    death_from_back_headshot = 8,
    walking_inPlace = 9,
    standard_run_inPlace = 10,
    Suitcase_idle = 11,
    Suitcase_walk = 12,
    Suitcase_Run = 13,
    Suitcase_death = 14,
    bag_exchange = 15,
    bage_exchange_L = 16,
    Driving = 17,
    DrivingDeath = 18,
    ExitCar = 19,
    Shoot = 20,
    front_death = 21,
    right_death = 22,
    left_death = 23,
    flying_back_death = 24,
    falling_back_death = 25,
    hostage_idle = 26,
    hostage_action = 27,
    walking_inPlace_readingNewsPaper = 28,
    waving_hand = 29,
    signal_transmitting = 30,
    bomb_planting = 31,
    locker_opening = 32,
    DeathBackwards = 33,
    DeathByBlowInTheStomach = 34,
    DeathSlow = 35,
    DeathWithHeadFall = 36,
};

inline constexpr std::array<std::string_view, 37> kCharacterAnimNames = {
    "NONE", "unarmed_idle_01", "texting_while_standing", "Girl_walk_inPlace", "Girl_normal_run_inPlace",
    "fast_run_inPlace_Girl", "Alert_02", "standing_death_forward_01", "death_from_back_headshot",
    "walking_inPlace", "standard_run_inPlace", "Suitcase_idle", "Suitcase_walk", "Suitcase_Run",
    "Suitcase_death", "bag_exchange", "bage_exchange_L", "Driving", "DrivingDeath", "ExitCar", "Shoot",
    "front_death", "right_death", "left_death", "flying_back_death", "falling_back_death", "hostage_idle",
    "hostage_action", "walking_inPlace_readingNewsPaper", "waving_hand", "signal_transmitting",
    "bomb_planting", "locker_opening", "DeathBackwards", "DeathByBlowInTheStomach", "DeathSlow",
    "DeathWithHeadFall"};

// The clip name of a member ("" for NONE and for values out of range).
inline std::string_view characterAnimName(CharacterAnimEnum state) {
    const auto i = static_cast<size_t>(state);
    return i > 0 && i < kCharacterAnimNames.size() ? kCharacterAnimNames[i] : std::string_view{};
}

// The member of that clip name; NONE when no member has it.
inline CharacterAnimEnum characterAnimFromName(std::string_view name) {
    for (size_t i = 1; i < kCharacterAnimNames.size(); ++i)
        if (kCharacterAnimNames[i] == name) return static_cast<CharacterAnimEnum>(i);
    return CharacterAnimEnum::NONE;
}

namespace sl {
template <>
struct FieldTraits<CharacterAnimEnum> {
    static void read(const FieldReader& r, CharacterAnimEnum& v, LoadContext&) {
        if (!r.isString()) {
            v = static_cast<CharacterAnimEnum>(r.asInt());
            return;
        }
        const std::string name = r.asString();
        v = characterAnimFromName(name);
        if (v == CharacterAnimEnum::NONE && name != "NONE") r.fail("no character animation named " + name);
    }
    static void remap(CharacterAnimEnum&, const RemapTable&) {}
};
}  // namespace sl
