// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "game/picture_set.h"

#include <map>
#include <set>

#include "base/utf8_path.h"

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

}  // namespace

PictureSet LoadPictureSet(const std::string& assetDir, Language language) {
    const std::string worded = TextOf(PathOf(assetDir) / WordsOf(language).code);
    const auto load = [&](const char* file) {
        const std::string& dir = kWorded.count(file) != 0 ? worded : assetDir;
        return LoadPicture(TextOf(PathOf(dir) / PathOf(file)), kPictures.at(file));
    };
    // In the order the window used to read them, so that the first fault named is the same.
    PictureSet s;
    s.sky = load("sky.bmp");
    s.road = load("road.bmp");
    s.gameOver = load("gameover.bmp");
    s.C1 = load("C1.bmp");
    s.B1[0] = load("B1_0.bmp");
    s.B1[1] = load("B1_1.bmp");
    s.Kage = load("Kage.bmp");
    s.ANA = load("ANA.bmp");
    s.Heal = load("Heal.bmp");
    s.ITEM = load("ITEM.bmp");
    s.SC = load("SC.bmp");
    s.SC2 = load("SC2.bmp");
    s.MET = load("MET.bmp");
    s.KRK = load("KRK.bmp");
    s.SERI = load("SERI.bmp");
    s.Lasts = load("Lasts.bmp");
    s.TITL = load("TITL.bmp");
    s.Image1 = load("Image1.bmp");
    s.icon = load("icon.bmp");
    s.pause = load("pause.bmp");
    return s;
}

}  // namespace zv
