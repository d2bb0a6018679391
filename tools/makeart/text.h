// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Words rendered through FreeType into coverage maps, 0 (no ink) to 255 (full ink).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace makeart {

struct Coverage {
    int w = 0;
    int h = 0;
    int baseline = 0;  // the first row below the letters' feet (descenders reach past it)
    std::vector<std::uint8_t> a;

    std::uint8_t At(int x, int y) const {
        return (x < 0 || y < 0 || x >= w || y >= h) ? 0 : a[static_cast<size_t>(y) * w + x];
    }
    // The same map cut down to the bounding box of its ink.
    Coverage Trimmed() const;
    // A map whose ink is only 0 or 255.
    Coverage Thresholded(int level = 128) const;
    // Every pixel made fx wide and fy tall: a pixel font's dots drawn large.
    Coverage Enlarged(int fx, int fy) const;
};

struct TextStyle {
    int pixelSize = 16;
    bool mono = false;  // hinted 1-bit rendering: crisp at small sizes
    int embolden = 0;   // extra stroke in 1/64 pixel
    int tracking = 0;   // extra pixels between characters
};

class Font {
   public:
    explicit Font(const std::string& path);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // One line of UTF-8 text; the result is trimmed to its ink.
    Coverage Render(const std::string& utf8, const TextStyle& style) const;
    // The largest size (at most style.pixelSize) whose ink fits in maxW x maxH.
    Coverage RenderFit(const std::string& utf8, TextStyle style, int maxW, int maxH) const;

   private:
    struct Impl;
    Impl* impl_;
};

}  // namespace makeart
