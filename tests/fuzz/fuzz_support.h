// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// What the fuzz targets share: a scratch folder of their own, files written from the input,
// and the one kind of exception a reader may throw.
#pragma once
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace zv::fuzz {

// A folder made once per run and removed at exit, so inputs never reach the player's files.
// TMPDIR picks where: scripts/fuzz.sh points it at memory when it can.
inline const std::filesystem::path& ScratchDir() {
    static const std::filesystem::path dir = [] {
        std::string t = (std::filesystem::temp_directory_path() / "zv_fuzz_XXXXXX").string();
        if (::mkdtemp(t.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        return std::filesystem::path(t);
    }();
    static const struct Remover {
        ~Remover() {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    } remover;
    return dir;
}

inline void WriteFile(const std::filesystem::path& path, const std::uint8_t* data,
                      std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr || (size > 0 && std::fwrite(data, 1, size, f) != size) ||
        std::fclose(f) != 0) {
        std::perror(path.c_str());
        std::abort();
    }
}

// A refusal must say why; anything else escaping a reader is a finding.
inline void Refused(const std::runtime_error& e) {
    if (e.what()[0] == '\0') {
        std::fprintf(stderr, "a refusal with no words\n");
        std::abort();
    }
}

}  // namespace zv::fuzz
