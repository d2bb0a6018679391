// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "grid.h"

#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace makeart {

Grid LoadGrid(const std::string& path) {
    std::ifstream f(path);
    if (!f) throw std::runtime_error("cannot read " + path);
    Grid g;
    std::string line;
    enum { kNone, kLegend, kGrid } part = kNone;
    int number = 0;
    std::set<char> declared;
    auto fail = [&](const std::string& why) {
        throw std::runtime_error(path + ":" + std::to_string(number) + ": " + why);
    };
    while (std::getline(f, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (part != kGrid && (line.empty() || line[0] == '#')) continue;
        if (line == "legend") {
            part = kLegend;
            continue;
        }
        if (line == "grid") {
            part = kGrid;
            continue;
        }
        if (part == kLegend) {
            std::istringstream in(line);
            std::string key, value;
            in >> key >> value;
            if (key.size() != 1) fail("a legend key is one character");
            declared.insert(key[0]);
            if (value == "none") continue;
            if (value.size() != 6) fail("a colour is six hex digits or none");
            g.colours[key[0]] = static_cast<Colour>(std::stoul(value, nullptr, 16));
        } else if (part == kGrid) {
            if (line.empty()) continue;
            if (!g.rows.empty() && line.size() != g.rows[0].size()) fail("rows differ in length");
            for (char c : line)
                if (declared.count(c) == 0) fail(std::string("character not in the legend: ") + c);
            g.rows.push_back(line);
        } else {
            fail("expected legend or grid");
        }
    }
    return g;
}

}  // namespace makeart
