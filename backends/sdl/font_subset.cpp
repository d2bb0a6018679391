// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "backends/sdl/font_subset.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "base/little_endian.h"

namespace zv {
namespace {

// The font's preset data is some 200 kB; far more is no font this reads.
constexpr std::uint32_t kLargestPresetData = 16u << 20;
constexpr std::uint32_t kLargestInfo = 1u << 20;
// The sf2 format's zero points after each sample; FluidSynth reads none of them, but they are
// the sample's as the file has it.
constexpr std::uint32_t kSamplePadding = 46;
constexpr int kInstrumentGen = 41;
constexpr int kSampleGen = 53;
constexpr int kDrumBank = 128;
constexpr std::uint16_t kRomOrCompressed = 0x8000 | 0x0010;

// The preset data's chunks, in the order the format has them, and the size of a record.
enum Part { kPhdr, kPbag, kPmod, kPgen, kInst, kIbag, kImod, kIgen, kShdr, kParts };
constexpr std::array<const char*, kParts> kPartIds = {"phdr", "pbag", "pmod", "pgen", "inst",
                                                      "ibag", "imod", "igen", "shdr"};
constexpr std::array<std::uint32_t, kParts> kRecord = {38, 4, 10, 4, 22, 4, 10, 4, 46};

struct Records {
    const char* at = nullptr;
    std::uint32_t count = 0;  // with the terminal record
    const char* operator[](std::uint32_t i) const { return at + std::size_t{i} * size; }
    std::uint32_t size = 0;
};

std::uint32_t U16(const char* p) {
    return ReadLe(p, 2);
}
std::uint32_t U32(const char* p) {
    return ReadLe(p, 4);
}

void Put(std::vector<char>& out, const char* p, std::size_t n) {
    out.insert(out.end(), p, p + n);
}
void Put32(std::vector<char>& out, std::uint32_t v) {
    char b[4];
    WriteLe(b, v, 4);
    Put(out, b, 4);
}
void PutId(std::vector<char>& out, const char* id) {
    Put(out, id, 4);
}

// One level of a zone list (presets or instruments): the zones of the kept headers, their
// generators and modulators, renumbered; `pointTo` gives each kept index its new number.
struct ZoneList {
    Records headers, bags, mods, gens;
    int headerBag;  // where a header keeps its first bag
    int linkGen;    // the generator that names a record of the level below

    // The index of the level below that each of the header's generators name, or false when a
    // bag or generator lies outside its chunk.
    bool Links(std::uint32_t header, std::vector<std::uint32_t>& below) const {
        const std::uint32_t from = U16(headers[header] + headerBag);
        const std::uint32_t to = U16(headers[header + 1] + headerBag);
        if (from > to || to >= bags.count) return false;
        for (std::uint32_t b = from; b < to; ++b) {
            const std::uint32_t g0 = U16(bags[b]), g1 = U16(bags[b + 1]);
            if (g0 > g1 || g1 >= gens.count) return false;
            for (std::uint32_t g = g0; g < g1; ++g) {
                if (static_cast<int>(U16(gens[g])) == linkGen) below.push_back(U16(gens[g] + 2));
            }
        }
        return true;
    }

    // As FluidSynth wants them: each header's zones follow the last one's. Zones shared by
    // headers would be kept and written once for each.
    bool Ordered() const {
        for (std::uint32_t i = 0; i + 1 < headers.count; ++i) {
            if (U16(headers[i] + headerBag) > U16(headers[i + 1] + headerBag)) return false;
        }
        for (std::uint32_t b = 0; b + 1 < bags.count; ++b) {
            if (U16(bags[b]) > U16(bags[b + 1]) || U16(bags[b] + 2) > U16(bags[b + 1] + 2)) {
                return false;
            }
        }
        return headers.count >= 1 && bags.count >= 1 && mods.count >= 1 && gens.count >= 1 &&
               U16(headers[headers.count - 1] + headerBag) == bags.count - 1 &&
               U16(bags[bags.count - 1]) == gens.count - 1 &&
               U16(bags[bags.count - 1] + 2) == mods.count - 1;
    }

