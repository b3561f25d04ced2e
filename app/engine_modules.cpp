// Each engine module's registration, lowest module first.
#include "app/engine_modules.h"

#include "engine/audio/audio_components.h"
#include "engine/model/model_types.h"
#include "engine/motion/motion_types.h"
#include "engine/navigation/navigation_types.h"
#include "engine/physics/physics_components.h"
#include "engine/render_model/render_components.h"
#include "engine/ui/ui_types.h"

namespace sl::app {

void registerEngineModules() {
    // core: objects, transforms and scenes have no component types of their own to register.
    registerAudioComponents();
    registerPhysicsComponents();
    registerMotionTypes();
    registerNavigationTypes();
    registerRenderComponents();
    registerModelComponents();
    registerUiTypes();
}

}  // namespace sl::app
