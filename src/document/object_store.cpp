#include "document/object_store.h"

#include <algorithm>
#include <unordered_set>

#include "document/decoded_stream.h"
#include "document/object_parser.h"
#include "document/object_stream.h"
#include "document/recovery_scan.h"
#include "document/stream_filters.h"

namespace quirelle {
namespace {

// Marks a slot whose object was looked for and is not there, so a missing
// object costs one parse, not one per request.
const Object absent_object = make_null();

// Parsing one object may need others (an indirect Length, an object
// stream); a chain this long is crafted, and a cycle ends here too.
constexpr size_t max_parse_chain = 32;

// Decoded object streams kept for later members: those of real files take
// a few MB in all.
constexpr size_t max_kept_object_stream_bytes = size_t(64) << 20;
// Object streams decoded over the document's life: those of real files
// take a few MB in all, and crafted ones of hundreds of MB each stop here,
// so that no call spends its time inflating them.
constexpr size_t max_decoded_object_stream_bytes = size_t(256) << 20;

bool dense_enough(uint32_t max_number, size_t count) { return max_number <= 4 * count + 4096; }

}  // namespace

// Lengths through the store itself; "endstream" through an index of the
// file built on the first stream that needs it.
class ObjectStore::Bounds : public StreamBounds {
 public:
  explicit Bounds(const ObjectStore& store) : store_(store) {}
  std::optional<int64_t> length(const Object& value) const override {
    const Object* v = &value;
    if (v->is(ObjectKind::Reference)) v = store_.find(std::get<ObjectId>(v->value));
    return as_integer(v);
  }
  size_t next_endstream(size_t from) const override {
    if (!store_.endstreams_) store_.endstreams_ = std::make_unique<EndstreamIndex>(store_.file());
    return store_.endstreams_->next(from);
  }

