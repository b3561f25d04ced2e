// The implementations Debian ships as shared libraries (libstb, libtinygltf) and the browser build compiles
// itself: the same headers, each implementation once, in one static library with header_libraries_gltf.cpp (web/cmake/TinyGLTFConfig.cmake
// and cmake/WebDependencies.cmake link it where the native build links the shared ones).
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#include <stb_vorbis.h>  // without STB_VORBIS_HEADER_ONLY: the decoder itself
