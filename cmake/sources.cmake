# The sources of the engine layer and of the game, for the desktop build and the browser build
# alike: DUORUN_HOST_SOURCES, and DUORUN_GAME_SOURCES from the game logic, one folder per
# subsystem, and the shipped game's assembly (src/game). DUORUN_GAME_SOURCES is the sum of
# DUORUN_FRAMEWORK_SOURCES (what any game builds on, installed as duorun::framework) and
# DUORUN_RUNNER_SOURCES (the runner gameplay and the shipped game's assembly).
file(GLOB_RECURSE DUORUN_HOST_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/host/*.cpp)

set(DUORUN_GAME_FOLDERS level_flow runner input level_content ui skins effects services
    assistance dev_tools game)
set(DUORUN_GAME_SOURCES)
foreach(folder IN LISTS DUORUN_GAME_FOLDERS)
  file(GLOB_RECURSE folder_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
  list(APPEND DUORUN_GAME_SOURCES ${folder_sources})
endforeach()

# The framework: every game logic folder but the runner and the shipped game, and the runner's
# camera target, which the level content's collectors and modifiers follow.
set(DUORUN_FRAMEWORK_FOLDERS level_flow input level_content ui skins effects services assistance
    dev_tools)
set(DUORUN_FRAMEWORK_SOURCES ${PROJECT_SOURCE_DIR}/src/runner/camera_target.cpp)
foreach(folder IN LISTS DUORUN_FRAMEWORK_FOLDERS)
  file(GLOB_RECURSE folder_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
  list(APPEND DUORUN_FRAMEWORK_SOURCES ${folder_sources})
endforeach()
set(DUORUN_RUNNER_SOURCES ${DUORUN_GAME_SOURCES})
list(REMOVE_ITEM DUORUN_RUNNER_SOURCES ${DUORUN_FRAMEWORK_SOURCES})
