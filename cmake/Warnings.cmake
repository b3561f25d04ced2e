# Warnings on and clean everywhere; sanitizers for the asan preset.
add_compile_options(-Wall -Wextra -Wno-unused-parameter)
if(SIGHTLINE_TSAN)
  # ThreadSanitizer for the services' worker-thread answers (not combinable with the asan build).
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
if(SIGHTLINE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(SIGHTLINE_FUZZ)
  # Coverage for libFuzzer everywhere; only the fuzz targets link its main.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
find_program(SIGHTLINE_CCACHE ccache)
if(SIGHTLINE_CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${SIGHTLINE_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${SIGHTLINE_CCACHE})
endif()
