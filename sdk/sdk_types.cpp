#include "sdk/sdk_types.h"

#include "sdk/full_screen_movie.h"

void registerSdkTypes() { sl::FullScreenMovie::staticType(); }
