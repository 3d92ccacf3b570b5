/*
 * Keeps every variable of the run in one function-local static store: publics by lower-cased name,
 * and for each name a stack of privates tagged with the frame depth that made them. Frame adds a
 * list for the names made in it, and its destructor pops one private for each. A private therefore
 * hides outer ones and publics until its procedure returns. Lookups strip a leading m-> and fold
 * case, then search privates before publics; only get asks the installed field hook first.
 */
#include "runtime/variables.h"

#include <unordered_map>
#include <vector>

#include "runtime/error.h"

namespace rt {

namespace {
// The depth is the frame count minus one when the private was made: 0 at top level, 1 inside one
// Frame.
struct Private {
    std::size_t depth;
    Value value;
};

struct Store {
    std::unordered_map<std::string, Value> publics;
    std::unordered_map<std::string, std::vector<Private>> privates;
    // Names of the privates made in each frame; index 0 is the top level outside any frame.
    std::vector<std::vector<std::string>> frames{1};
    FieldAccess* fields = nullptr;
};

Store& store() {
    static Store s;
    return s;
}

// Folds only ASCII A-Z; other bytes keep their case, so names that differ there stay distinct.
std::string key_of(std::string_view name) {
    std::string k(name);
    for (char& c : k)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return k;
}

// Strips "m->" and tells whether it was there.
std::string_view strip_m(std::string_view name, bool& had) {
    // The name must be longer than three characters, so a bare "m->" is left unchanged and had
    // stays false.
    had = name.size() > 3 && (name[0] == 'm' || name[0] == 'M') && name.substr(1, 2) == "->";
    return had ? name.substr(3) : name;
}

Value* find_var(const std::string& k) {
    Store& s = store();
    if (auto it = s.privates.find(k); it != s.privates.end() && !it->second.empty())
        return &it->second.back().value;
    if (auto it = s.publics.find(k); it != s.publics.end()) return &it->second;
    return nullptr;
}

[[noreturn]] void missing(std::string_view name) {
    throw Error("Variable existiert nicht: " + std::string(name), "VARGET");
}
}  // namespace

void set_field_access(FieldAccess* fa) { store().fields = fa; }
FieldAccess* field_access() { return store().fields; }

Frame::Frame(std::string name) {
    proc_stack().push_back(std::move(name));
    store().frames.emplace_back();
}

Frame::~Frame() {
    Store& s = store();
    // Each listed name had exactly one private pushed by this frame, so one is popped; an emptied
    // stack is erased so that find_var falls through to the public.
    for (const std::string& k : s.frames.back()) {
        auto it = s.privates.find(k);
        if (it != s.privates.end() && !it->second.empty()) {
            it->second.pop_back();
            if (it->second.empty()) s.privates.erase(it);
        }
    }
    s.frames.pop_back();
    if (!proc_stack().empty()) proc_stack().pop_back();
}

void PUBLIC(std::string_view name) { PUBLIC(name, false); }

void PUBLIC(std::string_view name, Value init) {
    bool m;
    std::string k = key_of(strip_m(name, m));
    store().publics.try_emplace(k, std::move(init));
}

void PRIVATE(std::string_view name, Value init) {
    Store& s = store();
    bool m;
    std::string k = key_of(strip_m(name, m));
    std::size_t depth = s.frames.size() - 1;
    auto& stack = s.privates[k];
    // Declaring again at the same depth overwrites the value without listing the name again, so
    // the destructor still pops only once.
    if (!stack.empty() && stack.back().depth == depth) {
        stack.back().value = std::move(init);  // declared again in the same procedure
        return;
    }
    stack.push_back({depth, std::move(init)});
    s.frames.back().push_back(k);
}

bool is_var(std::string_view name) {
    bool m;
    return find_var(key_of(strip_m(name, m))) != nullptr;
}

Value get(std::string_view name) {
    bool m;
    std::string_view bare = strip_m(name, m);
    // The hook is asked only for a name without m->, passed as written, not case-folded.
    if (!m && store().fields) {
        if (auto f = store().fields->find(bare)) return store().fields->get(*f);
    }
    if (Value* v = find_var(key_of(bare))) return *v;
    missing(bare);
}

Value mvar(std::string_view name) {
    bool m;
    std::string_view bare = strip_m(name, m);
    if (Value* v = find_var(key_of(bare))) return *v;
    missing(bare);
}

double get_num(std::string_view name) { return get(name).num(); }

double mvar_num(std::string_view name) { return mvar(name).num(); }

void assign(std::string_view name, Value v) {
    bool m;
    std::string k = key_of(strip_m(name, m));
    if (Value* slot = find_var(k)) {
        *slot = std::move(v);
        return;
    }
    PRIVATE(k, std::move(v));
}

void release_all() {
    Store& s = store();
    FieldAccess* fa = s.fields;
    // Resets variables and frames to a single top-level list but keeps the installed field hook.
    s = Store{};
    s.fields = fa;
    proc_stack().clear();
}

}  // namespace rt
