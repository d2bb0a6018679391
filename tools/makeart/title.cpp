// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The title artwork: the name, the tagline and the legend of the keys, in each language.
#include "pictures.h"

namespace makeart {

namespace {

// A silhouette shrunk by r pixels (square neighbourhood).
Coverage Eroded(const Coverage& in, int r) {
    Coverage out = in;
    for (int y = 0; y < in.h; ++y)
        for (int x = 0; x < in.w; ++x) {
            bool all = true;
            for (int dy = -r; dy <= r && all; ++dy)
                for (int dx = -r; dx <= r && all; ++dx) all = in.At(x + dx, y + dy) != 0;
            out.a[static_cast<size_t>(y) * in.w + x] = all ? 255 : 0;
        }
    return out;
}

// A one-pixel frame with cut corners.
void Frame(Image& img, int x, int y, int w, int h) {
    img.FillRect(x + 2, y, w - 4, 1, kBlack);
    img.FillRect(x + 2, y + h - 1, w - 4, 1, kBlack);
    img.FillRect(x, y + 2, 1, h - 4, kBlack);
    img.FillRect(x + w - 1, y + 2, 1, h - 4, kBlack);
    img.Set(x + 1, y + 1, kBlack);
    img.Set(x + w - 2, y + 1, kBlack);
    img.Set(x + 1, y + h - 2, kBlack);
    img.Set(x + w - 2, y + h - 2, kBlack);
}

// A bold arrow 15 wide centred on (cx, cy), pointing left (dir -1) or right (dir 1).
void Arrow(Image& img, int cx, int cy, int dir) {
    img.FillRect(cx - 6, cy - 1, 13, 3, kBlack);
    for (int k = 0; k < 6; ++k) {
        const int x = cx + dir * (7 - k);
        img.FillRect(x, cy - k, 1, 2 * k + 1, kBlack);
    }
}

// The legend: a frame on the left, three rows of key caps, and what the keys do beside them.
constexpr int kBoxX = 28, kBoxY = 158, kBoxW = 190, kRowH = 20, kRows = 3;
constexpr int kCapH = 17;
constexpr int kTextX = kBoxX + 88;

int RowTop(int row) {
    return kBoxY + 6 + kRowH * row;
}

void ArrowCap(Image& img, int x, int y, int dir) {
    Frame(img, x, y, 26, kCapH);
    Arrow(img, x + 13, y + 8, dir);
}

// A key cap with the key's name in the design's small capitals.
void NamedCap(Image& img, const Font& design, const char* name, int x, int y, int w) {
    Frame(img, x, y, w, kCapH);
    const Coverage key = design.Render(name, TextStyle{11, true, 0, 1});
    Stamp(img, key, Centre(x, w, key.w), Centre(y, kCapH, key.h), kBlack);
}

// The design's legend: ← 左へ移動, → 右へ移動, SPACE ジャンプ.
void JapaneseLegend(Image& img, const Font& design) {
    const char* what[] = {"左へ移動", "右へ移動", "ジャンプ"};
    for (int i = 0; i < kRows; ++i) {
        const int y = RowTop(i);
        if (i < 2)
            ArrowCap(img, kBoxX + 30, y, i == 0 ? -1 : 1);
        else
            NamedCap(img, design, "SPACE", kBoxX + 12, y, 62);
        const Coverage text = design.Render(what[i], TextStyle{14, true, 0, 0});
        Stamp(img, text, kTextX, Centre(y, kCapH, text.h), kBlack);
    }
}

// The English legend in the same three rows: both arrows on the first, so that the third
// can say how to pause.
void EnglishLegend(Image& img, const Fonts& fonts) {
    ArrowCap(img, kBoxX + 12, RowTop(0), -1);
    ArrowCap(img, kBoxX + 48, RowTop(0), 1);
    NamedCap(img, fonts.design, "SPACE", kBoxX + 12, RowTop(1), 62);
    NamedCap(img, fonts.design, "P", kBoxX + 30, RowTop(2), 26);
    const char* what[] = {"Change lane", "Jump", "Pause"};
    for (int i = 0; i < kRows; ++i) {
        const Coverage text = fonts.english.Render(what[i], TextStyle{16, true, 0, 0});
        // Letters of every row stand level in their cap's middle; descenders hang below.
        Stamp(img, text, kTextX, Centre(RowTop(i), kCapH, text.baseline), kBlack);
    }
}

}  // namespace

Image MakeTitle(const Fonts& fonts, Language language) {
    const Font& design = fonts.design;
    // Black here comes out white over the sky: the title is a white stamp.
    Image img(409, 249, kWhite);

    // The name: letters with a solid rim, solid at the top and fading into lines below.
    const Coverage name =
        design.RenderFit("Zorvath", TextStyle{88, false, 3 * 64, 2}, 330, 80).Thresholded();
    const Coverage inner = Eroded(name, 2);
    const int nx = Centre(0, 405, name.w), ny = 18;
    for (int y = 0; y < name.h; ++y)
        for (int x = 0; x < name.w; ++x) {
            if (name.At(x, y) == 0) continue;
            const bool rim = inner.At(x, y) == 0;
            const double t = static_cast<double>(y) / name.h;
            bool ink = rim || t < 0.42 || (t < 0.7 ? (y % 2 == 0) : (y % 3 == 0));
            if (ink) img.Set(nx + x, ny + y, kBlack);
        }
    const int underline = ny + name.h + 8;
    img.FillRect(nx, underline, name.w, 2, kBlack);

    const Coverage tag =
        language == Language::kJapanese
            ? design.Render("追っ手から逃げきれ！", TextStyle{16, true, 0, 1})
            : fonts.english.Render("Outrun your pursuers!", TextStyle{16, true, 0, 0});
    Stamp(img, tag, Centre(0, 405, tag.w), underline + 9, kBlack);

    Frame(img, kBoxX, kBoxY, kBoxW, kRowH * kRows + 10);
    if (language == Language::kJapanese)
        JapaneseLegend(img, design);
    else
        EnglishLegend(img, fonts);

    const Coverage print = design.Render("(c) 2026 Zorvath team", TextStyle{11, true, 0, 0});
    Stamp(img, print, Centre(0, 405, print.w), 235, kBlack);
    // The game stamps PRESS SPACE KEY into x 265..401, y 209..225: keep it blank.
    img.FillRect(265, 209, 137, 17, kWhite);
    return img;
}

}  // namespace makeart
