// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The contact sheet: every picture scaled 4x with its name, and the title, the play field
// and the game-over screen of each language composed as the game composes them.
#include <algorithm>
#include <stdexcept>

#include "pictures.h"

namespace makeart {

namespace {

constexpr int kScale = 4;
constexpr int kMaxWidth = 3400;
constexpr int kGap = 24;
constexpr Colour kBackdrop = Rgb(56, 60, 72);

// The pictures one language sees: its own set's, and those both sets share.
struct Set {
    const std::vector<Asset>& all;
    std::string folder;

    const Image& operator()(const std::string& name) const {
        for (const auto& a : all)
            if (a.name == name && (a.folder == folder || a.folder.empty())) return a.image;
        throw std::runtime_error("no picture " + folder + "/" + name);
    }
};

// A white stamp: white where the mask is black.
void WhiteStamp(Image& dst, const Image& mask, int x, int y) {
    for (int j = 0; j < mask.h; ++j)
        for (int i = 0; i < mask.w; ++i)
            if (mask.At(i, j) == kBlack) dst.Set(x + i, y + j, kWhite);
}

// A transparent draw of a cell: the colour cell wherever the mask cell is black.
void Sprite(Image& dst, const Image& sheet, int cx, int cy, int mx, int my, int w, int h, int x,
            int y) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if (sheet.At(mx + i, my + j) == kBlack) dst.Set(x + i, y + j, sheet.At(cx + i, cy + j));
}

Image TitleScreen(const Set& pic) {
    Image img = pic("sky").Crop(0, 0, 405, 253, kBlack);
    WhiteStamp(img, pic("TITL"), 0, 0);
    WhiteStamp(img, pic("Lasts"), 265, 209);
    return img;
}

Image PlayField(const Set& pic) {
    // Road at offset (6, -12), a few obstacles, the runner and its shadow, pursuers below.
    const Image& road = pic("road");
    Image img(409, 257, kBlack);
    img.Paste(road.Crop(6, -12, 409, 257, kBlack), 0, 0);
    const Image &ana = pic("ANA"), &heal = pic("Heal"), &item = pic("ITEM");
    auto tile = [&](const Image& s, int lane, int k) {
        Sprite(img, s, 0, 0, 0, 30, 44, 30, 30 * lane + 135 - 3 * k, 6 * k);
    };
    tile(ana, 3, 14);
    tile(heal, 6, 10);
    tile(ana, 7, 20);
    Sprite(img, item, 0, 0, 0, 38, 34, 38, 30 * 5 + 135 - 3 * 18 + 4, 6 * 18 - 8);
    const Image& kage = pic("Kage");
    for (int j = 0; j < kage.h; ++j)
        for (int i = 0; i < kage.w; ++i)
            if (kage.At(i, j) == kBlack) img.Set(190 + i, 196 + j, kBlack);
    Sprite(img, pic("C1"), 0, 26, 20, 26, 20, 26, 188, 176);
    // Pursuers: dithered draw over the road.
    for (int p = 0; p < 11; ++p) {
        const Image& b = pic(p % 2 ? "B1_1" : "B1_0");
        const int x = 20 + 34 * p, y = 226, fy = 26 * (p % 3);
        for (int j = 0; j < 26; ++j)
            for (int i = 0; i < 20; ++i) {
                const Colour q = b.At(20 + i, fy + j), c = b.At(i, fy + j);
                if (!img.Inside(x + i, y + j)) continue;
                const Colour d = img.At(x + i, y + j);
                img.Set(x + i, y + j, c & ~(q ^ d) & 0xFFFFFF);
            }
    }
    // The readout: SC digits and the unit m.
    const Image& sc = pic("SC");
    const int digits[] = {0, 3, 5, 1};
    for (int i = 0; i < 4; ++i)
        Sprite(img, sc, 16 * digits[i], 0, 16 * digits[i], 26, 16, 26, 321 + 16 * i, 210);
    WhiteStamp(img, pic("MET").Crop(0, 0, 22, 22, kWhite), 385, 220);
    // The window: the display's rows from 22 on, then the gauge's label and a full gauge.
    Image window(409, 253, kBlack);
    window.Paste(img.Crop(0, 22, 405, 231, kBlack), 2, 0);
    window.Paste(pic("Image1"), 8, 232);
    window.FillRect(48, 240, 353, 9, kBlack);
    window.FillRect(49, 241, 351, 7, Rgb(0, 192, 0));
    window.FillRect(50, 242, 349, 5, Rgb(0, 255, 0));
    return window;
}

Image GameOverScreen(const Set& pic) {
    Image img = pic("gameover");
    img.Paste(pic("SERI").Crop(0, 22, 148, 22, kBlack), 130, 180);
    img.Paste(pic("KRK"), 129, 202);
    const int digits[] = {1, 2, 3, 4};
    for (int i = 0; i < 4; ++i)
        img.Paste(pic("SC2").Crop(16 * digits[i], 0, 16, 26, kBlack), 204 + 16 * i, 202);
    WhiteStamp(img, pic("MET").Crop(0, 0, 22, 22, kWhite), 275, 210);
    return img.Crop(0, 22, 405, 253, kBlack);
}

}  // namespace

Image ContactSheet(const Font& font, const std::vector<Asset>& all) {
    std::vector<std::pair<std::string, Image>> items;
    for (const Language l : {Language::kJapanese, Language::kEnglish}) {
        const Set set{all, Folder(l)};
        const std::string in = std::string(" (composed, ") + Folder(l) + ")";
        items.push_back({"title screen" + in, TitleScreen(set)});
        items.push_back({"play" + in, PlayField(set)});
        items.push_back({"game over" + in, GameOverScreen(set)});
    }
    for (const auto& a : all)
        items.push_back({(a.folder.empty() ? "" : a.folder + "/") + a.name + ".bmp", a.image});

    const TextStyle label{22, false, 0, 0};
    struct Placed {
        int x, y;
        const Image* img;
        Coverage text;
    };
    std::vector<Placed> placed;
    std::vector<Image> scaled;
    scaled.reserve(items.size());
    for (auto& it : items) scaled.push_back(it.second.Scaled(kScale));
    int x = kGap, y = kGap, rowH = 0, width = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const Image& s = scaled[i];
        const Coverage text = font.Render(items[i].first, label);
        const int h = s.h + 34, w = std::max(s.w, text.w);
        if (x + w + kGap > kMaxWidth && x > kGap) {
            x = kGap;
            y += rowH + kGap;
            rowH = 0;
        }
        placed.push_back({x, y, &s, text});
        x += w + kGap;
        rowH = std::max(rowH, h);
        width = std::max(width, x);
    }
    Image sheet(width, y + rowH + kGap, kBackdrop);
    for (const auto& p : placed) {
        Blend(sheet, p.text, p.x, p.y, kWhite);
        sheet.FillRect(p.x - 2, p.y + 30, p.img->w + 4, p.img->h + 4, Rgb(255, 0, 255));
        sheet.Paste(*p.img, p.x, p.y + 32);
    }
    return sheet;
}

}  // namespace makeart
