#include "platform/paths.h"

#include <SDL.h>

namespace zv {
namespace {

// SDL hands out these strings for the caller to free.
std::string TakeSdlString(char* s) {
    if (s == nullptr) return {};
    std::string out(s);
    SDL_free(s);
    return out;
}

}  // namespace

std::string ProgramDir() {
    std::string dir = TakeSdlString(SDL_GetBasePath());
    return dir.empty() ? "." : dir;
}

std::string PrefDir() {
    return TakeSdlString(SDL_GetPrefPath("zorvath", "zorvath"));
}

}  // namespace zv
