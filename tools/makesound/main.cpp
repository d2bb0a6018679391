// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// makesound OUTDIR: writes the game's two tunes and two effects into OUTDIR.

#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

#include "effects.h"
#include "tunes.h"
#include "wav_file.h"

namespace {

// Makes both tunes and both effects in memory and writes them to the directory in turn, the tunes
// through writeFile and the effects through writeWav. A std::exception ends the run with a message
// and exit code 1, leaving the files already written in place.
void writeFile(const std::string& path, const makesound::Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // A stream that failed to open or write stays failed, so this single test covers those cases
    // too.
    if (!out.flush()) throw std::runtime_error(path + ": write failed");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: makesound OUTDIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    try {
        using namespace makesound;
        writeFile(dir + "/opening.mid", openingTune());
        writeFile(dir + "/VamoM.mid", vamoTune());
        writeWav(dir + "/ite.wav", toPcm16(deathCry(kEffectRate), 0.89), kEffectRate);
        writeWav(dir + "/paku.wav", toPcm16(healBite(kEffectRate), 0.8), kEffectRate);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "makesound: %s\n", e.what());
        return 1;
    }
    return 0;
}