 private:
  const ObjectStore& store_;
};

ObjectStore::ObjectStore(std::shared_ptr<const std::string> file, const XrefList& sorted)
    : file_(std::move(file)) {
  slot_count_ = sorted.size();
  slots_ = std::make_unique<Slot[]>(slot_count_);
  for (size_t i = 0; i < slot_count_; ++i) {
    slots_[i].number = sorted[i].first;
    slots_[i].entry = sorted[i].second;
  }
  if (slot_count_ > 0 && dense_enough(sorted.back().first, slot_count_)) {
    dense_.assign(size_t(sorted.back().first) + 1, 0);
    for (size_t i = 0; i < slot_count_; ++i) dense_[sorted[i].first] = uint32_t(i + 1);
  }
}

ObjectStore::~ObjectStore() = default;

const ObjectStore::Slot* ObjectStore::slot(uint32_t number) const {
  if (!dense_.empty()) {
    if (number >= dense_.size() || dense_[number] == 0) return nullptr;
    return &slots_[dense_[number] - 1];
  }
  const Slot* end = slots_.get() + slot_count_;
  const Slot* it = std::lower_bound(static_cast<const Slot*>(slots_.get()), end, number,
                                    [](const Slot& s, uint32_t n) { return s.number < n; });
  return it != end && it->number == number ? it : nullptr;
}

const Object* ObjectStore::find(ObjectId id) const {
  const Slot* s = slot(id.number);
  if (!s || s->entry.generation != id.generation) return nullptr;
  const Object* o = s->object.load(std::memory_order_acquire);
  if (!o) o = load(*s);
  return o == &absent_object ? nullptr : o;
}

const Object* ObjectStore::find_scanned(uint32_t number) const {
  std::lock_guard lock(mutex_);
  // Past the decode budget a scan would only decode the same streams again.
  if (refused_over_budget()) return nullptr;
  if (auto known = scanned_.find(number); known != scanned_.end()) return known->second;
  const Object* o = nullptr;
  try {
    if (const XrefEntry* found = recovered_entry(number)) o = parse_entry(number, *found);
  } catch (const std::exception&) {
    o = nullptr;  // out of memory on a crafted object: it is absent
  }
  scanned_.emplace(number, o);
  return o;
}

std::vector<ObjectId> ObjectStore::ids() const {
  std::vector<ObjectId> out;
  out.reserve(slot_count_);
  for (size_t i = 0; i < slot_count_; ++i) out.push_back(ObjectId{slots_[i].number, slots_[i].entry.generation});
  return out;
}

void ObjectStore::publish(const Slot& slot, const Object* object) const {
  slot.object.store(object ? object : &absent_object, std::memory_order_release);
}

const Object* ObjectStore::load(const Slot& slot) const {
  std::lock_guard lock(mutex_);
  if (const Object* o = slot.object.load(std::memory_order_relaxed)) return o;
  if (in_progress_.size() >= max_parse_chain ||
      std::find(in_progress_.begin(), in_progress_.end(), slot.number) != in_progress_.end())
    return &absent_object;  // not published: the outer parse still may succeed
  in_progress_.push_back(slot.number);
  const Object* o = nullptr;
  try {
    o = parse_entry(slot.number, slot.entry);
    if (!o && misplaced(slot.number, slot.entry)) {
      // The table pointed somewhere wrong: look where the objects really are.
      const XrefEntry* found = recovered_entry(slot.number);
      if (found && (found->kind != slot.entry.kind || found->position != slot.entry.position ||
                    found->stream_index != slot.entry.stream_index))
        o = parse_entry(slot.number, *found);
    }
  } catch (const std::exception&) {
    o = nullptr;  // out of memory on a crafted object: it is absent, like any unreadable one
  }
  in_progress_.pop_back();
  if (const Object* published = slot.object.load(std::memory_order_relaxed)) return published;
  publish(slot, o);
  return o ? o : &absent_object;
}

const Object* ObjectStore::parse_entry(uint32_t number, const XrefEntry& entry) const {
  if (entry.kind == XrefEntry::Kind::in_file) return parse_in_file(number, entry);
  if (entry.kind == XrefEntry::Kind::in_stream) return parse_in_stream(number, entry);
  return nullptr;
}

// Whether the entry does not lead to the object at all, as opposed to
// leading to a null or unreadable value, which a scan would not improve.
bool ObjectStore::misplaced(uint32_t number, const XrefEntry& entry) const {
  // Past the decode budget a scan would only decode the same streams again.
  if (refused_over_budget()) return false;
  if (entry.kind == XrefEntry::Kind::in_file) {
    size_t pos = size_t(std::min<uint64_t>(entry.position, file_->size()));
    auto header = parse_object_header(*file_, pos);
    return !header || !(*header == ObjectId{number, entry.generation});
  }
  const StreamMembers* members = stream_members(uint32_t(std::min<uint64_t>(entry.position, UINT32_MAX)));
  return !members || !std::binary_search(members->offsets.begin(), members->offsets.end(),
                                         std::pair<uint32_t, size_t>{number, 0},
                                         [](const auto& a, const auto& b) { return a.first < b.first; });
}

const Object* ObjectStore::parse_in_file(uint32_t number, const XrefEntry& entry) const {
  if (entry.position >= file_->size()) return nullptr;
  auto parsed = parse_indirect_object(ParseInput{*file_, true}, size_t(entry.position),
                                      ObjectId{number, entry.generation}, Bounds(*this));
  if (!parsed) return nullptr;
  arena_.push_back(std::move(*parsed));
  return &arena_.back();
}

const Object* ObjectStore::parse_in_stream(uint32_t number, const XrefEntry& entry) const {
  if (entry.generation != 0 || entry.position > UINT32_MAX) return nullptr;
  const StreamMembers* members = stream_members(uint32_t(entry.position));
  if (!members) return nullptr;
  auto it = std::lower_bound(members->offsets.begin(), members->offsets.end(), number,
                             [](const auto& m, uint32_t n) { return m.first < n; });
  if (it == members->offsets.end() || it->first != number) return nullptr;
  if (members->dropped) {
    auto parsed = members->parsed.find(number);
    return parsed == members->parsed.end() ? nullptr : parsed->second;
  }
  return parse_member(members->data, it->second, true);
}

const Object* ObjectStore::parse_member(std::string_view data, size_t pos, bool borrow) const {
  auto parsed = parse_direct_object(ParseInput{data, borrow}, pos);
  if (!parsed || parsed->is(ObjectKind::Null)) return nullptr;
  arena_.push_back(std::move(*parsed));
  return &arena_.back();
}

// Decodes an object stream once and reads its header; its members are
// parsed only when asked for.
const ObjectStore::StreamMembers* ObjectStore::stream_members(uint32_t stream_number) const {
  if (auto it = streams_.find(stream_number); it != streams_.end()) return it->second.get();
  auto& record = streams_[stream_number];  // an empty record also ends a stream that contains itself
  const Slot* holder = slot(stream_number);
  const Stream* stream = holder ? as_stream(find(ObjectId{stream_number, holder->entry.generation})) : nullptr;
  if (!stream) return nullptr;
  if (decoded_stream_bytes_ >= max_decoded_object_stream_bytes) {
    refused_over_budget_.store(true, std::memory_order_relaxed);
    return nullptr;
  }
  const ObjectResolver resolve = [this](ObjectId id) { return find(id); };
  auto data = decoded_stream(*stream, resolve);
  if (!data.ok()) {
    // A stream past the decode bound spends the budget as well: it is not
    // decoded again, here or by a scan.
    if (data.error == output_limit_error) {
      decoded_stream_bytes_ = max_decoded_object_stream_bytes;
      refused_over_budget_.store(true, std::memory_order_relaxed);
    }
    return nullptr;
  }
  decoded_stream_bytes_ += data.value->size();
  auto n = as_integer(resolve_through(resolve, stream->dict.find("N")));
  auto first = as_integer(resolve_through(resolve, stream->dict.find("First")));
  if (!n || !first) return nullptr;
  auto members = std::make_unique<StreamMembers>();
  // Only numbers of the table are ever asked for, and of a number written
  // twice the first is the one read.
  std::unordered_set<uint32_t> kept;
  members->offsets = object_stream_header(*data.value, *n, *first, [&](uint32_t number) {
                       return slot(number) != nullptr && kept.insert(number).second;
                     }).members;
  std::sort(members->offsets.begin(), members->offsets.end());
  if (kept_stream_bytes_ + data.value->size() <= max_kept_object_stream_bytes) {
    kept_stream_bytes_ += data.value->size();
    members->data = std::move(*data.value);
  } else {
    for (const auto& [number, pos] : members->offsets)
      members->parsed.emplace(number, parse_member(*data.value, pos, false));
    members->dropped = true;
  }
  record = std::move(members);
  return record.get();
}

const XrefEntry* ObjectStore::recovered_entry(uint32_t number) const {
  if (!recovered_) recovered_ = std::make_unique<XrefMap>(scan_for_objects(*file_).entries);
  auto it = recovered_->find(number);
  return it == recovered_->end() ? nullptr : &it->second;
}

}  // namespace quirelle
