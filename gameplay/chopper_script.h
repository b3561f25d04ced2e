// The helicopter sequence: on the first level a running figure dashes for the helicopter, the camera
// watching it; 7 s later the figure is gone, the guns show, the helicopter takes off along its path and
// the watching camera goes off. On the levels that start aboard, the guns show at once.
// The level comes from the stored "CurrentLevel" (1 when none is stored: nothing stores it).
// Depends on: engine/core, engine/motion (path mover, animation), engine/render_model (mesh renderers).
//
// Document fields: "chopper", "chopperCamera", "fpcCamera", "fpc_Player", "gunView" (not used), "tpc_Player",
// "tpc_Parent", "gunMesh" (10 objects with renderers, hidden at the start), "level".
// Methods by name: "startRunning", "AdjustParent", "startMovingPlane", "disableSmoothFollow".
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/motion/path_mover.h"

class chopperScript : public sl::Component {
    SL_COMPONENT(chopperScript, sl::Component)
public:
    sl::ObjectRef chopper;
    sl::ObjectRef chopperCamera;
    sl::ObjectRef fpcCamera, fpc_Player, gunView;  // not used
    sl::ObjectRef tpc_Player;
    sl::ObjectRef tpc_Parent;
    std::vector<sl::ObjectRef> gunMesh;
    int level = 0;
    sl::Ref<sl::PathMover> sM;

    void startRunning();
    void AdjustParent();
    void startMovingPlane();
    void disableSmoothFollow();

protected:
    void onCreated() override;
    void onStarted() override;

private:
    void activateMeshes();
};
