# SPDX-FileCopyrightText: 2026 the Zorvath developers
# SPDX-License-Identifier: GPL-2.0-or-later

# The game for Windows on the Windows API (cross-built with cmake/mingw-w64.cmake): one
# program linked statically, so it needs no DLL but the system's, with its pictures and
# sounds in data/ beside it.
if(NOT WIN32)
    message(FATAL_ERROR "ZORVATH_WIN32 builds for Windows: -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake")
endif()
# Windows 10 is the oldest system the game is for.
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 UNICODE _UNICODE WIN32_LEAN_AND_MEAN
                        NOMINMAX)

zorvath_layer(zorvath_backend_win32 DIR backends/win32 LINKS zorvath_mixer zorvath_platform)
target_link_libraries(zorvath_backend_win32 PUBLIC user32 gdi32 winmm shell32 ole32 uuid)
# Debian's libstb-dev writes the screenshots' PNG files; only its folder, not the host's
# whole include tree (the folder the mixer's decoder was found in, CMakeLists.txt).
find_path(ZORVATH_STB_DIR stb_image_write.h PATHS /usr/include/stb NO_CMAKE_FIND_ROOT_PATH REQUIRED)
target_include_directories(zorvath_backend_win32 PRIVATE ${ZORVATH_STB_DIR})
# The contract's free functions (key names, folders, WAV checks, file calls) come from here.
target_link_libraries(zorvath_platform INTERFACE "$<LINK_ONLY:zorvath_backend_win32>")

zorvath_layer(zorvath_shell DIR shell
    SOURCES shell/data_dir.cpp shell/desktop_win32.cpp shell/language_choice.cpp
            shell/options.cpp shell/session.cpp shell/settings.cpp shell/timeline_input.cpp
            shell/trace.cpp
    LINKS zorvath_game zorvath_harness zorvath_backend_win32 zorvath_backend_headless)
target_compile_definitions(zorvath_shell PRIVATE
    ZORVATH_VERSION="${PROJECT_VERSION}" ZORVATH_DATA_FROM_PROGRAM="data")

