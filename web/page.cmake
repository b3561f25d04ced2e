# The browser page (the web preset): build/web/page/ holds index.html, sightline.js, sightline.wasm and
# sightline.data (the assets and the font, preloaded into the page's file system before main runs).
# Included from app/CMakeLists.txt when building with emscripten.
set(page_dir "${CMAKE_BINARY_DIR}/page")
set(font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
set_target_properties(sightline PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${page_dir}")
target_link_options(sightline PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sFORCE_FILESYSTEM=1 -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=['FS','UTF8ToString','callMain','ccall']"
  # SDL's audio and timers call these; a file, since a '$' does not survive the build tool and the shell.
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/web/library_functions.json"
  -sMINIFY_HTML=0
)
# The page's files; the web-tests build runs everything under node on the real file system instead.
if(NOT SIGHTLINE_TESTS)
  target_link_options(sightline PRIVATE
    "--pre-js=${PROJECT_SOURCE_DIR}/web/pre.js"
    "--preload-file=${PROJECT_SOURCE_DIR}/assets@/assets"
    "--preload-file=${font}@${font}")
endif()
set_property(TARGET sightline APPEND PROPERTY LINK_DEPENDS "${PROJECT_SOURCE_DIR}/web/pre.js")
configure_file("${PROJECT_SOURCE_DIR}/web/index.html" "${page_dir}/index.html" COPYONLY)
