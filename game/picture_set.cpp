// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "game/picture_set.h"

#include <map>
#include <set>

#include "base/utf8_path.h"
#include "platform/picture_file.h"
#include "raster/pixel.h"
#include "raster/surface.h"

namespace zv {
namespace {

// Every picture of the game with the size and depth its file must have.
const std::map<std::string, PictureFormat> kPictures = {
    {"sky.bmp", {409, 257, 8}},  {"road.bmp", {419, 260, 8}}, {"gameover.bmp", {409, 257, 8}},
    {"C1.bmp", {40, 78, 8}},     {"B1_0.bmp", {40, 82, 8}},   {"B1_1.bmp", {40, 82, 8}},
    {"Kage.bmp", {17, 7, 8}},    {"ANA.bmp", {44, 60, 8}},    {"Heal.bmp", {44, 60, 8}},
    {"ITEM.bmp", {34, 76, 8}},   {"SC.bmp", {161, 52, 8}},    {"SC2.bmp", {161, 52, 8}},
    {"MET.bmp", {53, 22, 4}},    {"KRK.bmp", {68, 26, 4}},    {"SERI.bmp", {151, 66, 4}},
    {"Lasts.bmp", {137, 17, 4}}, {"TITL.bmp", {409, 249, 1}}, {"Image1.bmp", {37, 21, 4}},
    {"icon.bmp", {32, 32, 4}},   {"pause.bmp", {216, 76, 8}},
};

// The pictures with words in them: each language has its own, in its own folder.
const std::set<std::string> kWorded = {"gameover.bmp", "TITL.bmp",   "ITEM.bmp", "KRK.bmp",
                                       "SERI.bmp",     "Image1.bmp", "pause.bmp"};

// A sheet of the holder: no border, back colour white, sized to its picture.
Surface Sheet(const Picture& picture) {
    Surface s(0, 0, picture.width, picture.height, Border::None, kWhite);
    s.LayPicture(picture);
    return s;
}

}  // namespace

PictureSet LoadPictureSet(const std::string& assetDir, Language language) {
    const std::string worded = TextOf(PathOf(assetDir) / WordsOf(language).code);
    const auto load = [&](const char* file) {
        const std::string& dir = kWorded.count(file) != 0 ? worded : assetDir;
        return LoadPicture(TextOf(PathOf(dir) / PathOf(file)), kPictures.at(file));
    };
    // Always in this order, so that a start with several faulty files names the same one.
    PictureSet s;
    s.sky = load("sky.bmp");
    s.road = load("road.bmp");
    s.gameOver = load("gameover.bmp");
    s.sheets.C1 = Sheet(load("C1.bmp"));
    s.sheets.B1[0] = Sheet(load("B1_0.bmp"));
    s.sheets.B1[1] = Sheet(load("B1_1.bmp"));
    s.sheets.Kage = Sheet(load("Kage.bmp"));
    s.sheets.ANA = Sheet(load("ANA.bmp"));
    s.sheets.Heal = Sheet(load("Heal.bmp"));
    s.sheets.ITEM = Sheet(load("ITEM.bmp"));
    s.sheets.SC = Sheet(load("SC.bmp"));
    s.sheets.SC2 = Sheet(load("SC2.bmp"));
    s.sheets.MET = Sheet(load("MET.bmp"));
    s.sheets.KRK = Sheet(load("KRK.bmp"));
    s.sheets.SERI = Sheet(load("SERI.bmp"));
    s.sheets.Lasts = Sheet(load("Lasts.bmp"));
    s.sheets.TITL = Sheet(load("TITL.bmp"));
    s.Image1 = load("Image1.bmp");
    s.icon = load("icon.bmp");
    s.pause = load("pause.bmp");
    return s;
}

}  // namespace zv
