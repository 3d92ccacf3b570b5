// Building a whole NTX file at once from entries in key order: pages filled bottom up, as
// full as the format allows, the header written last.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "dbf/file_replace.h"
#include "dbf/index_key.h"

namespace db {

// Writes a complete index file of sorted entries beside target and flushes it; the caller
// renames it into place (alone, or with the table it belongs to). A unique index keeps the
// first entry of each key.
FileWriter write_ntx(const std::filesystem::path& target, std::string_view expr_text, const IndexKey& expr,
                     bool unique, std::vector<KeyEntry>& sorted);
// The same, renamed over target at once (the folder is flushed too).
void build_ntx(const std::filesystem::path& target, std::string_view expr_text, const IndexKey& expr,
               bool unique, std::vector<KeyEntry>& sorted);

}  // namespace db
