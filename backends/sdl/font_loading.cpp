// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "backends/sdl/font_loading.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <set>

#include "backends/sdl/font_subset.h"
#include "backends/sdl/tune_presets.h"

namespace zv {
namespace {

// FluidSynth hands its loader only a name: a font in memory is named by its address.
constexpr const char kMemoryName[] = "zorvath font in memory at ";

struct MemoryFile {
    const std::vector<char>* bytes;
    long long at = 0;
};

void* OpenMemory(const char* name) {
    const std::size_t prefix = sizeof kMemoryName - 1;
    if (std::strncmp(name, kMemoryName, prefix) != 0) return nullptr;
    std::uintptr_t address = 0;
    const char* end = name + std::strlen(name);
    const auto [rest, error] = std::from_chars(name + prefix, end, address, 16);
    if (error != std::errc() || rest != end || address == 0) return nullptr;
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the address we wrote into the name
    return new MemoryFile{reinterpret_cast<const std::vector<char>*>(address)};
}

int ReadMemory(void* into, fluid_long_long_t count, void* handle) {
    auto& f = *static_cast<MemoryFile*>(handle);
    const auto size = static_cast<long long>(f.bytes->size());
    if (count < 0 || f.at > size || count > size - f.at) return FLUID_FAILED;
    std::memcpy(into, f.bytes->data() + f.at, static_cast<std::size_t>(count));
    f.at += count;
    return FLUID_OK;
}

int SeekMemory(void* handle, fluid_long_long_t offset, int origin) {
    auto& f = *static_cast<MemoryFile*>(handle);
    const auto size = static_cast<long long>(f.bytes->size());
    const long long base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? f.at : size;
    if (offset < -base || offset > size - base) return FLUID_FAILED;
    f.at = base + offset;
    return FLUID_OK;
}

fluid_long_long_t TellMemory(void* handle) {
    return static_cast<MemoryFile*>(handle)->at;
}

int CloseMemory(void* handle) {
    delete static_cast<MemoryFile*>(handle);
    return FLUID_OK;
}

// The part of the font that the tune can sound; none when the whole font must serve.
std::optional<std::vector<char>> Part(const std::string& font, const std::vector<char>& midi) {
    const std::optional<std::set<PresetAsked>> asked = PresetsOfTune(midi);
    if (!asked) return std::nullopt;
    std::ifstream in(font, std::ios::binary);
    if (!in.seekg(0, std::ios::end)) return std::nullopt;
    const std::streamoff size = in.tellg();
    if (size < 0) return std::nullopt;
    const FontReader read = [&in](std::uint64_t at, std::size_t n, char* into) {
        in.clear();
        return static_cast<bool>(in.seekg(static_cast<std::streamoff>(at)) &&
                                 in.read(into, static_cast<std::streamsize>(n)));
    };
    return SubsetFont(read, static_cast<std::uint64_t>(size), *asked);
}

}  // namespace

int LoadFontBytes(const FluidCalls& fluid, fluid_settings_t* settings, fluid_synth_t* synth,
                  const std::vector<char>& bytes) {
    fluid_sfloader_t* loader = fluid.new_fluid_defsfloader(settings);
    if (loader == nullptr) return FLUID_FAILED;
    // The synth owns the loader from here, and tries it before its own.
    fluid.fluid_synth_add_sfloader(synth, loader);
    if (fluid.fluid_sfloader_set_callbacks(loader, OpenMemory, ReadMemory, SeekMemory, TellMemory,
                                           CloseMemory) != FLUID_OK) {
        return FLUID_FAILED;
    }
    char name[sizeof kMemoryName + 2 * sizeof(std::uintptr_t)];
    std::snprintf(name, sizeof name, "%s%jx", kMemoryName,
                  static_cast<std::uintmax_t>(reinterpret_cast<std::uintptr_t>(&bytes)));
    return fluid.fluid_synth_sfload(synth, name, 1);
}

int LoadFont(const FluidCalls& fluid, fluid_settings_t* settings, fluid_synth_t* synth,
             const std::string& font, const std::vector<char>* midi) {
    if (midi != nullptr) {
        const std::optional<std::vector<char>> part = Part(font, *midi);
        if (part) {
            const int id = LoadFontBytes(fluid, settings, synth, *part);
            if (id != FLUID_FAILED) return id;
        }
    }
    return fluid.fluid_synth_sfload(synth, font.c_str(), 1);
}

}  // namespace zv
