// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Every picture of the game, made from the text sources in art/ and drawn by code.
#pragma once
#include <string>
#include <vector>

#include "image.h"
#include "text.h"

namespace makeart {

// The pictures that hold words come in one set per language, each in its own folder.
enum class Language { kJapanese, kEnglish };
const char* Folder(Language language);  // "ja" or "en"

// The design's font draws the Japanese set and the Latin words the design has in both sets
// (the name, PRESS SPACE KEY, the key caps, PAUSE); the English font draws the English set's
// own words.
struct Fonts {
    const Font& design;
    const Font& english;
};

struct Asset {
    std::string folder;  // "" for a picture both sets share, else the set's folder
    std::string name;    // file name, without ".bmp"
    Depth depth;
    Image image;
};

// All pictures in a fixed order: the shared ones, then the Japanese set, then the English.
std::vector<Asset> MakeAllPictures(const Fonts& fonts, const std::string& artDir);

struct Icon {
    int size;  // width and height in pixels
    Image image;
};

// The desktop icons, from the window icon's grid, smallest first (icons.cpp).
std::vector<Icon> MakeDesktopIcons(const std::string& artDir);

struct WebIcon {
    std::string name;  // the file's name, without ".png"
    Image image;
};

// The web page's icons (icons.cpp): 192 and 512 px, and a 512 px one for masks.
std::vector<WebIcon> MakeWebIcons(const std::string& artDir);

// --- shared drawing helpers (draw.cpp) ---
int FloorDiv(int a, int b);
int Mod(int a, int b);
// A small, stable hash for texture decisions.
unsigned Hash(int a, int b, int c = 0);
// Coverage 0..255 as one of 16 steps from 0 to 1, so that blends keep few colours.
double Level(int coverage);
// Ink of a coverage map laid over an image at (x, y): colour mixed in by coverage.
void Blend(Image& img, const Coverage& cov, int x, int y, Colour ink);
// Ink of a coverage map as exact colour where coverage reaches half.
void Stamp(Image& img, const Coverage& cov, int x, int y, Colour ink);
// White words on black in the standard 16-colour table: coverage mapped onto its greys.
void StampGreys16(Image& img, const Coverage& cov, int x, int y);
// The top-left corner that centres a w x h thing in a box.
int Centre(int boxStart, int boxSize, int size);

// --- the road's bricks, shared by the road and the road tiles (scenery.cpp) ---
// u = x + floor(y / 2) is the position across the road, constant along its slant.
Colour RoadBrick(int u, int y);

// --- scenery.cpp ---
Image MakeSky();
Image MakeRoad();
Image MakeGameOver(const Fonts& fonts, Language language);

// --- title.cpp ---
Image MakeTitle(const Fonts& fonts, Language language);

// --- sprites.cpp ---
Image MakeRunner(const std::string& artDir);
Image MakePursuer(const std::string& artDir, bool reversed);
Image MakeShadow();
Image MakeHole();
Image MakeHeal();
Image MakeBlock(const Fonts& fonts, Language language);
Image MakeIcon(const std::string& artDir);

// --- lettering.cpp ---
Image MakeDigits(const Font& font, bool onBlack);
Image MakeUnit(const Font& font);
Image MakeRecordLabel(const Fonts& fonts, Language language);
Image MakeCauses(const Fonts& fonts, Language language);
Image MakePressSpace(const Font& font);
Image MakeSpirit(const Fonts& fonts, Language language);
Image MakePauseSign(const Fonts& fonts, Language language);

}  // namespace makeart
