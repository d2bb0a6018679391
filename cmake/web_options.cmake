# SPDX-FileCopyrightText: 2026 the Zorvath developers
# SPDX-License-Identifier: GPL-2.0-or-later

# The web build: Emscripten instead of the desktop's compiler, and no SDL anywhere.
if(NOT EMSCRIPTEN)
    message(FATAL_ERROR "ZORVATH_WEB wants Emscripten: emcmake cmake -S . -B build-web -DZORVATH_WEB=ON")
endif()
# The game's faults are exceptions that end in one line of ours, in a page too.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
