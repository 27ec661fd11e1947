# The installed package. `cmake --install <build>` puts under the prefix:
#   include/duorun/                      the headers of the engine layer, the framework, the front
#                                        end and the test helpers (support/)
#   lib/libduorun_*.a                    the static libraries
#   share/duorun/                        content a game starts from: the shared materials, the
#                                        skins, the screens, the preloader's scene, and the font
#   lib/cmake/duorun/                    the package: find_package(duorun 0.1 REQUIRED)
#
# A game links the targets below; they are the libraries this build links its own program and
# tests with:
#   duorun::engine     the engine layer (src/host)
#   duorun::framework  level flow, level content, UI, skins, effects, services, input,
#                      assistance, development tools; brings duorun::engine
#   duorun::front      the window and the renderer (SDL2, OpenGL through libepoxy)
#   duorun::testing    stepping a world, driving pointers, counting allocations (tests/support)
#
# Types register themselves from their own files before main (DUORUN_REGISTER_COMPONENT), so the
# engine and framework archives are linked whole: duorun::engine and duorun::framework are
# interface targets that link their archive through $<LINK_LIBRARY:WHOLE_ARCHIVE,...>, which a
# game's CMake (3.24 or newer) carries out; the game names nothing of it.
#
# Nothing installed holds a path of this machine's build: include folders are relative to the
# prefix, the font's path in duorun::front is the installed copy's. Debug information does hold
# the source paths, as it always does; install from a build without it (the release preset, as
# `make install` and `make test-example` do).

add_library(duorun_engine INTERFACE)
target_link_libraries(duorun_engine INTERFACE
  "$<BUILD_INTERFACE:$<LINK_LIBRARY:WHOLE_ARCHIVE,duorun_host>>"
  "$<INSTALL_INTERFACE:$<LINK_LIBRARY:WHOLE_ARCHIVE,duorun::engine_archive>>")
add_library(duorun::engine ALIAS duorun_engine)

add_library(duorun_framework_whole INTERFACE)
target_link_libraries(duorun_framework_whole INTERFACE
  "$<BUILD_INTERFACE:$<LINK_LIBRARY:WHOLE_ARCHIVE,duorun_framework>>"
  "$<INSTALL_INTERFACE:$<LINK_LIBRARY:WHOLE_ARCHIVE,duorun::framework_archive>>")
add_library(duorun::framework ALIAS duorun_framework_whole)

# The front end reads the engine's headers and needs it linked (whole, like everything else).
add_library(duorun_front_game INTERFACE)
target_link_libraries(duorun_front_game INTERFACE duorun_front duorun_engine)
add_library(duorun::front ALIAS duorun_front_game)
# the font, as installed
set(DUORUN_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/duorun)
get_filename_component(DUORUN_FONT_NAME "${DUORUN_FONT_FILE}" NAME)
target_compile_definitions(duorun_front PUBLIC
  "$<INSTALL_INTERFACE:DUORUN_FONT_FILE=\"$<INSTALL_PREFIX>/${DUORUN_INSTALL_DATADIR}/fonts/${DUORUN_FONT_NAME}\">")

add_library(duorun::testing ALIAS duorun_testing)

set_target_properties(duorun_host PROPERTIES EXPORT_NAME engine_archive)
set_target_properties(duorun_engine PROPERTIES EXPORT_NAME engine)
set_target_properties(duorun_framework PROPERTIES EXPORT_NAME framework_archive)
set_target_properties(duorun_framework_whole PROPERTIES EXPORT_NAME framework)
set_target_properties(duorun_front PROPERTIES EXPORT_NAME front_archive)
set_target_properties(duorun_front_game PROPERTIES EXPORT_NAME front)
set_target_properties(duorun_stb PROPERTIES EXPORT_NAME stb)
set_target_properties(duorun_testing PROPERTIES EXPORT_NAME testing)

install(TARGETS duorun_host duorun_engine duorun_framework duorun_framework_whole duorun_front
                duorun_front_game duorun_stb duorun_testing
        EXPORT duorunTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})

# Headers: the engine layer, the framework folders, the runner's camera target (built into the
# framework), the front end without the browser's platform layer, the test helpers.
install(DIRECTORY src/host DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/duorun
        FILES_MATCHING PATTERN "*.h")
foreach(folder IN LISTS DUORUN_FRAMEWORK_FOLDERS)
  install(DIRECTORY src/${folder} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/duorun
          FILES_MATCHING PATTERN "*.h")
endforeach()
install(FILES src/runner/camera_target.h src/runner/camera_update_method.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/duorun/runner)
install(DIRECTORY src/front DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/duorun
        FILES_MATCHING PATTERN "*.h" PATTERN "web" EXCLUDE)
install(DIRECTORY tests/support DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/duorun
        FILES_MATCHING PATTERN "*.h")

# Content a game starts from, and the font the front end draws with (with its licence).
install(FILES data/materials.json DESTINATION ${DUORUN_INSTALL_DATADIR})
install(FILES data/skins/skins.json DESTINATION ${DUORUN_INSTALL_DATADIR}/skins)
install(FILES data/scenes/screens.json data/scenes/preloader.json
        DESTINATION ${DUORUN_INSTALL_DATADIR}/scenes)
install(FILES ${DUORUN_FONT_FILE} DESTINATION ${DUORUN_INSTALL_DATADIR}/fonts)
set(DUORUN_FONT_LICENCE /usr/share/doc/fonts-dejavu-core/copyright)
if(EXISTS ${DUORUN_FONT_LICENCE})
  install(FILES ${DUORUN_FONT_LICENCE} DESTINATION ${DUORUN_INSTALL_DATADIR}/fonts
          RENAME ${DUORUN_FONT_NAME}.copyright)
endif()

include(CMakePackageConfigHelpers)
set(DUORUN_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/duorun)
install(EXPORT duorunTargets NAMESPACE duorun:: DESTINATION ${DUORUN_INSTALL_CMAKEDIR})
configure_package_config_file(cmake/duorunConfig.cmake.in
                              ${CMAKE_CURRENT_BINARY_DIR}/duorunConfig.cmake
                              INSTALL_DESTINATION ${DUORUN_INSTALL_CMAKEDIR}
                              PATH_VARS DUORUN_INSTALL_DATADIR)
# 0.x: a new minor version may change what a game sees, so only 0.1.y satisfies 0.1.
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/duorunConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/duorunConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/duorunConfigVersion.cmake
        DESTINATION ${DUORUN_INSTALL_CMAKEDIR})

# Paths in what the compiler writes (debug information, any file name it keeps) are made relative
# to the sources and the build, except in Debug builds, whose debug information the debugger
# follows to the sources here.
foreach(target duorun_host duorun_framework duorun_front duorun_stb duorun_testing)
  target_compile_options(${target} PRIVATE
    "$<$<NOT:$<CONFIG:Debug>>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=>"
    "$<$<NOT:$<CONFIG:Debug>>:-ffile-prefix-map=${PROJECT_BINARY_DIR}/=>")
endforeach()
install(CODE "if(CMAKE_INSTALL_CONFIG_NAME STREQUAL \"Debug\")
  message(WARNING \"duorun: installing a Debug build, whose debug information names this \"
                  \"machine's source and build folders; install a release build to share it \"
                  \"(make install)\")
endif()")

# What `make install` builds: the installed libraries alone.
add_custom_target(duorun_package)
add_dependencies(duorun_package duorun_host duorun_framework duorun_front duorun_stb duorun_testing)
