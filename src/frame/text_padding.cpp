/*
 * Pads text on the right with copies of a fill text; "AB", 5, "." gives "AB...".
 */
#include "frame/text_padding.h"

#include "runtime/text.h"

namespace frame {

std::string LEERZU(std::string_view zeichen, long lang, std::string_view fuellz) {
    return std::string(zeichen) + rt::REPLICATE(fuellz, lang - static_cast<long>(zeichen.size()));
}

}  // namespace frame
