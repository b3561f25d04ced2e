// A scripted character's role, stored as an integer in the scene documents.
#pragma once

enum class CharacterTypeEnum { CIVILIANFEMALE = 0, CIVILIANMALE = 1, ENEMY = 2, POLICE = 3 };
