// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "backends/sdl/font_loading.h"

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>

#include "backends/sdl/font_subset.h"
#include "backends/sdl/tune_presets.h"
#include "base/utf8_path.h"
#include "platform/files.h"

namespace zv {
namespace {

// FluidSynth hands its loader only a name: a font of ours is named by the address of its
// source, and a number of its own, as FluidSynth keeps the samples of a font it holds by its
// name and would hand them to another load that an address used again names alike.
constexpr const char kSourceName[] = "zorvath font at ";
std::atomic<unsigned> loads{0};

// What FluidSynth reads a font from: a part of one in memory, or a font's file opened by us.
struct FontSource {
    const std::vector<char>* bytes = nullptr;
    std::FILE* file = nullptr;
    long long size = 0;
};

// One open of a source: FluidSynth opens a font more than once, each with a place of its own.
struct OpenSource {
    const FontSource* source;
    long long at = 0;
};

void* Open(const char* name) {
    const std::size_t prefix = sizeof kSourceName - 1;
    if (std::strncmp(name, kSourceName, prefix) != 0) return nullptr;
    std::uintptr_t address = 0;
    const char* end = name + std::strlen(name);
    const auto [rest, error] = std::from_chars(name + prefix, end, address, 16);
    if (error != std::errc() || *rest != ' ' || address == 0) return nullptr;
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the address we wrote into the name
    return new OpenSource{reinterpret_cast<const FontSource*>(address)};
}

int Read(void* into, fluid_long_long_t count, void* handle) {
    auto& f = *static_cast<OpenSource*>(handle);
    const FontSource& source = *f.source;
    if (count < 0 || f.at > source.size || count > source.size - f.at) return FLUID_FAILED;
    const auto n = static_cast<std::size_t>(count);
    if (source.bytes != nullptr) {
        std::memcpy(into, source.bytes->data() + f.at, n);
    } else if (::fseeko(source.file, static_cast<off_t>(f.at), SEEK_SET) != 0 ||
               std::fread(into, 1, n, source.file) != n) {
        return FLUID_FAILED;
    }
    f.at += count;
    return FLUID_OK;
}

int Seek(void* handle, fluid_long_long_t offset, int origin) {
    auto& f = *static_cast<OpenSource*>(handle);
    const long long size = f.source->size;
    const long long base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? f.at : size;
    if (offset < -base || offset > size - base) return FLUID_FAILED;
    f.at = base + offset;
    return FLUID_OK;
}

fluid_long_long_t Tell(void* handle) {
    return static_cast<OpenSource*>(handle)->at;
}

int Close(void* handle) {
    delete static_cast<OpenSource*>(handle);
    return FLUID_OK;
}

int LoadSource(const FluidCalls& fluid, fluid_settings_t* settings, fluid_synth_t* synth,
               const FontSource& source) {
    fluid_sfloader_t* loader = fluid.new_fluid_defsfloader(settings);
    if (loader == nullptr) return FLUID_FAILED;
    // The synth owns the loader from here, and tries it before its own.
    fluid.fluid_synth_add_sfloader(synth, loader);
    if (fluid.fluid_sfloader_set_callbacks(loader, Open, Read, Seek, Tell, Close) != FLUID_OK) {
        return FLUID_FAILED;
    }
    char name[sizeof kSourceName + 2 * sizeof(std::uintptr_t) + 16];
    std::snprintf(name, sizeof name, "%s%jx %u", kSourceName,
                  static_cast<std::uintmax_t>(reinterpret_cast<std::uintptr_t>(&source)), ++loads);
    return fluid.fluid_synth_sfload(synth, name, 1);
}

// The part of the font that the tune can sound; none when the whole font must serve.
std::optional<std::vector<char>> Part(const FontSource& font, const std::vector<char>& midi) {
    const std::optional<std::set<PresetAsked>> asked = PresetsOfTune(midi);
    if (!asked) return std::nullopt;
    const FontReader read = [&font](std::uint64_t at, std::size_t n, char* into) {
        return ::fseeko(font.file, static_cast<off_t>(at), SEEK_SET) == 0 &&
               std::fread(into, 1, n, font.file) == n;
    };
    return SubsetFont(read, static_cast<std::uint64_t>(font.size), *asked);
}

}  // namespace

int LoadFontBytes(const FluidCalls& fluid, fluid_settings_t* settings, fluid_synth_t* synth,
                  const std::vector<char>& bytes) {
    const FontSource source{&bytes, nullptr, static_cast<long long>(bytes.size())};
    return LoadSource(fluid, settings, synth, source);
}

int LoadFont(const FluidCalls& fluid, fluid_settings_t* settings, fluid_synth_t* synth,
             const std::string& font, const std::vector<char>* midi, std::string* why) {
    std::string reason;
    const InFile file = OpenToRead(PathOf(font), reason);
    struct stat st {};
    if (file && ::fstat(::fileno(file.get()), &st) != 0) reason = std::strerror(errno);
    if (!file || !reason.empty()) {
        if (why != nullptr) *why = reason;
        return FLUID_FAILED;
    }
    const FontSource whole{nullptr, file.get(), static_cast<long long>(st.st_size)};
    if (midi != nullptr) {
        const std::optional<std::vector<char>> part = Part(whole, *midi);
        if (part) {
            const int id = LoadFontBytes(fluid, settings, synth, *part);
            if (id != FLUID_FAILED) return id;
        }
    }
    if (why != nullptr) why->clear();
    return LoadSource(fluid, settings, synth, whole);
}

}  // namespace zv
