#include "frontend/frontend_types.h"

#include "frontend/loading_scene.h"

void registerFrontendTypes() { LoadingScene::staticType(); }
