// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Reading back the trace in tests: the lines of a file, and members of one record by name.
// Member names are unique within a record, so a text search finds them.
#pragma once
#include <charconv>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace zv::testing {

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// The text right after "name": in the record.
inline const char* After(const std::string& line, const std::string& name) {
    const std::string key = "\"" + name + "\":";
    const size_t at = line.find(key);
    if (at == std::string::npos) throw std::runtime_error("no " + name + " in " + line);
    return line.c_str() + at + key.size();
}

inline std::int64_t Int(const std::string& line, const std::string& name) {
    const char* p = After(line, name);
    std::int64_t v = 0;
    std::from_chars(p, line.c_str() + line.size(), v);
    return v;
}

// A member whose value is a string without escapes.
inline std::string Str(const std::string& line, const std::string& name) {
    const char* p = After(line, name);
    if (*p != '"') throw std::runtime_error(name + " is not a string");
    ++p;
    return std::string(p, std::string_view(p).find('"'));
}

inline std::string Ev(const std::string& line) {
    const char* p = After(line, "ev") + 1;
    return std::string(p, std::string_view(p).find('"'));
}

// The numbers of an array member, each also returned as the text it was written as.
inline std::vector<double> Numbers(const std::string& line, const std::string& name,
                                   std::vector<std::string>* texts = nullptr) {
    const char* p = After(line, name);
    if (*p != '[') throw std::runtime_error(name + " is not an array");
    ++p;
    std::vector<double> out;
    while (*p != ']') {
        double v = 0;
        const auto [end, ec] = std::from_chars(p, line.c_str() + line.size(), v);
        if (ec != std::errc()) throw std::runtime_error("bad number in " + name);
        out.push_back(v);
        if (texts) texts->emplace_back(p, end);
        p = *end == ',' ? end + 1 : end;
    }
    return out;
}

}  // namespace zv::testing
