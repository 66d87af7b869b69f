#pragma once
// The lazy object table of a file we parse ourselves. An object is parsed
// the first time it is asked for and then published: later reads are one
// atomic load, without a lock, from any thread. First parses take one lock
// (recursive, since parsing a stream may need its indirect Length, or an
// object stream's own stream), so each object is parsed, and each object
// stream decoded, at most once, and every thread gets the same object.

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "document/endstream_index.h"
#include "document/object.h"
#include "document/xref_entry.h"

namespace quirelle {

class ObjectStore : public std::enable_shared_from_this<ObjectStore> {
 public:
  // `entries`, sorted by number, hold absolute file positions.
  ObjectStore(std::shared_ptr<const std::string> file, const XrefList& entries);
  ~ObjectStore();
  ObjectStore(const ObjectStore&) = delete;
  ObjectStore& operator=(const ObjectStore&) = delete;

  // The object stored under `id`, parsed on first use; null when absent.
  const Object* find(ObjectId id) const;
  // Every id the table names, in ascending order.
  std::vector<ObjectId> ids() const;
  std::string_view file() const { return *file_; }
  // The object `number` where a scan of the file finds it, for an object
  // the table lost: null when the scan finds none, or past the budget.
  const Object* find_scanned(uint32_t number) const;
  // Whether an object stream was refused: past the decode bound itself, or
  // because the object streams decoded so far reach the store's budget.
  bool refused_over_budget() const { return refused_over_budget_.load(std::memory_order_relaxed); }

 private:
  struct Slot {
    uint32_t number = 0;
    XrefEntry entry;
    mutable std::atomic<const Object*> object{nullptr};
  };
  // One object stream, decoded once. While the kept streams fit a budget,
  // its data is kept for the store's life, its members are parsed one by
  // one as they are asked for, and their strings point into `data`. Past
  // the budget its members are parsed at once and the data is dropped, so
  // that crafted streams of hundreds of MB are never held together.
  struct StreamMembers {
    std::string data;
    std::vector<std::pair<uint32_t, size_t>> offsets;  // the members the table names, sorted by number
    std::unordered_map<uint32_t, const Object*> parsed;  // when the data is dropped
    bool dropped = false;
  };
  class Bounds;

  const Slot* slot(uint32_t number) const;
  const Object* load(const Slot& slot) const;
  const Object* parse_entry(uint32_t number, const XrefEntry& entry) const;
  bool misplaced(uint32_t number, const XrefEntry& entry) const;
  const Object* parse_in_file(uint32_t number, const XrefEntry& entry) const;
  const Object* parse_in_stream(uint32_t number, const XrefEntry& entry) const;
  const Object* parse_member(std::string_view data, size_t pos, bool borrow) const;
  const StreamMembers* stream_members(uint32_t stream_number) const;
  const XrefEntry* recovered_entry(uint32_t number) const;
  void publish(const Slot& slot, const Object* object) const;

  std::shared_ptr<const std::string> file_;
  std::unique_ptr<Slot[]> slots_;
  size_t slot_count_ = 0;
  std::vector<uint32_t> dense_;  // object number to slot index + 1, when numbers are dense

  // Everything below is touched only with mutex_ held.
  mutable std::recursive_mutex mutex_;
  mutable std::deque<Object> arena_;
  mutable std::vector<uint32_t> in_progress_;
  mutable std::unordered_map<uint32_t, std::unique_ptr<StreamMembers>> streams_;
  mutable size_t kept_stream_bytes_ = 0;
  mutable size_t decoded_stream_bytes_ = 0;
  mutable std::atomic<bool> refused_over_budget_{false};
  mutable std::unique_ptr<EndstreamIndex> endstreams_;
  mutable std::unique_ptr<XrefMap> recovered_;
  mutable std::unordered_map<uint32_t, const Object*> scanned_;
};

}  // namespace quirelle
