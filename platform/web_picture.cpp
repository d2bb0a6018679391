// Pictures for the web build, which has no SDL: uncompressed BMP files of 1, 4, 8 or 24
// bits, the kinds the game's pictures are made in, decoded to the same pixels.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/bmp_header.h"
#include "platform/picture.h"

namespace zv {
namespace {

std::uint32_t Le(const std::vector<unsigned char>& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
    return v;
}

}  // namespace

Picture LoadPicture(const std::string& path, const std::optional<PictureFormat>& expect) {
    CheckBmpHeader(path, expect);
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> b{std::istreambuf_iterator<char>(in), {}};
    const std::size_t headerEnd = 14 + Le(b, 14, 4);
    const int bits = static_cast<int>(Le(b, 28, 2));
    if (Le(b, 30, 4) != 0 || (bits != 1 && bits != 4 && bits != 8 && bits != 24)) {
        throw AssetError("cannot load picture " + path +
                         ": only uncompressed pictures of 1, 4, 8 or 24 bits are read here");
    }
    Picture pic;
    pic.width = static_cast<std::int32_t>(Le(b, 18, 4));
    const auto rawHeight = static_cast<std::int32_t>(Le(b, 22, 4));
    pic.height = rawHeight < 0 ? -rawHeight : rawHeight;
    pic.bitsPerPixel = bits;
    if (bits <= 8) {
        std::uint32_t used = Le(b, 46, 4);
        if (used == 0 || used > (1u << bits)) used = 1u << bits;
        for (std::uint32_t i = 0; i < used; ++i) {
            const std::size_t at = headerEnd + 4 * static_cast<std::size_t>(i);
            if (at + 3 > b.size()) break;
            pic.colourTable.push_back(Rgb(b[at + 2], b[at + 1], b[at]));
        }
    }
    // The header check has made sure every row is in the file.
    const std::size_t row = (static_cast<std::size_t>(pic.width) * bits + 31) / 32 * 4;
    const std::size_t data = Le(b, 10, 4);
    pic.pixels.resize(static_cast<std::size_t>(pic.width) * pic.height);
    for (int y = 0; y < pic.height; ++y) {
        // Rows are stored from the bottom up unless the height is negative.
        const int stored = rawHeight < 0 ? y : pic.height - 1 - y;
        const std::size_t base = data + row * static_cast<std::size_t>(stored);
        for (int x = 0; x < pic.width; ++x) {
            Pixel p = kBlack;
            if (bits == 24) {
                const std::size_t at = base + 3 * static_cast<std::size_t>(x);
                p = Rgb(b[at + 2], b[at + 1], b[at]);
            } else {
                const std::size_t bit = static_cast<std::size_t>(x) * bits;
                const unsigned byte = b[base + bit / 8];
                const unsigned index = (byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                if (index < pic.colourTable.size()) p = pic.colourTable[index];
            }
            pic.pixels[static_cast<std::size_t>(y) * pic.width + x] = p;
        }
    }
    return pic;
}

}  // namespace zv
