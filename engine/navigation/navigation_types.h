// Registers the navigation components so scene documents can name them.
// Depends on: nothing.
#pragma once

namespace sl {

void registerNavigationTypes();

}  // namespace sl
