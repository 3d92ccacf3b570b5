#include "kit/entry_labels.h"

#include <cmath>
#include <optional>

#include "runtime/cp850.h"

namespace kit {

namespace {
// A label's row lies within half a row of its input's.
constexpr double kSameRow = 0.5;
// A heading stands at most two rows above the label under it.
constexpr double kHeadingRows = 2;

std::string trimmed(const std::string& s) {
    auto blank = [](char c) { return c == ' ' || c == rt::kHardBlank; };
    std::size_t b = 0, e = s.size();
    while (b < e && blank(s[b])) ++b;
    while (e > b && blank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

bool is_label(const ShownEntry& e) { return e.kind == EntryKind::Text && !e.display && !trimmed(e.text).empty(); }

bool has_input_on_row(const std::vector<ShownEntry>& entries, const ShownEntry& text) {
    for (const ShownEntry& e : entries)
        if (e.kind == EntryKind::Input && std::abs(e.row - text.row) <= kSameRow && e.col > text.col) return true;
    return false;
}

// The label nearest left of an input on its row.
const ShownEntry* label_of(const std::vector<ShownEntry>& entries, const ShownEntry& input) {
    const ShownEntry* best = nullptr;
    for (const ShownEntry& e : entries)
        if (is_label(e) && std::abs(e.row - input.row) <= kSameRow && e.col < input.col && (!best || e.col > best->col))
            best = &e;
    return best;
}

// The heading over a column of labels: up the column past the labels of other inputs.
const ShownEntry* heading_of(const std::vector<ShownEntry>& entries, const ShownEntry& label) {
    const ShownEntry* at = &label;
    for (;;) {
        const ShownEntry* above = nullptr;
        for (const ShownEntry& e : entries)
            if (is_label(e) && std::abs(e.col - at->col) < 0.01 && e.row < at->row && at->row - e.row <= kHeadingRows &&
                (!above || e.row > above->row))
                above = &e;
        if (!above) return nullptr;
        if (!has_input_on_row(entries, *above)) return above;
        at = above;
    }
}

std::string without_mnemonic(const std::string& caption) {
    std::string out;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size()) ++i;  // "&&" stands for "&"
        out += caption[i];
    }
    return trimmed(out);
}
}  // namespace

void name_entries(std::vector<ShownEntry>& entries) {
    for (ShownEntry& e : entries) {
        if (e.kind == EntryKind::Button) {
            e.label = without_mnemonic(e.text);
        } else if (e.kind == EntryKind::Input) {
            const ShownEntry* label = label_of(entries, e);
            if (!label) continue;
            e.label = trimmed(label->text);
            if (const ShownEntry* heading = heading_of(entries, *label)) e.label = trimmed(heading->text) + ", " + e.label;
        }
    }
}

}  // namespace kit
