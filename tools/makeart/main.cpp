// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// makeart: writes every picture of assets/ from the text sources in art/, or a contact
// sheet of all of them.
//
//   makeart --out DIR [--art DIR] [--font FILE] [--english-font FILE]
//           the shared pictures into DIR, each language's worded ones into DIR/ja, DIR/en
//   makeart --contact-sheet FILE.png [--art DIR] [--font FILE] [--english-font FILE]
//   makeart --icons DIR [--art DIR]     the desktop icons, DIR/zorvath-SIZE.png
//   makeart --web-icons DIR [--art DIR] the web page's icons, DIR/zorvath-*.png
#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "pictures.h"

#ifndef MAKEART_ART_DIR
#define MAKEART_ART_DIR "art"
#endif

namespace makeart {

const char* Folder(Language language) {
    return language == Language::kJapanese ? "ja" : "en";
}

std::vector<Asset> MakeAllPictures(const Fonts& fonts, const std::string& artDir) {
    const Font& design = fonts.design;
    std::vector<Asset> all;
    all.push_back({"", "sky", Depth::k8, MakeSky()});
    all.push_back({"", "road", Depth::k8, MakeRoad()});
    all.push_back({"", "C1", Depth::k8, MakeRunner(artDir)});
    all.push_back({"", "B1_0", Depth::k8, MakePursuer(artDir, false)});
    all.push_back({"", "B1_1", Depth::k8, MakePursuer(artDir, true)});
    all.push_back({"", "Kage", Depth::k8, MakeShadow()});
    all.push_back({"", "ANA", Depth::k8, MakeHole()});
    all.push_back({"", "Heal", Depth::k8, MakeHeal()});
    all.push_back({"", "SC", Depth::k8, MakeDigits(design, false)});
    all.push_back({"", "SC2", Depth::k8, MakeDigits(design, true)});
    all.push_back({"", "MET", Depth::k4, MakeUnit(design)});
    all.push_back({"", "Lasts", Depth::k4, MakePressSpace(design)});
    all.push_back({"", "icon", Depth::k4, MakeIcon(artDir)});
    for (const Language l : {Language::kJapanese, Language::kEnglish}) {
        const std::string set = Folder(l);
        all.push_back({set, "gameover", Depth::k8, MakeGameOver(fonts, l)});
        all.push_back({set, "TITL", Depth::k1, MakeTitle(fonts, l)});
        all.push_back({set, "ITEM", Depth::k8, MakeBlock(fonts, l)});
        all.push_back({set, "KRK", Depth::k4, MakeRecordLabel(fonts, l)});
        all.push_back({set, "SERI", Depth::k4, MakeCauses(fonts, l)});
        all.push_back({set, "Image1", Depth::k4, MakeSpirit(fonts, l)});
        all.push_back({set, "pause", Depth::k8, MakePauseSign(fonts, l)});
    }
    return all;
}

Image ContactSheet(const Font& font, const std::vector<Asset>& all);

}  // namespace makeart

int main(int argc, char** argv) {
    using namespace makeart;
    std::string out, sheet, icons, webIcons,
        art = MAKEART_ART_DIR,
        fontPath = "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf",
        englishPath = "/usr/share/fonts/truetype/dotgothic16/DotGothic16-Regular.ttf";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i], value = argv[i + 1];
        if (key == "--out")
            out = value;
        else if (key == "--contact-sheet")
            sheet = value;
        else if (key == "--icons")
            icons = value;
        else if (key == "--web-icons")
            webIcons = value;
        else if (key == "--art")
            art = value;
        else if (key == "--font")
            fontPath = value;
        else if (key == "--english-font")
            englishPath = value;
        else {
            std::fprintf(stderr, "makeart: unknown option %s\n", key.c_str());
            return 2;
        }
    }
    if (out.empty() + sheet.empty() + icons.empty() + webIcons.empty() != 3) {
        std::fprintf(stderr,
                     "usage: makeart --out DIR | --contact-sheet FILE.png | --icons DIR | "
                     "--web-icons DIR [--art DIR] [--font FILE] [--english-font FILE]\n");
        return 2;
    }
    try {
        if (!icons.empty() || !webIcons.empty()) {
#ifndef MAKEART_HAVE_ZLIB
            // Without zlib the PNG files are valid but not the committed bytes.
            std::fprintf(stderr, "makeart: --icons needs zlib (Debian package zlib1g-dev)\n");
            return 1;
#endif
            if (!webIcons.empty()) {
                for (const auto& icon : MakeWebIcons(art))
                    WriteFile(webIcons + "/" + icon.name + ".png", EncodePng(icon.image));
                return 0;
            }
            for (const auto& icon : MakeDesktopIcons(art))
                WriteFile(icons + "/zorvath-" + std::to_string(icon.size) + ".png",
                          EncodePng(icon.image));
            return 0;
        }
        const Font design(fontPath), english(englishPath);
        const auto all = MakeAllPictures(Fonts{design, english}, art);
        if (!out.empty()) {
            for (const auto& a : all) {
                const std::filesystem::path dir = std::filesystem::path(out) / a.folder;
                std::error_code ec;
                std::filesystem::create_directories(dir, ec);
                if (ec) throw std::runtime_error("cannot make the folder " + dir.string());
                WriteFile((dir / (a.name + ".bmp")).string(), EncodeBmp(a.image, a.depth));
            }
        } else {
            WriteFile(sheet, EncodePng(ContactSheet(design, all)));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "makeart: %s\n", e.what());
        return 1;
    }
    return 0;
}
