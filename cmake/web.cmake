# The browser build (emcmake cmake): the engine, the game and the front end's renderer with the
# browser platform layer (src/front/web/), as build/web/duorun.js + .wasm + .data and our own
# index.html. Only the include folders of the header-only libraries are exposed to emcc, never
# all of /usr/include.
set(DUORUN_WEB_INCLUDE ${CMAKE_BINARY_DIR}/web_include)
file(MAKE_DIRECTORY ${DUORUN_WEB_INCLUDE})
foreach(library glm nlohmann stb CLI)
  if(NOT EXISTS ${DUORUN_WEB_INCLUDE}/${library})
    file(CREATE_LINK /usr/include/${library} ${DUORUN_WEB_INCLUDE}/${library} SYMBOLIC)
  endif()
endforeach()

add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

add_library(duorun_warnings INTERFACE)
# typeid(*object) is how the engine names a dynamic type; clang warns about it.
target_compile_options(duorun_warnings INTERFACE -Wall -Wextra -Werror
                       -Wno-potentially-evaluated-expression
                       # the browser library has coroutines under std::experimental only
                       -Wno-deprecated-experimental-coroutine)

include(${CMAKE_CURRENT_LIST_DIR}/sources.cmake)

# Object libraries: every object file is linked, so the types that register themselves from
# their own files are all there.
add_library(duorun_host OBJECT ${DUORUN_HOST_SOURCES})
target_include_directories(duorun_host PUBLIC src)
target_include_directories(duorun_host SYSTEM PUBLIC ${DUORUN_WEB_INCLUDE})
target_link_libraries(duorun_host PRIVATE duorun_warnings)

add_library(duorun_game OBJECT ${DUORUN_GAME_SOURCES})
target_link_libraries(duorun_game PUBLIC duorun_host PRIVATE duorun_warnings)
# The page reads the shipped data from the file system emcc packs into duorun.data.
target_compile_definitions(duorun_game PUBLIC DUORUN_DATA_DIR="/data")

file(GLOB DUORUN_FRONT_SOURCES CONFIGURE_DEPENDS src/front/*.cpp src/front/web/*.cpp)
list(REMOVE_ITEM DUORUN_FRONT_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/src/front/sdl_window.cpp
     ${CMAKE_CURRENT_SOURCE_DIR}/src/front/sdl_audio.cpp
     ${CMAKE_CURRENT_SOURCE_DIR}/src/front/stb.cpp
     ${CMAKE_CURRENT_SOURCE_DIR}/src/front/web/node_faces.cpp)
add_library(duorun_stb STATIC src/front/stb.cpp)
target_include_directories(duorun_stb PUBLIC src ${DUORUN_WEB_INCLUDE})
add_executable(duorun ${DUORUN_FRONT_SOURCES})
target_compile_definitions(duorun PRIVATE DUORUN_FONT_FILE="/fonts/DejaVuSans-Bold.ttf")
target_link_libraries(duorun PRIVATE duorun_game duorun_host duorun_stb
                                     duorun_warnings)
set(DUORUN_FONT_FILE "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")
target_link_options(duorun PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1
  # the page's storage and address are read through malloc'd copies
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  "SHELL:--preload-file ${CMAKE_CURRENT_SOURCE_DIR}/data@/data"
  "SHELL:--preload-file ${DUORUN_FONT_FILE}@/fonts/DejaVuSans-Bold.ttf")
add_custom_command(TARGET duorun POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/web/index.html
          ${CMAKE_BINARY_DIR}/index.html)

# The headless program for node (build/web/node/duorun.js): the desktop program's own entry
# (app/), with faces that draw nothing, so that a run printed in the browser's engine can be
# compared with the desktop's. Run it with `node --no-experimental-fetch`.
file(GLOB DUORUN_APP_SOURCES CONFIGURE_DEPENDS app/*.cpp)
list(REMOVE_ITEM DUORUN_APP_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/app/window_mode.cpp)
add_executable(duorun_node ${DUORUN_APP_SOURCES} src/front/web/node_faces.cpp
               src/front/screen_resize.cpp)
target_include_directories(duorun_node PRIVATE app)
# the default of --font, which only the faces that draw read
target_compile_definitions(duorun_node PRIVATE DUORUN_FONT_FILE="/fonts/DejaVuSans-Bold.ttf")
target_link_libraries(duorun_node PRIVATE duorun_game duorun_host duorun_warnings)
set_target_properties(duorun_node PROPERTIES OUTPUT_NAME duorun
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/node)
target_link_options(duorun_node PRIVATE -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1
  -sEXIT_RUNTIME=1 "SHELL:--embed-file ${CMAKE_CURRENT_SOURCE_DIR}/data@/data")
