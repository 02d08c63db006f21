// The names in SDL's hints that name drivers: a list separated by commas, in any case
// (SDL_VIDEODRIVER=wayland,x11; SDL_RENDER_DRIVER=software).
#pragma once

#include <algorithm>
#include <cctype>
#include <string_view>

// Whether list holds name, in any case.
inline bool contains_name(std::string_view list, std::string_view name) {
    while (!list.empty()) {
        const size_t comma = list.find(',');
        std::string_view item = list.substr(0, comma);
        if (item.size() == name.size() &&
            std::equal(item.begin(), item.end(), name.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            }))
            return true;
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return false;
}
