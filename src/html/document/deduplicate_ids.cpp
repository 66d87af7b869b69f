// Repeated ids: pages are rendered independently, so the same anchor or
// figure id can appear on several of them.

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "html/document/html_scan.h"
#include "html/document/repair_passes.h"

namespace quirelle {

std::string deduplicate_ids(std::string_view html) {
  // Every value present, so that a renamed id never takes one that a later
  // element already carries (x, x, x-2 must not give x-2 twice).
  std::unordered_set<std::string> taken;
  for_each_id_value(html, [&](size_t start, size_t end) { taken.emplace(html.substr(start, end - start)); });

  struct Seen {
    size_t count = 0;
    size_t last_suffix = 0;  // every suffix up to this one is taken
  };
  std::unordered_map<std::string_view, Seen> seen;
  std::string out;
  out.reserve(html.size());
  size_t copied = 0;
  for_each_id_value(html, [&](size_t start, size_t end) {
    const std::string_view value = html.substr(start, end - start);
    Seen& s = seen[value];
    if (++s.count == 1) return;
    // The k-th occurrence takes the smallest free suffix from k on.
    std::string renamed;
    for (size_t n = std::max(s.count, s.last_suffix + 1);; ++n) {
      renamed = std::string(value) + "-" + std::to_string(n);
      if (taken.insert(renamed).second) {
        s.last_suffix = n;
        break;
      }
    }
    out.append(html, copied, start - copied);
    out += renamed;
    copied = end;
  });
  out.append(html, copied);
  return out;
}

}  // namespace quirelle
