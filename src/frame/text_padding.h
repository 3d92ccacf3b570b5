// LEERZU: a text padded with a fill text.
#pragma once

#include <string>
#include <string_view>

namespace frame {

// zeichen followed by lang - LEN(zeichen) copies of fuellz.
std::string LEERZU(std::string_view zeichen, long lang, std::string_view fuellz);

}  // namespace frame
