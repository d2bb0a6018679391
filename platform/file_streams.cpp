// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The parts of reading and writing whole files that need no system call of their own.
#include <cstdio>
#include <string>
#include <system_error>

#include "base/utf8_path.h"
#include "platform/files.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

// A bound in the unit it was set in.
std::string SizeText(std::size_t bytes) {
    if (bytes >= (std::size_t{1} << 20)) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= 1024) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path, std::string* why,
                                         std::size_t limit) {
    std::string reason;
    const InFile in = OpenToRead(PathOf(path), reason);
    auto fail = [why](std::string r) -> std::optional<std::string> {
        if (why != nullptr) *why = std::move(r);
        return std::nullopt;
    };
    if (!in) return fail(reason);
    std::string bytes;
    char buf[1 << 16];
    for (;;) {
        const std::size_t got = std::fread(buf, 1, sizeof buf, in.get());
        if (got == 0) break;
        // Counted while reading: a file that grows under us is no larger than the bound.
        if (bytes.size() + got > limit) {
            return fail("it is larger than " + SizeText(limit));
        }
        bytes.append(buf, got);
    }
    if (std::ferror(in.get()) != 0) return fail("it could not be read");
    return bytes;
}

fs::path PartName(const fs::path& target) {
    fs::path part = target;
    part += "." + std::to_string(ProcessId()) + "." + RandomTag() + ".part";
    return part;
}

bool SameFile(const fs::path& a, const fs::path& b) {
    bool known = false;
    const bool one = SameFileIdentity(a, b, known);
    if (known) return one;
    // A name still to be made: one folder, one name (a name only a link holds is replaced,
    // never followed, so the link's own name is what counts).
    if (!SameFileName(a.filename(), b.filename())) return false;
    const auto folderOf = [](const fs::path& p) {
        return p.parent_path().empty() ? fs::path(".") : p.parent_path();
    };
    const bool same = SameFileIdentity(folderOf(a), folderOf(b), known);
    if (known) return same;
    std::error_code ea, eb;
    return fs::weakly_canonical(a, ea) == fs::weakly_canonical(b, eb) && !ea && !eb;
}

NewFile::~NewFile() {
    Abandon();
}

void NewFile::Abandon() {
    if (file_ == nullptr) return;
    std::fclose(file_);
    file_ = nullptr;
    std::error_code ec;
    std::filesystem::remove(temp_, ec);
}

bool WriteNewFile(const std::filesystem::path& target, const std::string& bytes, std::string& why) {
    NewFile out;
    if (!out.Open(target, why)) return false;
    if (std::fwrite(bytes.data(), 1, bytes.size(), out.Stream()) != bytes.size()) {
        why = "it could not be written";
        out.Abandon();
        return false;
    }
    return out.Commit(why);
}

}  // namespace zv
