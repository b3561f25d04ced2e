// The yaw and pitch limits of one level's vantage point, as an object in that level's document. The look
// (SmoothMouseLook) lists one entry per level, either written inline or as the path of such an object, so
// each level keeps its own limits in its own file.
// Depends on: engine/core/component.h.
//
// Document fields: "minX", "maxX" (yaw, degrees), "minY", "maxY" (pitch, degrees; positive looks down).
#pragma once

#include "engine/core/component.h"

class ViewLimits : public sl::Component {
    SL_COMPONENT(ViewLimits, sl::Component)
public:
    int minX = -360, maxX = 360, minY = -85, maxY = 85;
};
