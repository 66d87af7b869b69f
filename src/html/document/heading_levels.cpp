#include "html/document/heading_levels.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "html/document/html_scan.h"

namespace quirelle {
namespace {

constexpr int max_level = 6;

// Headings whose sizes round to the same half point and that share their
// weight look alike.
struct Look {
  long half_points = 0;
  bool bold = false;
  // The more prominent look first: larger, then bold.
  bool operator<(const Look& other) const {
    if (half_points != other.half_points) return half_points > other.half_points;
    return bold && !other.bold;
  }
};

Look look_of(const HeadingStyle& style) { return {std::lround(2 * style.size), style.bold}; }

struct LookFacts {
  std::map<int, int> depths;  // section number depth: count
  int level = 0;
};

// The level of each look: a numbered look (most of its headings carry a
// number) from the depth of its numbers, any other one just below the
// levels of the looks more prominent than it.
std::map<Look, LookFacts> level_looks(const std::vector<PageResult>& pages, int base) {
  std::map<Look, LookFacts> looks;
  for (const PageResult& page : pages)
    for (const HeadingStyle& style : page.headings) {
      if (style.title) continue;
      LookFacts& facts = looks[look_of(style)];
      ++facts.depths[style.numbered];
    }
  std::set<int> above;
  for (auto& [look, facts] : looks) {
    // Most common depth; ties go to the shallower one, unnumbered (0) first.
    int depth = 0, best = -1;
    for (const auto& [d, count] : facts.depths)
      if (count > best) depth = d, best = count;
    facts.level = depth > 0 ? base + depth - 1 : base + int(above.size());
    facts.level = std::min(facts.level, max_level);
    above.insert(facts.level);
  }
  return looks;
}

}  // namespace

void level_headings(std::vector<PageResult>& pages) {
  // Level 1 is the title's, found or not.
  constexpr int base = 2;
  const std::map<Look, LookFacts> looks = level_looks(pages, base);
  // The levels of the headings that enclose the current one, outermost
  // first: a heading sits one level below the nearest of them whose level is
  // higher than its own, so a heading with nothing above it is a section
  // whatever its look, and no level is skipped.
  std::vector<int> open;
  for (PageResult& page : pages) {
    if (page.headings.empty()) continue;
    const std::vector<HeadingTag> tags = collect_headings(page.html);
    if (tags.size() != page.headings.size()) continue;
    for (size_t i = 0; i < tags.size(); ++i) {
      const HeadingStyle& style = page.headings[i];
      int level = 1;
      if (style.title) {
        open.clear();
      } else {
        // A numbered heading keeps the depth of its own number.
        const int by_look = style.numbered > 0 ? std::min(base + style.numbered - 1, max_level)
                                               : looks.at(look_of(style)).level;
        while (!open.empty() && open.back() >= by_look) open.pop_back();
        level = std::min(base + int(open.size()), max_level);
        open.push_back(by_look);
      }
      const char digit = char('0' + level);
      page.html[tags[i].start + 2] = digit;
      page.html[tags[i].inner_end + 3] = digit;
    }
  }
}

}  // namespace quirelle