    // The four chunks again, with every header that `keep` leaves out given no zones (when
    // `all`) or left out too, and links renumbered through `newIndex`.
    void Write(const std::vector<bool>& keep, bool all, const std::vector<std::uint32_t>& newIndex,
               std::array<std::vector<char>, 4>& out) const {
        std::vector<char>& h = out[0];
        std::vector<char>& b = out[1];
        std::vector<char>& m = out[2];
        std::vector<char>& g = out[3];
        std::uint32_t nb = 0, nm = 0, ng = 0;
        auto header = [&](std::uint32_t i) {
            Put(h, headers[i], headers.size);
            WriteLe(&h[h.size() - headers.size + headerBag], nb, 2);
        };
        for (std::uint32_t i = 0; i + 1 < headers.count; ++i) {
            if (!keep[i] && !all) continue;
            header(i);
            if (!keep[i]) continue;
            for (std::uint32_t z = U16(headers[i] + headerBag); z < U16(headers[i + 1] + headerBag);
                 ++z, ++nb) {
                char bag[4];
                WriteLe(bag, ng, 2);
                WriteLe(bag + 2, nm, 2);
                Put(b, bag, 4);
                for (std::uint32_t k = U16(bags[z]); k < U16(bags[z + 1]); ++k, ++ng) {
                    Put(g, gens[k], 4);
                    if (static_cast<int>(U16(gens[k])) == linkGen) {
                        WriteLe(&g[g.size() - 2], newIndex[U16(gens[k] + 2)], 2);
                    }
                }
                for (std::uint32_t k = U16(bags[z] + 2); k < U16(bags[z + 1] + 2); ++k, ++nm) {
                    Put(m, mods[k], mods.size);
                }
            }
        }
        header(headers.count - 1);
        char bag[4];
        WriteLe(bag, ng, 2);
        WriteLe(bag + 2, nm, 2);
        Put(b, bag, 4);
        Put(m, mods[mods.count - 1], mods.size);
        Put(g, gens[gens.count - 1], 4);
    }
};

// The preset headers of each bank and program.
using PresetIndex = std::map<std::pair<std::uint32_t, std::uint32_t>, std::vector<std::uint32_t>>;

PresetIndex IndexOf(const Records& phdr) {
    PresetIndex index;
    for (std::uint32_t i = 0; i + 1 < phdr.count; ++i) {
        index[{U16(phdr[i] + 22), U16(phdr[i] + 20)}].push_back(i);
    }
    return index;
}

// Which presets FluidSynth gives a channel that asks for `a`: those of its bank and program,
// or else those of bank 0 (melodic) or of the first kit (drums), or else bank 0's first.
void Pick(const PresetIndex& index, const PresetAsked& a, std::vector<bool>& keep) {
    auto mark = [&](std::uint32_t bank, std::uint32_t program) {
        const auto found = index.find({bank, program});
        if (found == index.end()) return false;
        for (std::uint32_t i : found->second) keep[i] = true;
        return true;
    };
    const auto bank = static_cast<std::uint32_t>(a.bank);
    const auto program = static_cast<std::uint32_t>(a.program);
    if (mark(bank, program)) return;
    if (a.drums) {
        mark(kDrumBank, 0);
    } else if (!mark(0, program)) {
        mark(0, 0);
    }
}

// A chunk's header at `at`; false when it cannot be read or is not `id`.
bool ChunkAt(const FontReader& read, std::uint64_t at, const char* id, std::uint32_t& size) {
    char head[8];
    if (!read(at, sizeof head, head) || std::memcmp(head, id, 4) != 0) return false;
    size = U32(head + 4);
    return true;
}

// A LIST chunk of the form `form`; `size` counts what follows the form.
bool ListAt(const FontReader& read, std::uint64_t at, const char* form, std::uint32_t& size) {
    char f[4];
    if (!ChunkAt(read, at, "LIST", size) || size < 4 || (size & 1) != 0 || !read(at + 8, 4, f) ||
        std::memcmp(f, form, 4) != 0) {
        return false;
    }
    size -= 4;
    return true;
}

}  // namespace

std::optional<std::vector<char>> SubsetFont(const FontReader& read, std::uint64_t size,
                                            const std::set<PresetAsked>& asked) {
    char riff[12];
    if (size < 12 || size > 0xFFFFFFFFu || !read(0, 12, riff) ||
        std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "sfbk", 4) != 0 ||
        U32(riff + 4) != size - 8) {
        return std::nullopt;
    }
    // INFO, sdta and pdta, in the order FluidSynth reads them.
    std::uint32_t infoSize = 0, sdtaSize = 0, pdtaSize = 0, smplSize = 0;
    const std::uint64_t info = 12;
    if (!ListAt(read, info, "INFO", infoSize) || infoSize > kLargestInfo) return std::nullopt;
    const std::uint64_t sdta = info + 12 + infoSize;
    if (!ListAt(read, sdta, "sdta", sdtaSize)) return std::nullopt;
    const std::uint64_t smplData = sdta + 20;
    // Without an sm24 chunk: 24-bit samples are not cut here.
    if (!ChunkAt(read, sdta + 12, "smpl", smplSize) || smplSize + 8 != sdtaSize) {
        return std::nullopt;
    }
    const std::uint64_t pdta = sdta + 12 + sdtaSize;
    if (!ListAt(read, pdta, "pdta", pdtaSize) || pdtaSize > kLargestPresetData ||
        pdta + 12 + pdtaSize != size) {
        return std::nullopt;
    }
    std::vector<char> infoBytes(infoSize), presetData(pdtaSize);
    if (!read(info + 12, infoSize, infoBytes.data()) ||
        !read(pdta + 12, pdtaSize, presetData.data())) {
        return std::nullopt;
    }
    std::array<Records, kParts> parts;
    std::size_t at = 0;
    for (int p = 0; p < kParts; ++p) {
        if (pdtaSize - at < 8 || std::memcmp(&presetData[at], kPartIds[p], 4) != 0) {
            return std::nullopt;
        }
        const std::uint32_t n = U32(&presetData[at + 4]);
        if (n > pdtaSize - at - 8 || n % kRecord[p] != 0 || n == 0) return std::nullopt;
        parts[p] = {&presetData[at + 8], n / kRecord[p], kRecord[p]};
        at += 8 + n;
    }
    if (at != pdtaSize) return std::nullopt;
    const ZoneList presets{parts[kPhdr], parts[kPbag], parts[kPmod],
                           parts[kPgen], 24,           kInstrumentGen};
    const ZoneList instruments{parts[kInst], parts[kIbag], parts[kImod],
                               parts[kIgen], 20,           kSampleGen};
    const Records& shdr = parts[kShdr];
    if (!presets.Ordered() || !instruments.Ordered()) return std::nullopt;

