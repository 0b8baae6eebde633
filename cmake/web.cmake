# The browser build, configured with `emcmake cmake` (scripts/web-build does it): the same game
# sources as the desktop program, the canvas back end instead of the window, and the page around
# it. Everything the site needs ends up in ${CMAKE_BINARY_DIR}/site.
if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  # -O2 keeps the ASYNCIFY build small; -O3 gains nothing measurable for this game.
  set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
endif()

set(KORVANE_SITE_DIR ${CMAKE_BINARY_DIR}/site)
set(KORVANE_WEB_DATA
  ${PROJECT_SOURCE_DIR}/data/KORVANE.PIC
  ${PROJECT_SOURCE_DIR}/data/KORVANE.HLX)

add_executable(korvane
  ${KORVANE_GAME_SOURCES}
  src/platform/web/web_platform.cpp
  src/main_web.cpp)
target_include_directories(korvane PRIVATE src)
target_compile_definitions(korvane PRIVATE KORVANE_VERSION="${PROJECT_VERSION}")
# The game throws to unwind to main (shutdown, the general error handler).
target_compile_options(korvane PRIVATE -fexceptions)
target_link_options(korvane PRIVATE
  -fexceptions
  -sASYNCIFY "SHELL:-sASYNCIFY_IMPORTS=[\"korvane_js_yield\"]" -sASYNCIFY_STACK_SIZE=1048576
  -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web -sEXIT_RUNTIME=0
  -lidbfs.js
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/data/KORVANE.PIC@/data/KORVANE.PIC"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/data/KORVANE.HLX@/data/KORVANE.HLX")
set_target_properties(korvane PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${KORVANE_SITE_DIR}
  LINK_DEPENDS "${KORVANE_WEB_DATA}")

# The page itself.
add_custom_command(OUTPUT ${KORVANE_SITE_DIR}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/src/platform/web/index.html
          ${KORVANE_SITE_DIR}/index.html
  DEPENDS ${PROJECT_SOURCE_DIR}/src/platform/web/index.html)
add_custom_target(korvane_site ALL DEPENDS ${KORVANE_SITE_DIR}/index.html)
add_dependencies(korvane_site korvane)
