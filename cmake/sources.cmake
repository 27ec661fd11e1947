# The sources of the engine layer and of the game, for the desktop build and the browser build
# alike: DUORUN_HOST_SOURCES, and DUORUN_GAME_SOURCES from the game logic, one folder per
# subsystem, and the shipped game's assembly (src/game).
file(GLOB_RECURSE DUORUN_HOST_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/host/*.cpp)

set(DUORUN_GAME_FOLDERS level_flow runner input level_content ui skins effects services
    assistance dev_tools game)
set(DUORUN_GAME_SOURCES)
foreach(folder IN LISTS DUORUN_GAME_FOLDERS)
  file(GLOB_RECURSE folder_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
  list(APPEND DUORUN_GAME_SOURCES ${folder_sources})
endforeach()
