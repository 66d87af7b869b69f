#include "document/xref_merge.h"

#include <algorithm>

#include "document/byte_classes.h"
#include "document/pdf_lexer.h"

namespace quirelle {

bool XrefMerge::hidden(uint32_t number) const {
  auto after = hiding_.upper_bound(number);
  return after != hiding_.begin() && std::prev(after)->second >= number;
}

// Whether an object header naming `number` can start at `position`: its
// digits, after a little white space. A few bytes read, never a parse.
bool XrefMerge::names_object(uint64_t position, uint32_t number) const {
  if (position >= file_.size() - header_offset_) return false;
  std::string_view s = file_.substr(header_offset_ + size_t(position));
  size_t p = 0;
  while (p < s.size() && p < 64 && is_pdf_space(s[p])) ++p;
  uint64_t value;
  return read_digits(s, p, value, 11) && value == number && p < s.size() && is_pdf_space(s[p]);
}

bool XrefMerge::add(uint32_t number, const XrefEntry& entry) {
  if (number == 0) return true;
  if (entry.kind == XrefEntry::Kind::free) {
    if (!pending_.empty() && pending_.back().second + 1 == number)
      pending_.back().second = number;
    else if (pending_.size() + hiding_.size() < max_free_runs)
      pending_.emplace_back(number, number);
    return true;
  }
  if (hidden(number)) return true;
  if (entry.kind == XrefEntry::Kind::in_file) {
    if (names_object(entry.position, number))
      ++placed_;
    else if (++misplaced_ && unusable())
      return false;
  }
  rows_.emplace_back(number, entry);
  return rows_.size() < max_objects;
}

void XrefMerge::end_section() {
  for (auto [first, last] : pending_) {
    // Joined with the runs it touches, so the runs stay disjoint.
    auto it = hiding_.upper_bound(first);
    if (it != hiding_.begin() && uint64_t(std::prev(it)->second) + 1 >= first) --it;
    while (it != hiding_.end() && it->first <= uint64_t(last) + 1) {
      first = std::min(first, it->first);
      last = std::max(last, it->second);
      it = hiding_.erase(it);
    }
    hiding_.emplace(first, last);
  }
  pending_.clear();
}

XrefList XrefMerge::entries() && {
  // Stable: of the rows of one number, the first met is the newest.
  std::stable_sort(rows_.begin(), rows_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  rows_.erase(std::unique(rows_.begin(), rows_.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
              rows_.end());
  return std::move(rows_);
}

}  // namespace quirelle
