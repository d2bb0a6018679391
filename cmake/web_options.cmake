# The web build: Emscripten instead of the desktop's compiler, and no SDL anywhere.
if(NOT EMSCRIPTEN)
    message(FATAL_ERROR "ZORVATH_WEB wants Emscripten: emcmake cmake -S . -B build-web -DZORVATH_WEB=ON")
endif()
# What the web build leaves out: the SDL backend and audio, and the readers and paths that
# stand on SDL (web_picture.cpp, web_wav.cpp and the page take their places).
set(ZORVATH_SDL_ONLY ".*/platform/(sdl_[^/]*|paths|pad_mappings|picture|wav|key_names|screenshot|rendered_tunes|tune_render)\\.cpp$")
# The game's faults are exceptions that end in one line of ours, in a page too.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
