#include "platform/picture.h"

#include <SDL.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/bmp_header.h"
#include "platform/sdl_picture.h"

namespace zv {

Picture LoadPicture(const std::string& path, const std::optional<PictureFormat>& expect) {
    CheckBmpHeader(path, expect);
    // SDL reads pictures of fewer than 8 bits a pixel a byte at a time: from memory, not
    // through a stdio call per byte.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    std::vector<char> bytes(size > 0 ? static_cast<size_t>(size) : 0);
    in.seekg(0);
    if (size <= 0 || size > INT32_MAX ||
        !in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        throw AssetError("cannot read picture " + path + ": " + std::strerror(errno));
    }
    SDL_Surface* raw =
        SDL_LoadBMP_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (raw == nullptr) {
        throw AssetError("cannot load picture " + path + ": " + SDL_GetError());
    }
    Picture pic;
    pic.width = raw->w;
    pic.height = raw->h;
    pic.bitsPerPixel = raw->format->BitsPerPixel;
    if (raw->format->palette != nullptr) {
        const SDL_Palette* pal = raw->format->palette;
        for (int i = 0; i < pal->ncolors; ++i) {
            pic.colourTable.push_back(Rgb(pal->colors[i].r, pal->colors[i].g, pal->colors[i].b));
        }
    }
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(raw);
    if (rgb == nullptr) {
        throw AssetError("cannot convert picture " + path + ": " + SDL_GetError());
    }
    pic.pixels.resize(static_cast<size_t>(pic.width) * pic.height);
    SDL_LockSurface(rgb);
    for (int y = 0; y < pic.height; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(rgb->pixels) +
                                                          static_cast<ptrdiff_t>(y) * rgb->pitch);
        for (int x = 0; x < pic.width; ++x) {
            pic.pixels[static_cast<size_t>(y) * pic.width + x] = row[x] & kColourBits;
        }
    }
    SDL_UnlockSurface(rgb);
    SDL_FreeSurface(rgb);
    return pic;
}

SDL_Surface* ToSdlSurface(const Picture& picture) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, picture.width, picture.height, 32,
                                                    SDL_PIXELFORMAT_RGB888);
    if (s == nullptr) return nullptr;
    SDL_LockSurface(s);
    for (int y = 0; y < picture.height; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) +
                                              static_cast<ptrdiff_t>(y) * s->pitch);
        for (int x = 0; x < picture.width; ++x) row[x] = picture.At(x, y);
    }
    SDL_UnlockSurface(s);
    return s;
}

bool SavePicture(const Picture& picture, const std::string& path) {
    SDL_Surface* s = ToSdlSurface(picture);
    if (s == nullptr) return false;
    SDL_Surface* out = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_BGR24, 0);
    SDL_FreeSurface(s);
    if (out == nullptr) return false;
    const bool ok = SDL_SaveBMP(out, path.c_str()) == 0;
    SDL_FreeSurface(out);
    return ok;
}

}  // namespace zv
