// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "backends/sdl/fluid_calls.h"

#include <dlfcn.h>

#include <cstdlib>
#include <mutex>
#include <string>

#include "backends/sdl/quiet_logs.h"
#include "base/say.h"

namespace zv {
namespace {

std::string LibraryName() {
    const char* chosen = std::getenv("ZORVATH_FLUIDSYNTH");
    return chosen != nullptr && *chosen != '\0' ? chosen : kFluidLibrary;
}

// Null, and the handle left open, when a call is missing: a half loaded library is no use.
const FluidCalls* Load(const std::string& name) {
    void* lib = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) {
        Say("zorvath: no music: the synthesizer library " + name + " cannot be loaded");
        return nullptr;
    }
    static FluidCalls calls;
    bool whole = true;
#define ZV_FLUID_FIND(call)                                                 \
    calls.call = reinterpret_cast<decltype(calls.call)>(dlsym(lib, #call)); \
    whole = whole && calls.call != nullptr;
    ZV_FLUID_CALLS(ZV_FLUID_FIND)
#undef ZV_FLUID_FIND
    if (!whole) {
        Say("zorvath: no music: the synthesizer library " + name + " lacks calls the game needs");
        return nullptr;
    }
    calls.omp_set_num_threads = reinterpret_cast<void (*)(int)>(dlsym(lib, "omp_set_num_threads"));
    // The game says in one line of its own why music is missing; the library and the
    // soundfont reader under it would write their own.
    for (int level : {FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) {
        calls.fluid_set_log_function(level, nullptr, nullptr);
    }
    QuietGlib(lib);
    return &calls;
}

}  // namespace

const FluidCalls* Fluid() {
    static std::once_flag once;
    static const FluidCalls* loaded = nullptr;
    std::call_once(once, [] { loaded = Load(LibraryName()); });
    return loaded;
}

void OneLoaderThread(const FluidCalls& fluid) {
    if (fluid.omp_set_num_threads != nullptr) fluid.omp_set_num_threads(1);
}

}  // namespace zv
