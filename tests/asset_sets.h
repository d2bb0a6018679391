// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Where the committed pictures lie: those both languages share in assets/, those with words
// in assets/LANG/, one set for each language.
#pragma once
#include <map>
#include <string>

#include "platform/picture_file.h"
#include "raster/picture.h"

namespace zv::testing {

inline const char* const kLanguages[] = {"ja", "en"};
inline const char* const kWordedPictures[] = {"gameover", "TITL",   "ITEM", "KRK",
                                              "SERI",     "Image1", "pause"};

// "SERI" or "SERI.bmp": whether the picture has words, and so one file for each language.
inline bool IsWorded(const std::string& name) {
    const std::string stem = name.substr(0, name.find('.'));
    for (const char* w : kWordedPictures) {
        if (stem == w) return true;
    }
    return false;
}

// The file a game in `language` loads for the picture `file` ("TITL.bmp").
inline std::string PicturePath(const std::string& file, const std::string& language) {
    const std::string assets = std::string(ZORVATH_ASSET_DIR) + "/";
    return IsWorded(file) ? assets + language + "/" + file : assets + file;
}

// A committed picture by its name in assets/: "sky", or "ja/SERI" and "en/SERI" for one with
// words. Kept for the whole test program, so references handed out stay valid.
inline const Picture& LoadAsset(const std::string& name) {
    static std::map<std::string, Picture> cache;
    auto it = cache.find(name);
    if (it == cache.end()) {
        it = cache.emplace(name, LoadPicture(std::string(ZORVATH_ASSET_DIR) + "/" + name + ".bmp"))
                 .first;
    }
    return it->second;
}

}  // namespace zv::testing
