// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The one BMP reader and writer of every build: the game's pictures read as SDL reads them,
// a written picture reads back as it was, and a damaged file is refused naming itself.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/little_endian.h"
#include "man_fixture.h"
#include "platform/picture_file.h"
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

// The colour of entry `i` in the tables below: no two alike, none black.
Pixel Entry(int i) {
    return Rgb(i + 1, 255 - i, (i * 7) & 255);
}

// A small picture of `bits` per pixel with `colours` entries in its table, rows given top
// first as indices.
std::string IndexedBmp(int bits, int colours, const std::vector<std::vector<int>>& rows) {
    const int width = static_cast<int>(rows[0].size());
    const int height = static_cast<int>(rows.size());
    const int stride = (width * bits + 31) / 32 * 4;
    const int data = 54 + 4 * colours;
    std::string b(static_cast<std::size_t>(data + stride * height), '\0');
    auto put = [&b](int at, std::uint32_t v, int n) {
        WriteLe(reinterpret_cast<unsigned char*>(&b[static_cast<std::size_t>(at)]), v, n);
    };
    b[0] = 'B';
    b[1] = 'M';
    put(2, static_cast<std::uint32_t>(b.size()), 4);
    put(10, static_cast<std::uint32_t>(data), 4);
    put(14, 40, 4);
    put(18, static_cast<std::uint32_t>(width), 4);
    put(22, static_cast<std::uint32_t>(height), 4);
    put(26, 1, 2);
    put(28, static_cast<std::uint32_t>(bits), 2);
    put(46, static_cast<std::uint32_t>(colours), 4);
    for (int i = 0; i < colours; ++i)
        put(54 + 4 * i, Entry(i), 4);  // blue, green, red and a spare byte, as Pixel is
    for (int y = 0; y < height; ++y) {
        const int at = data + stride * (height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const int bit = x * bits;
            const int where = at + bit / 8;
            auto& byte = reinterpret_cast<unsigned char&>(b[static_cast<std::size_t>(where)]);
            byte = static_cast<unsigned char>(byte | (rows[y][x] << (8 - bits - bit % 8)));
        }
    }
    return b;
}

// Indices at every place in their byte, across the byte's end, and past a table shorter than
// the depth allows, which read black.
TEST(BmpReader, ReadsIndexedPixelsAtEveryPlaceInTheirByte) {
    const fs::path dir = testing::FreshTempDir("bmp-indexed");
    const struct {
        int bits, colours;
        std::vector<std::vector<int>> rows;
    } cases[] = {
        {1, 2, {{0, 1, 1, 0, 1, 0, 0, 1, 1}, {1, 0, 0, 1, 0, 1, 1, 0, 0}}},
        {1, 1, {{0, 1, 0}}},
        {4, 16, {{0, 15, 7, 8, 3}, {12, 1, 0, 9, 15}}},
        {4, 3, {{0, 2, 3, 15, 1}}},
        {8, 200, {{0, 199, 200, 255}, {7, 100, 3, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + " bits, " + std::to_string(c.colours) + " colours");
        const fs::path path = dir / "indexed.bmp";
        std::ofstream(path, std::ios::binary) << IndexedBmp(c.bits, c.colours, c.rows);
        const Picture got = LoadPicture(path.string());
        ASSERT_EQ(got.width, static_cast<int>(c.rows[0].size()));
        ASSERT_EQ(got.height, static_cast<int>(c.rows.size()));
        for (int y = 0; y < got.height; ++y) {
            for (int x = 0; x < got.width; ++x) {
                const int index = c.rows[y][x];
                EXPECT_EQ(got.At(x, y), index < c.colours ? Entry(index) : kBlack)
                    << x << ", " << y;
            }
        }
    }
    fs::remove_all(dir);
}

// The reader opens the file once and takes the header and the rows from that one read:
// whatever is where the picture should be, or is after its rows, it reads or names alike.
TEST(BmpReader, ReadsOnlyWhatTheFileHoldsAndNamesWhatIsNoPicture) {
    const fs::path dir = testing::FreshTempDir("bmp-where");
    const fs::path icon = fs::path(ZORVATH_ASSET_DIR) / "icon.bmp";
    const Picture want = LoadPicture(icon.string());
    std::ifstream in(icon, std::ios::binary);
    const std::string good{std::istreambuf_iterator<char>(in), {}};

    // Bytes after the last row are no part of the picture.
    std::ofstream(dir / "trailing.bmp", std::ios::binary) << good << std::string(70000, '\x7f');
    const Picture trailing = LoadPicture((dir / "trailing.bmp").string());
    EXPECT_EQ(trailing.width, want.width);
    EXPECT_EQ(trailing.height, want.height);
    EXPECT_TRUE(trailing.pixels == want.pixels);

    fs::create_directory(dir / "folder.bmp");
    // Opening a pipe for reading would wait for a writer for ever.
    ASSERT_EQ(::mkfifo((dir / "pipe.bmp").c_str(), 0600), 0);
    std::ofstream(dir / "header only.bmp", std::ios::binary) << good.substr(0, 54);
    std::ofstream(dir / "short header.bmp", std::ios::binary) << good.substr(0, 53);
    const struct {
        const char* name;
        const char* says;
    } cases[] = {
        {"missing.bmp", "cannot open picture"},
        {"folder.bmp", "it is a folder, not a regular file"},
        {"pipe.bmp", "it is a pipe, not a regular file"},
        {"short header.bmp", "is not a BMP file"},
        {"header only.bmp", "is cut short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (dir / c.name).string();
        try {
            LoadPicture(path);
            ADD_FAILURE() << "read";
        } catch (const AssetError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace zv
