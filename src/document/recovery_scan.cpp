#include "document/recovery_scan.h"

#include <algorithm>
#include <optional>

#include "document/decoded_stream.h"
#include "document/byte_classes.h"
#include "document/endstream_index.h"
#include "document/object_parser.h"
#include "document/object_stream.h"
#include "document/stream_filters.h"

namespace quirelle {
namespace {

// Object streams decoded while scanning, all together; a file of crafted
// compression bombs stops being scanned for more members past this.
constexpr size_t recovery_decode_budget = size_t(512) << 20;

struct IndexedBounds : StreamBounds {
  const EndstreamIndex& index;
  explicit IndexedBounds(const EndstreamIndex& i) : index(i) {}
  std::optional<int64_t> length(const Object& value) const override { return as_integer(&value); }
  size_t next_endstream(size_t from) const override { return index.next(from); }
};

// The start of "N G" before the "obj" at `at`, or npos. The white space
// walked back over is bounded, so each candidate costs a few bytes.
size_t header_start(std::string_view s, size_t at) {
  auto back_over = [&](size_t p, bool digits) {
    size_t limit = p > 32 ? p - 32 : 0;
    while (p > limit && (digits ? is_digit(s[p - 1]) : is_pdf_space(s[p - 1]))) --p;
    return p;
  };
  size_t p = back_over(at, false);
  if (p == at) return std::string_view::npos;
  size_t g = back_over(p, true);
  if (g == p) return std::string_view::npos;
  size_t w = back_over(g, false);
  if (w == g) return std::string_view::npos;
  size_t n = back_over(w, true);
  if (n == w || (n > 0 && is_pdf_regular(s[n - 1]))) return std::string_view::npos;
  return n;
}

bool has_root(const Dictionary& d) { return d.find("Root") != nullptr; }

bool has_type(const Dictionary& d, std::string_view type) {
  auto t = as_name(d.find("Type"));
  return t && *t == type;
}

struct Scan {
  std::string_view file;
  EndstreamIndex endstreams{file};
  RecoveredTable table;
  std::optional<Dictionary> trailer, xref_stream_trailer;
  std::optional<ObjectId> catalog;
  size_t decoded = 0;

  void object_stream_members(uint32_t stream_number, const Stream& stream) {
    if (decoded > recovery_decode_budget) return;
    auto data = decoded_stream(stream, ObjectResolver{});
    if (!data.ok()) return;
    decoded += data.value->size();
    auto n = as_integer(stream.dict.find("N")), first = as_integer(stream.dict.find("First"));
    if (!n || !first) return;
    // The table holds no more objects than a file can.
    size_t room = max_objects > table.entries.size() ? max_objects - table.entries.size() : 0;
    auto header = object_stream_header(*data.value, *n, *first, [&room](uint32_t) { return room > 0 && room--; });
    for (uint32_t i = 0; i < header.members.size(); ++i) {
      XrefEntry e{XrefEntry::Kind::in_stream, 0, i, stream_number};
      if (header.members[i].first != 0) table.entries[header.members[i].first] = e;
    }
  }

  // Returns where scanning goes on: past a stream's data, which may hold
  // anything, "obj" included.
  size_t object_at(size_t start, size_t window_end) {
    size_t p = start;
    auto id = parse_object_header(file, p);
    if (!id || id->number == 0) return start;
    if (table.entries.size() >= max_objects && !table.entries.count(id->number)) return start;
    table.entries[id->number] = XrefEntry{XrefEntry::Kind::in_file, id->generation, 0, start};
    const IndexedBounds bounds(endstreams);
    auto object = parse_indirect_object(ParseInput{file.substr(0, window_end), true}, start, *id, bounds);
    if (object && object->is(ObjectKind::Stream))
      object = parse_indirect_object(ParseInput{file, true}, start, *id, bounds);
    if (!object) return start;
    if (const Stream* s = as_stream(&*object)) {
      if (has_type(s->dict, "ObjStm")) object_stream_members(id->number, *s);
      if (has_type(s->dict, "XRef") && has_root(s->dict)) xref_stream_trailer = s->dict;
      return size_t(s->data.data() - file.data()) + s->data.size();
    }
    if (const Dictionary* d = as_dict(&*object); d && has_type(*d, "Catalog")) catalog = *id;
    return start;
  }

  void trailer_at(size_t after_keyword, size_t window_end) {
    size_t p = after_keyword;
    auto dict = parse_direct_object(ParseInput{file.substr(0, window_end), true}, p);
    if (const Dictionary* d = as_dict(dict ? &*dict : nullptr); d && has_root(*d)) trailer = *d;
  }

  // Where each "N G obj" starts, in file order.
  std::vector<size_t> candidates() const {
    std::vector<size_t> starts;
    for (size_t at = file.find("obj"); at != std::string_view::npos; at = file.find("obj", at + 3))
      if (at + 3 >= file.size() || !is_pdf_regular(file[at + 3]))
        if (size_t start = header_start(file, at); start != std::string_view::npos) starts.push_back(start);
    return starts;
  }

  // Each candidate is read no further than where the next one starts, so
  // that a file of unterminated strings or arrays costs one pass, not one
  // pass per candidate. Only stream data may run on past the next
  // candidate: a stream is read again over the whole file.
  void run() {
    const std::vector<size_t> starts = candidates();
    size_t resume = 0;
    for (size_t i = 0; i < starts.size(); ++i) {
      if (starts[i] < resume) continue;  // inside the data of a stream
      size_t window_end = i + 1 < starts.size() ? starts[i + 1] : file.size();
      resume = object_at(starts[i], window_end);
    }
    for (size_t at = file.find("trailer"); at != std::string_view::npos;) {
      size_t next = file.find("trailer", at + 7);
      auto candidate = std::upper_bound(starts.begin(), starts.end(), at);
      size_t window_end = std::min(next == std::string_view::npos ? file.size() : next,
                                   candidate == starts.end() ? file.size() : *candidate);
      trailer_at(at + 7, window_end);
      at = next;
    }
    if (trailer) {
      table.trailer = std::move(*trailer);
    } else if (xref_stream_trailer) {
      table.trailer = std::move(*xref_stream_trailer);
    } else if (catalog) {
      table.trailer.entries.emplace_back("Root", make_reference(*catalog));
    }
  }
};

}  // namespace

RecoveredTable scan_for_objects(std::string_view file) {
  Scan scan{file};
  scan.run();
  return std::move(scan.table);
}

}  // namespace quirelle
