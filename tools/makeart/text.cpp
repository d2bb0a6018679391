// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "text.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <stdexcept>

namespace makeart {

Coverage Coverage::Trimmed() const {
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (At(x, y) != 0) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    Coverage out;
    if (x1 < 0) return out;
    out.w = x1 - x0 + 1;
    out.h = y1 - y0 + 1;
    out.baseline = baseline - y0;
    out.a.resize(static_cast<size_t>(out.w) * out.h);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x)
            out.a[static_cast<size_t>(y) * out.w + x] = At(x0 + x, y0 + y);
    return out;
}

Coverage Coverage::Thresholded(int level) const {
    Coverage out = *this;
    for (auto& v : out.a) v = v >= level ? 255 : 0;
    return out;
}

Coverage Coverage::Enlarged(int fx, int fy) const {
    Coverage out;
    out.w = w * fx;
    out.h = h * fy;
    out.baseline = baseline * fy;
    out.a.resize(static_cast<size_t>(out.w) * out.h);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x)
            out.a[static_cast<size_t>(y) * out.w + x] = At(x / fx, y / fy);
    return out;
}

struct Font::Impl {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
};

Font::Font(const std::string& path) : impl_(new Impl) {
    if (FT_Init_FreeType(&impl_->lib) != 0) throw std::runtime_error("FreeType does not start");
    if (FT_New_Face(impl_->lib, path.c_str(), 0, &impl_->face) != 0)
        throw std::runtime_error("cannot open the font " + path);
}

Font::~Font() {
    FT_Done_Face(impl_->face);
    FT_Done_FreeType(impl_->lib);
    delete impl_;
}

namespace {

std::vector<char32_t> DecodeUtf8(const std::string& s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t v = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k < n; ++k) v = (v << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(v);
        i += static_cast<size_t>(n);
    }
    return out;
}

}  // namespace

Coverage Font::Render(const std::string& utf8, const TextStyle& style) const {
    FT_Face face = impl_->face;
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(style.pixelSize));
    const int ascent = static_cast<int>(face->size->metrics.ascender >> 6) + 4;
    const int lineH = ascent + static_cast<int>((-face->size->metrics.descender) >> 6) + 8;
    const auto chars = DecodeUtf8(utf8);
    const int pad = 8;
    Coverage canvas;
    canvas.w =
        pad * 2 + static_cast<int>(chars.size()) * (style.pixelSize * 2 + style.tracking + 4);
    canvas.h = lineH + pad * 2;
    canvas.a.assign(static_cast<size_t>(canvas.w) * canvas.h, 0);
    int penX = pad;
    const int baseline = pad + ascent;
    canvas.baseline = baseline;
    for (char32_t ch : chars) {
        const FT_UInt glyph = FT_Get_Char_Index(face, ch);
        const FT_Int32 flags =
            FT_LOAD_NO_BITMAP | (style.mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
        if (FT_Load_Glyph(face, glyph, flags) != 0) throw std::runtime_error("cannot load a glyph");
        FT_GlyphSlot slot = face->glyph;
        if (style.embolden != 0 && slot->format == FT_GLYPH_FORMAT_OUTLINE)
            FT_Outline_Embolden(&slot->outline, style.embolden);
        if (FT_Render_Glyph(slot, style.mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0)
            throw std::runtime_error("cannot render a glyph");
        const FT_Bitmap& bm = slot->bitmap;
        for (unsigned y = 0; y < bm.rows; ++y) {
            for (unsigned x = 0; x < bm.width; ++x) {
                const unsigned char* row = bm.buffer + static_cast<long>(y) * bm.pitch;
                int v = bm.pixel_mode == FT_PIXEL_MODE_MONO
                            ? (((row[x / 8] >> (7 - x % 8)) & 1) ? 255 : 0)
                            : row[x];
                const int cx = penX + slot->bitmap_left + static_cast<int>(x);
                const int cy = baseline - slot->bitmap_top + static_cast<int>(y);
                if (cx < 0 || cy < 0 || cx >= canvas.w || cy >= canvas.h) continue;
                auto& dst = canvas.a[static_cast<size_t>(cy) * canvas.w + cx];
                dst = static_cast<std::uint8_t>(std::max<int>(dst, v));
            }
        }
        penX += static_cast<int>(slot->advance.x >> 6) + style.tracking + (style.embolden >> 6);
    }
    return canvas.Trimmed();
}

Coverage Font::RenderFit(const std::string& utf8, TextStyle style, int maxW, int maxH) const {
    for (; style.pixelSize > 4; --style.pixelSize) {
        Coverage c = Render(utf8, style);
        if (c.w <= maxW && c.h <= maxH) return c;
    }
    throw std::runtime_error("text does not fit: " + utf8);
}

}  // namespace makeart
