// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "image.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <stdexcept>

#ifdef MAKEART_HAVE_ZLIB
#include <zlib.h>
#endif

namespace makeart {

Colour Mix(Colour a, Colour b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    auto ch = [t](int x, int y) { return static_cast<int>(std::floor(x + (y - x) * t + 0.5)); };
    return Rgb(ch(R(a), R(b)), ch(G(a), G(b)), ch(B(a), B(b)));
}

void Image::FillRect(int x, int y, int width, int height, Colour c) {
    for (int j = y; j < y + height; ++j)
        for (int i = x; i < x + width; ++i) Set(i, j, c);
}

void Image::Paste(const Image& src, int x, int y) {
    for (int j = 0; j < src.h; ++j)
        for (int i = 0; i < src.w; ++i) Set(x + i, y + j, src.At(i, j));
}

Image Image::Crop(int x, int y, int width, int height, Colour outside) const {
    Image out(width, height, outside);
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i)
            if (Inside(x + i, y + j)) out.Set(i, j, At(x + i, y + j));
    return out;
}

Image Image::Scaled(int factor) const {
    Image out(w * factor, h * factor, kBlack);
    for (int j = 0; j < out.h; ++j)
        for (int i = 0; i < out.w; ++i) out.Set(i, j, At(i / factor, j / factor));
    return out;
}

const std::vector<Colour>& StandardPalette16() {
    static const std::vector<Colour> table = {
        Rgb(0, 0, 0),       Rgb(128, 0, 0),   Rgb(0, 128, 0),   Rgb(128, 128, 0),
        Rgb(0, 0, 128),     Rgb(128, 0, 128), Rgb(0, 128, 128), Rgb(192, 192, 192),
        Rgb(128, 128, 128), Rgb(255, 0, 0),   Rgb(0, 255, 0),   Rgb(255, 255, 0),
        Rgb(0, 0, 255),     Rgb(255, 0, 255), Rgb(0, 255, 255), Rgb(255, 255, 255)};
    return table;
}

namespace {

void Put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

}  // namespace

std::vector<std::uint8_t> EncodeBmp(const Image& image, Depth depth) {
    const int bits = static_cast<int>(depth);
    std::vector<Colour> table;
    if (depth == Depth::k8) {
        // The picture's own colours in ascending order, then black: a stable table.
        std::vector<Colour> used(image.px.begin(), image.px.end());
        std::sort(used.begin(), used.end());
        used.erase(std::unique(used.begin(), used.end()), used.end());
        if (used.size() > 256)
            throw std::runtime_error("more than 256 colours in an 8-bit picture");
        table = used;
        table.resize(256, kBlack);
    } else if (depth == Depth::k4) {
        table = StandardPalette16();
    } else {
        table = {kBlack, kWhite};
    }
    std::map<Colour, unsigned> index;
    for (size_t i = table.size(); i-- > 0;) index[table[i]] = static_cast<unsigned>(i);

    const int rowBytes = ((image.w * bits + 31) / 32) * 4;
    const std::uint32_t imageSize = static_cast<std::uint32_t>(rowBytes * image.h);
    const std::uint32_t offset = 14 + 40 + 4 * static_cast<std::uint32_t>(table.size());
    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    Put32(out, offset + imageSize);
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(image.w));
    Put32(out, static_cast<std::uint32_t>(image.h));
    Put16(out, 1);
    Put16(out, static_cast<unsigned>(bits));
    Put32(out, 0);  // no compression
    Put32(out, imageSize);
    Put32(out, 2835);  // 72 dots per inch
    Put32(out, 2835);
    Put32(out, static_cast<std::uint32_t>(table.size()));
    Put32(out, 0);
    for (Colour c : table) {
        out.push_back(static_cast<std::uint8_t>(B(c)));
        out.push_back(static_cast<std::uint8_t>(G(c)));
        out.push_back(static_cast<std::uint8_t>(R(c)));
        out.push_back(0);
    }
    for (int y = image.h - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(static_cast<size_t>(rowBytes), 0);
        for (int x = 0; x < image.w; ++x) {
            auto it = index.find(image.At(x, y));
            if (it == index.end()) throw std::runtime_error("a colour that the table cannot hold");
            const unsigned v = it->second;
            const int bit = x * bits;
            row[static_cast<size_t>(bit / 8)] |=
                static_cast<std::uint8_t>(v << (8 - bits - bit % 8));
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

namespace {

std::uint32_t Crc32(const std::uint8_t* data, size_t n, std::uint32_t crc = 0) {
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutBE32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>((v >> s) & 0xFF));
}

void Chunk(std::vector<std::uint8_t>& out, const char* type,
           const std::vector<std::uint8_t>& data) {
    PutBE32(out, static_cast<std::uint32_t>(data.size()));
    std::vector<std::uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    PutBE32(out, Crc32(body.data(), body.size()));
}

}  // namespace

// A PNG, compressed by zlib where the build has it, else in stored deflate blocks.
std::vector<std::uint8_t> EncodePng(const Image& image) {
    std::vector<std::uint8_t> raw;
    raw.reserve(static_cast<size_t>(image.h) * (image.w * 3 + 1));
    for (int y = 0; y < image.h; ++y) {
        raw.push_back(0);
        for (int x = 0; x < image.w; ++x) {
            const Colour c = image.At(x, y);
            raw.push_back(static_cast<std::uint8_t>(R(c)));
            raw.push_back(static_cast<std::uint8_t>(G(c)));
            raw.push_back(static_cast<std::uint8_t>(B(c)));
        }
    }
#ifdef MAKEART_HAVE_ZLIB
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> z(size);
    if (compress2(z.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
        throw std::runtime_error("zlib cannot compress the picture");
    z.resize(size);
#else
    std::vector<std::uint8_t> z = {0x78, 0x01};
    size_t pos = 0;
    do {
        const size_t n = std::min<size_t>(65535, raw.size() - pos);
        z.push_back(pos + n == raw.size() ? 1 : 0);
        z.push_back(static_cast<std::uint8_t>(n & 0xFF));
        z.push_back(static_cast<std::uint8_t>(n >> 8));
        z.push_back(static_cast<std::uint8_t>(~n & 0xFF));
        z.push_back(static_cast<std::uint8_t>((~n >> 8) & 0xFF));
        z.insert(z.end(), raw.begin() + static_cast<long>(pos),
                 raw.begin() + static_cast<long>(pos + n));
        pos += n;
    } while (pos < raw.size());
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    PutBE32(z, (b << 16) | a);
#endif

    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> ihdr;
    PutBE32(ihdr, static_cast<std::uint32_t>(image.w));
    PutBE32(ihdr, static_cast<std::uint32_t>(image.h));
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
    Chunk(out, "IHDR", ihdr);
    Chunk(out, "IDAT", z);
    Chunk(out, "IEND", {});
    return out;
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) throw std::runtime_error("cannot write " + path);
    f.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
    if (!f) throw std::runtime_error("cannot write " + path);
}

}  // namespace makeart
