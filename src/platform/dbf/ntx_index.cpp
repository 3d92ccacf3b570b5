#include "ntx_index.h"

#include "ntx_tree.h"

namespace db {

NtxIndex::NtxIndex() : tree_(std::make_unique<NtxTree>()) {}
NtxIndex::~NtxIndex() = default;

void NtxIndex::open(const std::filesystem::path& path, const std::vector<Field>& fields, bool readonly, bool shared) {
    tree_->open(path, fields, readonly, shared);
}
void NtxIndex::open(Image image, const std::filesystem::path& name, const std::vector<Field>& fields, bool writable) {
    tree_->open(std::move(image), name, fields, writable);
}
void NtxIndex::close() { tree_->close(); }
const std::filesystem::path& NtxIndex::path() const { return tree_->path(); }
const IndexKey& NtxIndex::expr() const { return tree_->expr(); }
int NtxIndex::key_size() const { return tree_->key_size(); }

std::optional<KeyEntry> NtxIndex::seek(std::string_view prefix) { return tree_->seek(prefix); }
std::optional<KeyEntry> NtxIndex::first() { return tree_->first(); }
std::optional<KeyEntry> NtxIndex::last() { return tree_->last(); }
std::optional<KeyEntry> NtxIndex::next(const KeyEntry& e) { return tree_->next(e); }
std::optional<KeyEntry> NtxIndex::prev(const KeyEntry& e) { return tree_->prev(e); }
void NtxIndex::insert(const KeyEntry& e) { tree_->insert(e); }
void NtxIndex::remove(const KeyEntry& e) { tree_->remove(e); }
void NtxIndex::replace(const std::optional<KeyEntry>& old_entry, const KeyEntry& new_entry) {
    tree_->replace(old_entry, new_entry);
}
void NtxIndex::flush() { tree_->flush(); }
void NtxIndex::sync() { tree_->sync(); }
void NtxIndex::zap() { tree_->zap(); }
void NtxIndex::for_each(const std::function<void(uint32_t)>& f) { tree_->for_each(f); }
std::vector<KeyEntry> NtxIndex::all() { return tree_->all(); }

}  // namespace db
