# The browser build's libraries (the web preset, emscripten): the same target names the native build gets
# from Debian's packages, so no folder's CMakeLists.txt changes.
#   SDL 2 and Bullet: built from Debian's source packages by scripts/web_deps.sh into build/web-deps/prefix.
#   Header-only libraries (nlohmann-json, glm, CLI11, stb, tinygltf): Debian's headers, linked one by one
#   into a folder of their own so the host's C library headers never reach the compiler.
#   OpenGL: WebGL 2 through emscripten's GLES 3 headers, so the GL targets are empty.
# No Recast here: navigation walks on its own grid backend in the browser.
set(SIGHTLINE_WEB_PREFIX "${PROJECT_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH "the web build's libraries")
if(NOT EXISTS "${SIGHTLINE_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "no web libraries in ${SIGHTLINE_WEB_PREFIX}: run scripts/web.sh first")
endif()

set(host_headers "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${host_headers}")
foreach(entry nlohmann glm CLI stb tiny_gltf.h)
  if(NOT EXISTS "${host_headers}/${entry}")
    file(CREATE_LINK "/usr/include/${entry}" "${host_headers}/${entry}" SYMBOLIC)
  endif()
endforeach()

function(sightline_web_interface name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${name} SYSTEM INTERFACE ${ARGN})
endfunction()

sightline_web_interface(nlohmann_json::nlohmann_json "${host_headers}")
sightline_web_interface(glm::glm "${host_headers}")
target_compile_definitions(glm::glm INTERFACE GLM_FORCE_PURE)
sightline_web_interface(CLI11::CLI11 "${host_headers}")
# stb's and tinygltf's implementations (shared libraries in Debian), compiled once here.
add_library(sightline_web_header_libraries STATIC "${PROJECT_SOURCE_DIR}/web/header_libraries.cpp"
  "${PROJECT_SOURCE_DIR}/web/header_libraries_gltf.cpp")
target_include_directories(sightline_web_header_libraries SYSTEM PUBLIC "${host_headers}" "${host_headers}/stb")
set(TinyGLTF_DIR "${PROJECT_SOURCE_DIR}/web/cmake" CACHE PATH "" FORCE)
sightline_web_interface(PkgConfig::STB "${host_headers}/stb")
target_link_libraries(PkgConfig::STB INTERFACE sightline_web_header_libraries)
sightline_web_interface(PkgConfig::EPOXY "${host_headers}")
sightline_web_interface(OpenGL::GL "${host_headers}")

sightline_web_interface(PkgConfig::BULLET "${SIGHTLINE_WEB_PREFIX}/include/bullet")
target_link_libraries(PkgConfig::BULLET INTERFACE
  "${SIGHTLINE_WEB_PREFIX}/lib/libBulletDynamics.a" "${SIGHTLINE_WEB_PREFIX}/lib/libBulletCollision.a"
  "${SIGHTLINE_WEB_PREFIX}/lib/libLinearMath.a")

sightline_web_interface(SDL2::SDL2 "${SIGHTLINE_WEB_PREFIX}/include")
target_link_libraries(SDL2::SDL2 INTERFACE "${SIGHTLINE_WEB_PREFIX}/lib/libSDL2.a")

# What emscripten 3.1.6's libc++ lacks, in web/shims (<coroutine>).
include_directories(BEFORE SYSTEM "${PROJECT_SOURCE_DIR}/web/shims")

# The game catches exceptions (document errors, a failing routine): emscripten's JS-based catching.
add_compile_options(-sDISABLE_EXCEPTION_CATCHING=0)
add_link_options(-sDISABLE_EXCEPTION_CATCHING=0)

# The tests under node (the web-tests preset): Debian's GoogleTest source built here, without threads;
# the executables read the real file system and see node's environment.
if(SIGHTLINE_TESTS)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
  include(GoogleTest)
  add_link_options(-sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=8388608
    "--pre-js=${PROJECT_SOURCE_DIR}/web/test_pre.js")
endif()