    // What is kept: the presets picked, the instruments their zones use, the samples those use.
    std::vector<bool> keepPreset(presets.headers.count, false);
    const PresetIndex index = IndexOf(presets.headers);
    for (const PresetAsked& a : asked) Pick(index, a, keepPreset);
    std::vector<bool> keepInst(instruments.headers.count, false);
    std::vector<bool> keepSample(shdr.count, false);
    std::vector<std::uint32_t> links;
    for (std::uint32_t i = 0; i + 1 < presets.headers.count; ++i) {
        if (keepPreset[i] && !presets.Links(i, links)) return std::nullopt;
    }
    for (std::uint32_t i : links) {
        if (i + 1 >= instruments.headers.count) return std::nullopt;
        keepInst[i] = true;
    }
    links.clear();
    for (std::uint32_t i = 0; i + 1 < instruments.headers.count; ++i) {
        if (keepInst[i] && !instruments.Links(i, links)) return std::nullopt;
    }
    for (std::uint32_t i : links) {
        if (i + 1 >= shdr.count) return std::nullopt;
        keepSample[i] = true;
    }
    std::vector<std::uint32_t> newInst(instruments.headers.count, 0);
    std::vector<std::uint32_t> newSample(shdr.count, 0);
    for (std::uint32_t i = 0, n = 0; i < instruments.headers.count; ++i) {
        if (keepInst[i]) newInst[i] = n++;
    }
    for (std::uint32_t i = 0, n = 0; i < shdr.count; ++i) {
        if (keepSample[i]) newSample[i] = n++;
    }

