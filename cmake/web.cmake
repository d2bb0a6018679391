# SPDX-FileCopyrightText: 2026 the Zorvath developers
# SPDX-License-Identifier: GPL-2.0-or-later

# The page: the game compiled to WebAssembly with its pictures and effects packed beside it,
# the tunes rendered from their MIDI files with the desktop's soundfont and settings, our own
# HTML page with its manifest and icons, and the service worker that keeps all of them for
# offline play. Everything lands in the build folder, which is what a server serves.
find_program(ZORVATH_FLUIDSYNTH fluidsynth REQUIRED)
find_program(ZORVATH_LAME lame REQUIRED)
set(ZORVATH_SOUNDFONT_FILE "/usr/share/sounds/sf2/TimGM6mb.sf2" CACHE FILEPATH
    "The General MIDI soundfont the tunes are rendered with")
if(NOT EXISTS "${ZORVATH_SOUNDFONT_FILE}")
    message(FATAL_ERROR "no soundfont at ${ZORVATH_SOUNDFONT_FILE} (Debian: timgm6mb-soundfont)")
endif()

zorvath_layer(zorvath_backend_web DIR backends/web LINKS zorvath_platform)
# The contract's free functions come from the page's backend and the POSIX file calls.
target_link_libraries(zorvath_platform INTERFACE
    "$<LINK_ONLY:zorvath_backend_web>" "$<LINK_ONLY:zorvath_backend_posix>")
zorvath_layer(zorvath_web_shell DIR shell
    SOURCES shell/language_choice.cpp shell/timeline_input.cpp shell/web_record.cpp
    LINKS zorvath_game zorvath_harness zorvath_backend_web zorvath_backend_headless
          zorvath_backend_posix)
add_executable(zorvath_web shell/web_main.cpp)
target_link_libraries(zorvath_web PRIVATE zorvath_web_shell)
set_target_properties(zorvath_web PROPERTIES OUTPUT_NAME zorvath SUFFIX ".js")
# The game's waits nest (the frame loop inside the start poll, the death sequence inside a
# frame); Asyncify lets each of them hand the page its turn and carry on where it was.
target_link_options(zorvath_web PRIVATE
    -sASYNCIFY -sASYNCIFY_STACK_SIZE=1048576
    -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web -sEXIT_RUNTIME=0
    -sEXPORTED_FUNCTIONS=_main,_malloc,_free
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets")
set_property(TARGET zorvath_web APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/assets)

# The same synth as the desktop's: 44.1 kHz, gain 0.5, 64 voices, chorus and reverb on. The
# tunes are MP3, which every current browser decodes itself (Safari took Ogg Vorbis only
# from 18.4); VBR quality 4 is about the size the Ogg files were.
set(tunes)
foreach(tune opening VamoM)
    set(out ${CMAKE_BINARY_DIR}/${tune}.mp3)
    add_custom_command(OUTPUT ${out}
        COMMAND ${ZORVATH_FLUIDSYNTH} -ni -q -r 44100 -g 0.5 -o synth.polyphony=64
                -F ${CMAKE_BINARY_DIR}/${tune}.wav ${ZORVATH_SOUNDFONT_FILE}
                ${CMAKE_SOURCE_DIR}/assets/${tune}.mid
        COMMAND ${ZORVATH_LAME} --quiet --noreplaygain -V 4 ${CMAKE_BINARY_DIR}/${tune}.wav ${out}
        COMMAND ${CMAKE_COMMAND} -E remove ${CMAKE_BINARY_DIR}/${tune}.wav
        DEPENDS ${CMAKE_SOURCE_DIR}/assets/${tune}.mid
        COMMENT "Rendering ${tune}.mid to ${tune}.mp3")
    list(APPEND tunes ${out})
endforeach()
add_custom_target(web_tunes ALL DEPENDS ${tunes})

# Our own page files, as they are; the icons are drawn by tools/makeart (--web-icons).
set(page_files index.html offline.js manifest.webmanifest
    icons/zorvath-192.png icons/zorvath-512.png icons/zorvath-maskable-512.png)
set(page_copies)
foreach(file ${page_files})
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${file}
        COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/${file} ${CMAKE_BINARY_DIR}/${file}
        DEPENDS ${CMAKE_SOURCE_DIR}/web/${file})
    list(APPEND page_copies ${CMAKE_BINARY_DIR}/${file})
endforeach()
add_custom_target(web_page ALL DEPENDS ${page_copies})

# The service worker keeps every file above, the game's and the tunes, under a name made
# from their contents: a new build is a new cache, and the old one goes.
set(kept ${page_files} zorvath.js zorvath.wasm zorvath.data)
foreach(tune ${tunes})
    get_filename_component(name ${tune} NAME)
    list(APPEND kept ${name})
endforeach()
list(TRANSFORM kept PREPEND ${CMAKE_BINARY_DIR}/ OUTPUT_VARIABLE kept_paths)
string(JOIN "," kept_list ${kept})
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/sw.js
    COMMAND ${CMAKE_COMMAND} -DPAGE_DIR=${CMAKE_BINARY_DIR} -DFILES=${kept_list}
            -DTEMPLATE=${CMAKE_SOURCE_DIR}/web/sw.js -P ${CMAKE_SOURCE_DIR}/cmake/web_sw.cmake
    DEPENDS ${kept_paths} ${CMAKE_SOURCE_DIR}/web/sw.js ${CMAKE_SOURCE_DIR}/cmake/web_sw.cmake
    COMMENT "Writing the service worker's list of the page's files"
    VERBATIM)
add_custom_target(web_sw ALL DEPENDS ${CMAKE_BINARY_DIR}/sw.js)
add_dependencies(web_sw zorvath_web web_tunes web_page)

# Emscripten's optimizer needs acorn; Debian keeps it (node-acorn) where only its own node
# looks by itself.
if(EXISTS /usr/share/nodejs/acorn)
    set_property(TARGET zorvath_web PROPERTY RULE_LAUNCH_LINK
        "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")
endif()