# A windowed program, so that Explorer opens no console beside it; its lines still reach a
# pipe, a file or the console it was started from (UseParentConsole). -s leaves the symbols
# out.
add_executable(zorvath WIN32 shell/main.cpp)
target_link_libraries(zorvath PRIVATE zorvath_shell)
target_link_options(zorvath PRIVATE -static -static-libgcc -static-libstdc++ -s)
# The tunes as the page has them: rendered on the build's host with FluidSynth, the same
# soundfont and the same settings, at the mixer's rate, then encoded as Ogg Vorbis for the
# mixer to decode (a tenth of the WAV's size), so the program never needs a synth. oggenc's
# output lasts exactly as long as the rendering and starts on its first sample; a fixed
# serial number keeps the files the same from build to build.
find_program(ZORVATH_FLUIDSYNTH fluidsynth NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_program(ZORVATH_OGGENC oggenc NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(ZORVATH_SOUNDFONT_FILE "/usr/share/sounds/sf2/TimGM6mb.sf2" CACHE FILEPATH
    "The General MIDI soundfont the tunes are rendered with")
if(NOT EXISTS "${ZORVATH_SOUNDFONT_FILE}")
    message(FATAL_ERROR "no soundfont at ${ZORVATH_SOUNDFONT_FILE} (Debian: timgm6mb-soundfont)")
endif()
# Quality 5 (about 160 kbit/s) keeps the soundfont's instruments clean.
set(ZORVATH_TUNE_QUALITY 5)
set(ZORVATH_TUNES)
foreach(tune opening VamoM)
    set(wav ${CMAKE_BINARY_DIR}/tunes/${tune}.wav)
    set(out ${CMAKE_BINARY_DIR}/tunes/${tune}.ogg)
    add_custom_command(OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/tunes
        COMMAND ${ZORVATH_FLUIDSYNTH} -ni -q -r 44100 -g 0.5 -o synth.polyphony=64
                -F ${wav} ${ZORVATH_SOUNDFONT_FILE} ${CMAKE_SOURCE_DIR}/assets/${tune}.mid
        COMMAND ${ZORVATH_OGGENC} --quiet --quality ${ZORVATH_TUNE_QUALITY} --serial 1
                -o ${out} ${wav}
        COMMAND ${CMAKE_COMMAND} -E rm -f ${wav}
        DEPENDS ${CMAKE_SOURCE_DIR}/assets/${tune}.mid
        COMMENT "Rendering ${tune}.mid to ${tune}.ogg")
    list(APPEND ZORVATH_TUNES ${out})
endforeach()
# Beside the program as in the zip: data/ holds the pictures, the sounds and the tunes. Made
# anew at every build, so a changed picture or tune reaches it without the program relinking
# and nothing an earlier build put there (its WAV tunes) is packed.
add_custom_target(zorvath_data
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/data
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/assets
            ${CMAKE_BINARY_DIR}/data
    COMMAND ${CMAKE_COMMAND} -E copy ${ZORVATH_TUNES} ${CMAKE_BINARY_DIR}/data
    DEPENDS ${ZORVATH_TUNES})
add_dependencies(zorvath zorvath_data)

# The icon from the desktop's icons (makeart draws them from the window's icon), the manifest
# and the version, as resources of the program.
set(ZORVATH_ICON_PNGS)
foreach(size 16 24 32 48 64 128 256)
    list(APPEND ZORVATH_ICON_PNGS ${CMAKE_SOURCE_DIR}/desktop/icons/zorvath-${size}.png)
endforeach()
set(ZORVATH_ICO ${CMAKE_BINARY_DIR}/zorvath.ico)
add_custom_command(OUTPUT ${ZORVATH_ICO}
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/make-ico.sh ${ZORVATH_ICO} ${ZORVATH_ICON_PNGS}
    DEPENDS ${ZORVATH_ICON_PNGS} ${CMAKE_SOURCE_DIR}/scripts/make-ico.sh
    COMMENT "Packing the icon")
set(ZORVATH_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
set(ZORVATH_VERSION_QUAD "${PROJECT_VERSION}.0")
set(ZORVATH_MANIFEST ${CMAKE_BINARY_DIR}/zorvath.manifest)
configure_file(desktop/windows/zorvath.manifest ${ZORVATH_MANIFEST} @ONLY)
configure_file(desktop/windows/zorvath.rc.in ${CMAKE_BINARY_DIR}/zorvath.rc @ONLY)
enable_language(RC)
target_sources(zorvath PRIVATE ${CMAKE_BINARY_DIR}/zorvath.rc)
set_source_files_properties(${CMAKE_BINARY_DIR}/zorvath.rc PROPERTIES
    OBJECT_DEPENDS "${ZORVATH_ICO};${ZORVATH_MANIFEST}")

# Tests of the Windows sound and window, built for Windows and run under Wine by
# scripts/windows-test.sh (cmake --build build-windows --target test_win32_audio ...); Debian's
# googletest sources are built with the cross compiler for them.
set(ZORVATH_GTEST_SOURCES /usr/src/googletest CACHE PATH "googletest's sources (Debian: googletest)")
if(EXISTS ${ZORVATH_GTEST_SOURCES}/CMakeLists.txt)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    add_subdirectory(${ZORVATH_GTEST_SOURCES} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    # The program's manifest, so that its arguments and paths are UTF-8 as the game's are.
    file(WRITE ${CMAKE_BINARY_DIR}/test_manifest.rc
         "#include <winres.h>\nCREATEPROCESS_MANIFEST_RESOURCE_ID RT_MANIFEST \"${ZORVATH_MANIFEST}\"\n")
    add_executable(test_win32_audio EXCLUDE_FROM_ALL tests/win32/test_win32_audio.cpp
                                                     ${CMAKE_BINARY_DIR}/test_manifest.rc)
    target_link_libraries(test_win32_audio PRIVATE zorvath_sound zorvath_backend_win32
                                                   zorvath_backend_headless gtest)
    target_link_options(test_win32_audio PRIVATE -static -static-libgcc -static-libstdc++)
    # The window inside the system's own loops (a drag of the frame, the window menu).
    add_executable(test_win32_window EXCLUDE_FROM_ALL tests/win32/test_win32_window.cpp
                                                      ${CMAKE_BINARY_DIR}/test_manifest.rc)
    target_link_libraries(test_win32_window PRIVATE zorvath_backend_win32 gtest gtest_main)
    target_link_options(test_win32_window PRIVATE -static -static-libgcc -static-libstdc++)
endif()