    // Each kept sample's points, with its loop and the zero points after it. Headers may name
    // the same points, or overlapping ones: each point is taken once, in the font's order, so
    // the part's samples are never more than the font's. Every position in a header moves by
    // the same amount as the run of points its sample lies in.
    const std::uint64_t points = smplSize / 2;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> spans;  // the points of each sample
    for (std::uint32_t i = 0; i + 1 < shdr.count; ++i) {
        if (!keepSample[i]) continue;
        const char* s = shdr[i];
        const std::uint64_t start = U32(s + 20), end = U32(s + 24);
        const std::uint64_t loopStart = U32(s + 28), loopEnd = U32(s + 32);
        if ((U16(s + 44) & kRomOrCompressed) != 0 || start >= end || end > points ||
            loopStart < start || loopEnd < start || loopStart > points || loopEnd > points) {
            return std::nullopt;
        }
        const std::uint64_t last = std::max({end, loopStart, loopEnd}) + kSamplePadding;
        spans.emplace_back(start, std::min(points, last));
    }
    std::vector<std::pair<std::uint64_t, std::uint64_t>> runs = spans;  // disjoint, in order
    std::sort(runs.begin(), runs.end());
    std::size_t nRuns = 0;
    for (const auto& span : runs) {
        if (nRuns > 0 && span.first <= runs[nRuns - 1].second) {
            runs[nRuns - 1].second = std::max(runs[nRuns - 1].second, span.second);
        } else {
            runs[nRuns++] = span;
        }
    }
    runs.resize(nRuns);
    std::vector<std::uint64_t> runAt;  // where each run begins in the part
    std::uint64_t kept = 0;
    for (const auto& [from, to] : runs) {
        runAt.push_back(kept);
        kept += to - from;
    }
    std::vector<char> headers;
    std::size_t nth = 0;
    for (std::uint32_t i = 0; i + 1 < shdr.count; ++i) {
        if (!keepSample[i]) continue;
        const std::uint64_t start = spans[nth++].first;
        const auto run = static_cast<std::size_t>(
            std::upper_bound(runs.begin(), runs.end(), std::make_pair(start, points)) -
            runs.begin() - 1);
        const char* s = shdr[i];
        Put(headers, s, shdr.size);
        char* h = &headers[headers.size() - shdr.size];
        for (int field : {20, 24, 28, 32}) {
            WriteLe(h + field,
                    static_cast<std::uint32_t>(U32(h + field) - runs[run].first + runAt[run]), 4);
        }
        // FluidSynth reads no stereo links; one to a sample left out names the first.
        const std::uint32_t link = U16(s + 42);
        WriteLe(h + 42, link < shdr.count && keepSample[link] ? newSample[link] : 0, 2);
    }
    Put(headers, shdr[shdr.count - 1], shdr.size);

    std::array<std::vector<char>, 4> presetParts, instParts;
    presets.Write(keepPreset, true, newInst, presetParts);
    instruments.Write(keepInst, false, newSample, instParts);
    std::array<const std::vector<char>*, kParts> written{};
    for (int k = 0; k < 4; ++k) {
        written[kPhdr + k] = &presetParts[k];
        written[kInst + k] = &instParts[k];
    }
    written[kShdr] = &headers;
    std::uint64_t newPdta = 4;
    for (const std::vector<char>* w : written) newPdta += 8 + w->size();

    // Where the part would not be smaller, the font itself serves, for no more memory.
    const std::uint64_t smplBytes = kept * 2;
    const std::uint64_t total = 12 + 12 + infoSize + 20 + smplBytes + 8 + newPdta;
    if (total >= size) return std::nullopt;
    std::vector<char> out;
    out.reserve(static_cast<std::size_t>(total));
    PutId(out, "RIFF");
    Put32(out, static_cast<std::uint32_t>(total - 8));
    PutId(out, "sfbk");
    PutId(out, "LIST");
    Put32(out, 4 + infoSize);
    PutId(out, "INFO");
    Put(out, infoBytes.data(), infoBytes.size());
    PutId(out, "LIST");
    Put32(out, static_cast<std::uint32_t>(12 + smplBytes));
    PutId(out, "sdta");
    PutId(out, "smpl");
    Put32(out, static_cast<std::uint32_t>(smplBytes));
    for (const auto& [from, to] : runs) {
        const auto n = static_cast<std::size_t>(to - from) * 2;
        out.resize(out.size() + n);
        if (!read(smplData + from * 2, n, &out[out.size() - n])) return std::nullopt;
    }
    PutId(out, "LIST");
    Put32(out, static_cast<std::uint32_t>(newPdta));
    PutId(out, "pdta");
    for (int p = 0; p < kParts; ++p) {
        PutId(out, kPartIds[p]);
        Put32(out, static_cast<std::uint32_t>(written[p]->size()));
        Put(out, written[p]->data(), written[p]->size());
    }
    return out;
}

}  // namespace zv
