// What the objective screen shows for a level.
#pragma once

#include <string>

class ObjectiveScreenModel {
public:
    std::string objectiveTxt;
    int rewardXP = 0;
    int coins = 0;
};
