// Reading a whole small file into memory.
#pragma once
#include <optional>
#include <string>

namespace zv {

// The file's bytes; empty when it cannot be opened or read.
std::optional<std::string> ReadWholeFile(const std::string& path);

}  // namespace zv
