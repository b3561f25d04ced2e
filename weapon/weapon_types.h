// Makes the weapon and aiming component types known to scene documents by name. A program that loads
// documents naming them calls this once at start-up.
// Depends on: nothing.
#pragma once

void registerWeaponTypes();
