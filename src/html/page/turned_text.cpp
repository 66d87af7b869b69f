/*
 * Sorts tilted spans into groups by angle and rotates each span's position by minus its group's
 * angle; every other field comes from the span copy.
 */
#include "html/page/turned_text.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quirelle {

std::vector<std::vector<Span>> turned_text_upright(const std::vector<Span>& spans,
                                                   const std::function<bool(const Span&)>& keep) {
  constexpr float degree = std::numbers::pi_v<float> / 180;
  struct Group {
    float angle;
    std::vector<Span> spans;
    size_t characters = 0;
  };
  std::vector<Group> groups;
  for (const Span& s : spans) {
    // Written as !(x > max) so that a NaN angle is skipped here as well.
    if (s.vertical || !(std::fabs(s.angle) > max_upright_angle) || !std::isfinite(s.angle) || !keep(s)) continue;
    // Groups are tried in the order they were made, against their first span's angle; remainder
    // folds the difference into [-pi, pi], so 359.5 and 0.5 degrees join.
    auto group = std::find_if(groups.begin(), groups.end(), [&](const Group& g) {
      return std::fabs(std::remainder(s.angle - g.angle, 2 * std::numbers::pi_v<float>)) <
             turned_group_degrees * degree;
    });
    if (group == groups.end()) group = groups.insert(groups.end(), Group{s.angle, {}, 0});
    Span upright = s;
    // Every span in a group turns by the group's angle, not its own.
    const float c = std::cos(group->angle), d = std::sin(group->angle);
    upright.x = s.x * c + s.y * d;
    upright.y = -s.x * d + s.y * c;
    upright.angle = 0;
    group->spans.push_back(std::move(upright));
    group->characters += s.text.size();
  }
  // Byte counts order the groups; stable_sort keeps first-seen order on ties.
  std::stable_sort(groups.begin(), groups.end(),
                   [](const Group& a, const Group& b) { return a.characters > b.characters; });
  std::vector<std::vector<Span>> out;
  for (Group& g : groups) out.push_back(std::move(g.spans));
  return out;
}

}  // namespace quirelle
