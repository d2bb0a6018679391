// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "backends/sdl/quiet_logs.h"

#include <dlfcn.h>

namespace zv {
namespace {

// libasound writes its own complaints straight to stderr when a machine has no sound card;
// the game says why it is silent in one line of its own instead.
void QuietAlsaHandler(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void QuietAlsa() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    void* lib = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (lib == nullptr) return;
    auto setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(lib, "snd_lib_error_set_handler"));
    if (setHandler != nullptr) setHandler(&QuietAlsaHandler);
    // The library stays loaded: SDL opens the same one and the handler must outlive it.
}

namespace {

// The soundfont reader under FluidSynth reports a damaged file through GLib's log, as a
// CRITICAL line of its own; the game's one line says what happened instead.
void QuietGlibHandler(const char*, int, const char*, void*) {}

}  // namespace

void QuietGlib(void* library) {
    using Handler = void (*)(const char*, int, const char*, void*);
    using SetDefault = Handler (*)(Handler, void*);
    if (auto set = reinterpret_cast<SetDefault>(dlsym(library, "g_log_set_default_handler"))) {
        set(&QuietGlibHandler, nullptr);
    }
}

}  // namespace zv
