# tinygltf for the browser build: Debian's header, its implementation compiled into
# sightline_web_header_libraries (cmake/WebDependencies.cmake).
if(NOT TARGET TinyGLTF::TinyGLTF)
  add_library(TinyGLTF::TinyGLTF INTERFACE IMPORTED GLOBAL)
  target_link_libraries(TinyGLTF::TinyGLTF INTERFACE sightline_web_header_libraries)
endif()
set(TinyGLTF_FOUND TRUE)
