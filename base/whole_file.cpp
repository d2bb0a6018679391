#include "base/whole_file.h"

#include <fstream>
#include <sstream>

namespace zv {

std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return {};
    return std::move(text).str();
}

}  // namespace zv
