// The weapon records of the game data: a weapon and its upgrade steps (step 0 is the weapon as bought).
// Depends on: the standard library only.
#pragma once

#include <string>
#include <vector>

class WeaponModel {
public:
    class Attributes {
    public:
        Attributes() = default;
        Attributes(float zoom, float range, float fireRate, float clipSize, int price)
            : zoom(zoom), range(range), fireRate(fireRate), clipSize(clipSize), price(price) {}

        float ZOOM() const { return zoom; }
        float RANGE() const { return range; }
        float FIRERATE() const { return fireRate; }
        float CLIPSIZE() const { return clipSize; }
        int PRICE() const { return price; }

        // Sums zoom, clip size and price; range and fire rate are the left operand's.
        Attributes operator+(const Attributes& o) const {
            return {zoom + o.zoom, range, fireRate, clipSize + o.clipSize, price + o.price};
        }
        std::string toString() const;

        float zoom = 0, range = 0, fireRate = 0, clipSize = 0;
        int price = 0;
    };

    class Weapon {
    public:
        std::string id;
        std::string name;
        std::string description;
        std::vector<Attributes> weaponAtributes;

        std::string ToString() const;
    };
};
