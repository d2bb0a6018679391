// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/picture_file.h"

#include <cstdint>
#include <cstdio>

#include "base/utf8_path.h"
#include "platform/files.h"
#include "raster/bmp_header.h"

namespace zv {
namespace {

constexpr std::uintmax_t kLargestFile = std::uintmax_t{64} << 20;

// The file opened, its header read and checked; the stream stands after the header.
InFile OpenChecked(const std::string& path, const std::optional<PictureFormat>& expect,
                   std::string& header, std::uintmax_t& size) {
    std::string why;
    InFile in = OpenToRead(PathOf(path), why);
    if (!in) throw AssetError("cannot open picture " + path + ": " + why);
    header.assign(kBmpHeaderBytes, '\0');
    header.resize(std::fread(header.data(), 1, header.size(), in.get()));
    // A regular file has a size; one that cannot be found is read as far as it goes.
    std::optional<std::uintmax_t> known;
    if (std::fseek(in.get(), 0, SEEK_END) == 0) {
        const long end = std::ftell(in.get());
        if (end >= 0) known = static_cast<std::uintmax_t>(end);
    }
    CheckBmpHeader(path, header, known, expect);
    if (!known || std::fseek(in.get(), static_cast<long>(header.size()), SEEK_SET) != 0) {
        throw AssetError("cannot read picture " + path + ": it could not be read");
    }
    size = *known;
    return in;
}

}  // namespace

Picture LoadPicture(const std::string& path, const std::optional<PictureFormat>& expect) {
    // Opened and read once: the header is checked from the open file before the rest is read.
    std::string b;
    std::uintmax_t size = 0;
    const InFile in = OpenChecked(path, expect, b, size);
    if (size > kLargestFile) {
        throw AssetError("cannot read picture " + path + ": it is larger than " +
                         std::to_string(kLargestFile >> 20) + " MiB");
    }
    const std::size_t got = b.size();
    b.resize(static_cast<std::size_t>(size));
    // Fewer bytes than the header check was promised: the file changed or failed under us.
    if (std::fread(b.data() + got, 1, b.size() - got, in.get()) != b.size() - got) {
        throw AssetError("cannot read picture " + path + ": it could not be read");
    }
    return DecodePicture(path, b);
}

void CheckBmpHeader(const std::string& path, const std::optional<PictureFormat>& expect) {
    std::string header;
    std::uintmax_t size = 0;
    OpenChecked(path, expect, header, size);
}

bool SavePicture(const Picture& picture, const std::string& path, std::string* why) {
    const std::string bytes = EncodeBmp(picture);
    std::string reason = "the picture is empty";
    const bool ok = !bytes.empty() && WriteNewFile(PathOf(path), bytes, reason);
    if (!ok && why != nullptr) *why = reason;
    return ok;
}

}  // namespace zv
