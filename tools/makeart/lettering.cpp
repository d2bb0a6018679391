// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The sheets of words and numbers: digits, the unit m, the record label, the causes of
// death, the PRESS SPACE KEY caption, the gauge label and the pause sign; those with words
// in each language.
#include <algorithm>
#include <cstdlib>

#include "pictures.h"

namespace makeart {

namespace {

constexpr int kDigitW = 16;
constexpr int kDigitH = 26;

// Steps from the outside of a silhouette: 1 on its edge, growing inwards.
int Inset(const Coverage& c, int x, int y) {
    if (c.At(x, y) == 0) return 0;
    for (int d = 1; d < 8; ++d)
        for (int dy = -d; dy <= d; ++dy)
            for (int dx = -d; dx <= d; ++dx)
                if (std::abs(dx) + std::abs(dy) <= d && c.At(x + dx, y + dy) == 0) return d;
    return 8;
}

}  // namespace

Image MakeDigits(const Font& font, bool onBlack) {
    Image img(10 * kDigitW + 1, 2 * kDigitH, kWhite);
    if (onBlack) img.FillRect(0, 0, img.w, kDigitH, kBlack);
    const TextStyle style{28, false, 2 * 64, 0};
    // One size for all ten, the largest at which every digit fits in 14 x 24.
    int size = style.pixelSize;
    for (;; --size) {
        bool fits = true;
        for (char d = '0'; d <= '9' && fits; ++d) {
            const Coverage c =
                font.Render(std::string(1, d), TextStyle{size, false, style.embolden, 0});
            fits = c.w <= kDigitW - 2 && c.h <= kDigitH - 2;
        }
        if (fits) break;
    }
    static const Colour kShade[] = {Rgb(232, 56, 0), Rgb(255, 112, 0), Rgb(255, 176, 0),
                                    Rgb(255, 232, 40)};
    for (int d = 0; d <= 9; ++d) {
        const Coverage c = font.Render(std::string(1, static_cast<char>('0' + d)),
                                       TextStyle{size, false, style.embolden, 0})
                               .Thresholded();
        const int x0 = kDigitW * d + Centre(0, kDigitW, c.w);
        const int y0 = kDigitH - 1 - c.h;  // digits stand on row 24
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const int depth = Inset(c, x, y);
                if (depth == 0) continue;
                img.Set(x0 + x, y0 + y, kShade[std::min(depth, 4) - 1]);
                img.Set(x0 + x, kDigitH + y0 + y, kBlack);
            }
    }
    return img;
}

Image MakeUnit(const Font& font) {
    Image img(53, 22, kWhite);
    // The letter within x 3..16, y 4..17 of the mask cell; it stands on row 17.
    const Coverage m = font.RenderFit("m", TextStyle{22, false, 96, 0}, 14, 14).Thresholded();
    Stamp(img, m, Centre(3, 14, m.w), 17 - m.h + 1, kBlack);
    return img;
}

// The English set's words on the game-over screen and the gauge: the font's dots, crisp.
constexpr TextStyle kEnglishWords{16, true, 0, 0};

Image MakeRecordLabel(const Fonts& fonts, Language language) {
    Image img(68, 26, kBlack);
    const Coverage word = language == Language::kJapanese
                              ? fonts.design.RenderFit("記録：", TextStyle{20, false, 0, 0}, 64, 20)
                              : fonts.english.RenderFit("Distance:", kEnglishWords, 64, 20);
    // Right-aligned, so that the label leads into the digits that follow it.
    StampGreys16(img, word, 66 - word.w, Centre(0, 26, word.h));
    return img;
}

Image MakeCauses(const Fonts& fonts, Language language) {
    Image img(151, 66, kBlack);
    // The rows in the order of the causes: a fall, a crash, exhaustion.
    const char* japanese[] = {"死因：転落", "死因：激突", "死因：過労"};
    const char* english[] = {"Fell into a hole", "Hit a block", "Ran out of energy"};
    for (int i = 0; i < 3; ++i) {
        const Coverage c = language == Language::kJapanese
                               ? fonts.design.Render(japanese[i], TextStyle{19, false, 0, 1})
                               : fonts.english.Render(english[i], kEnglishWords);
        StampGreys16(img, c, Centre(0, 148, c.w), 22 * i + Centre(0, 22, c.h));
    }
    return img;
}

Image MakePressSpace(const Font& font) {
    Image img(137, 17, kWhite);
    const Coverage c = font.RenderFit("PRESS SPACE KEY", TextStyle{15, true, 0, 1}, 135, 15);
    Stamp(img, c, Centre(0, 137, c.w), Centre(0, 17, c.h), kBlack);
    return img;
}

Image MakeSpirit(const Fonts& fonts, Language language) {
    Image img(37, 21, kBlack);
    const Coverage c = language == Language::kJapanese
                           ? fonts.design.RenderFit("気力", TextStyle{17, false, 0, 0}, 35, 17)
                           : fonts.english.RenderFit("Energy", kEnglishWords, 35, 17);
    StampGreys16(img, c, Centre(0, 37, c.w), Centre(0, 21, c.h));
    return img;
}

// A panel laid over the dimmed frame while the game is paused: two bars and the word, in
// white on dark blue inside a light frame, so it reads over the darkest road and the sky,
// and below them how to go on, in the set's language.
Image MakePauseSign(const Fonts& fonts, Language language) {
    constexpr int kW = 216, kH = 76;
    constexpr Colour kFrame = Rgb(200, 208, 232);
    constexpr Colour kPanel = Rgb(16, 24, 72);
    Image img(kW, kH, kFrame);
    img.FillRect(2, 2, kW - 4, kH - 4, kPanel);
    img.FillRect(3, 3, kW - 6, 1, Rgb(48, 60, 120));  // a lit inner edge at the top
    // The bars and PAUSE as one group in the middle of the top half.
    constexpr int kBarW = 6, kBarH = 22, kBarTop = 8, kGap = 8;
    const Coverage word =
        fonts.design.RenderFit("PAUSE", TextStyle{24, false, 64, 1}, kW - 16, kBarH);
    const int left = Centre(0, kW, 2 * kBarW + 4 + kGap + word.w);
    img.FillRect(left, kBarTop, kBarW, kBarH, kWhite);
    img.FillRect(left + kBarW + 4, kBarTop, kBarW, kBarH, kWhite);
    Blend(img, word, left + 2 * kBarW + 4 + kGap, Centre(kBarTop, kBarH, word.h), kWhite);
    // Both keys: P ends any pause; Space also ends one that a lost focus began.
    const char* japanese[] = {"Pキーで再開", "ウィンドウを離れた後はSpaceでも"};
    const char* english[] = {"Press P to go on", "or Space, after a lost focus"};
    for (int i = 0; i < 2; ++i) {
        const int feet = 51 + 17 * i;  // the row below the letters of line i
        if (language == Language::kJapanese) {
            const Coverage c =
                fonts.design.RenderFit(japanese[i], TextStyle{13, false, 0, 0}, kW - 16, 14);
            Blend(img, c, Centre(0, kW, c.w), feet - c.baseline, kFrame);
        } else {
            const Coverage c = fonts.english.Render(english[i], TextStyle{12, true, 0, 0});
            Stamp(img, c, Centre(0, kW, c.w), feet - c.baseline, kFrame);
        }
    }
    return img;
}

}  // namespace makeart
