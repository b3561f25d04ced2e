// tinygltf's implementation for the browser build (see header_libraries.cpp); a file of its own, away from
// stb's implementation macros. stb_image's functions it calls come from header_libraries.cpp.
#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
