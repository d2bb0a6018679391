// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The one BMP reader and writer of every build: the game's pictures read as SDL reads them,
// a written picture reads back as it was, and a damaged file is refused naming itself.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "man_fixture.h"
#include "raster/picture.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

// The picture as SDL decodes it, converted to our pixels.
std::vector<Pixel> SdlPixels(const fs::path& path, int& w, int& h) {
    SDL_Surface* raw = SDL_LoadBMP(path.string().c_str());
    if (raw == nullptr) {
        ADD_FAILURE() << SDL_GetError();
        return {};
    }
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(raw);
    w = rgb->w;
    h = rgb->h;
    std::vector<Pixel> out;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(rgb->pixels) +
                                                          y * rgb->pitch);
        for (int x = 0; x < w; ++x) out.push_back(row[x] & kColourBits);
    }
    SDL_FreeSurface(rgb);
    return out;
}

TEST(BmpReader, ReadsEveryPictureOfTheGameAsSdlDoes) {
    int seen = 0;
    // The shared pictures and each language's set in its folder.
    for (const auto& entry : fs::recursive_directory_iterator(ZORVATH_ASSET_DIR)) {
        if (entry.path().extension() != ".bmp") continue;
        SCOPED_TRACE(fs::relative(entry.path(), ZORVATH_ASSET_DIR).string());
        int w = 0, h = 0;
        const std::vector<Pixel> want = SdlPixels(entry.path(), w, h);
        const Picture got = LoadPicture(entry.path().string());
        ASSERT_EQ(got.width, w);
        ASSERT_EQ(got.height, h);
        EXPECT_TRUE(got.pixels == want);
        ++seen;
    }
    EXPECT_GE(seen, 27);
}

TEST(BmpWriter, APictureReadsBackAsItWasAtEveryRowPadding) {
    const fs::path dir = testing::FreshTempDir("bmp");
    // Widths 1..4 give every padding of a 24-bit row: 1, 2, 3 and 0 bytes.
    for (int w = 1; w <= 4; ++w) {
        Picture p;
        p.width = w;
        p.height = 3;
        for (int i = 0; i < w * 3; ++i) p.pixels.push_back(Rgb(i * 40, 255 - i * 20, i * 7));
        const fs::path path = dir / ("w" + std::to_string(w) + ".bmp");
        ASSERT_TRUE(SavePicture(p, path.string()));
        const Picture back = LoadPicture(path.string());
        EXPECT_EQ(back.width, w);
        EXPECT_EQ(back.height, 3);
        EXPECT_TRUE(back.pixels == p.pixels) << "width " << w;
        int sw = 0, sh = 0;
        EXPECT_TRUE(SdlPixels(path, sw, sh) == p.pixels) << "SDL reads width " << w << " alike";
    }
    EXPECT_FALSE(SavePicture(Picture{}, (dir / "empty.bmp").string()));
    EXPECT_FALSE(SavePicture(Picture{1, 1, 24, {}, {kWhite}}, (dir / "no/such/dir.bmp").string()));
    fs::remove_all(dir);
}

TEST(BmpReader, RefusesWhatItCannotReadNamingTheFile) {
    const fs::path dir = testing::FreshTempDir("bmp-bad");
    std::ifstream in(fs::path(ZORVATH_ASSET_DIR) / "icon.bmp", std::ios::binary);
    const std::string good{std::istreambuf_iterator<char>(in), {}};
    const struct {
        const char* name;
        std::size_t at;  // where the damage goes; npos cuts the file instead
        std::string bytes;
        const char* says;
    } cases[] = {
        {"not a bmp", 0, "XX", "is not a BMP file"},
        {"run-length encoded", 30, std::string("\x01\0\0\0", 4), "only uncompressed"},
        {"16 bits, too few bytes for them", 28, std::string("\x10\0", 2), "at 16 bits needs more"},
        {"cut short", std::string::npos, "", "cut short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bad = good;
        if (c.at == std::string::npos) {
            bad.resize(bad.size() / 2);
        } else {
            bad.replace(c.at, c.bytes.size(), c.bytes);
        }
        const fs::path path = dir / (std::string(c.name) + ".bmp");
        std::ofstream(path, std::ios::binary) << bad;
        try {
            LoadPicture(path.string());
            ADD_FAILURE() << "read";
        } catch (const AssetError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
        }
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace zv
