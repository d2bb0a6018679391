#include "platform/picture.h"

#include <SDL.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/sdl_picture.h"

namespace zv {

namespace {

constexpr int kLargestSide = 4096;

std::uint32_t Le(const unsigned char* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// Reads the file's header and throws when it is not a picture the game can take.
void CheckHeader(const std::string& path, const std::optional<PictureFormat>& expect) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw AssetError("cannot open picture " + path + ": " + std::strerror(errno));
    unsigned char h[54] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    if (in.gcount() < static_cast<std::streamsize>(sizeof h) || h[0] != 'B' || h[1] != 'M' ||
        Le(h + 14, 4) < 40) {
        throw AssetError("picture " + path + " is not a BMP file");
    }
    const auto width = static_cast<std::int32_t>(Le(h + 18, 4));
    const auto rawHeight = static_cast<std::int32_t>(Le(h + 22, 4));
    const std::int64_t height = rawHeight < 0 ? -std::int64_t{rawHeight} : rawHeight;
    const int bits = static_cast<int>(Le(h + 28, 2));
    const std::string says = std::to_string(width) + " x " + std::to_string(height) + " at " +
                             std::to_string(bits) + " bits";
    if (width < 1 || height < 1 || width > kLargestSide || height > kLargestSide) {
        throw AssetError("picture " + path + " claims " + says + ", no picture of the game's size");
    }
    if (expect &&
        (width != expect->width || height != expect->height || bits != expect->bitsPerPixel)) {
        throw AssetError("picture " + path + " is " + says + "; the game wants " +
                         std::to_string(expect->width) + " x " + std::to_string(expect->height) +
                         " at " + std::to_string(expect->bitsPerPixel) + " bits");
    }
    // Uncompressed rows must all be in the file.
    if (Le(h + 30, 4) == 0 && bits > 0 && bits <= 32) {
        const std::uint64_t row = (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4;
        std::error_code ec;
        const std::uintmax_t size = std::filesystem::file_size(path, ec);
        if (!ec && size < Le(h + 10, 4) + row * static_cast<std::uint64_t>(height)) {
            throw AssetError("picture " + path + " is cut short: " + says + " needs more bytes");
        }
    }
}

}  // namespace

Picture LoadPicture(const std::string& path, const std::optional<PictureFormat>& expect) {
    CheckHeader(path, expect);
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
