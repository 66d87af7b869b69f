#pragma once
// What the list guards need to know about each line, computed once per
// stretch of lines.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "html/page/text_line.h"

namespace quirelle {

struct ListFacts {
  std::optional<int> number;  // item_number of the line's text
  bool colon_or_bold = false;  // a ':' among the first 45 characters, or bold text
  bool ends_with_colon = false;  // the trimmed text ends with ':'
  float x0 = 0, y = 0, size = 0;  // where the line starts and its size
};

// The label that starts an item: "1." or "12)", "[3]" (a reference list),
// "(2)", "(b)", "(iv)", "b)" or "iv)". Its value is the number, the letter's
// place in the alphabet or the roman numeral's value.
struct ItemLabel {
  int value = 0;
  size_t length = 0;     // bytes of the label
  bool bracketed = false;  // "[3]"
};
std::optional<ItemLabel> item_label(std::string_view text);

// Bytes of the bullet character that starts `text`, 0 when none does.
size_t bullet_length(std::string_view text);

std::vector<ListFacts> list_facts(std::span<const TextLine> lines);
bool in_numbered_list(const std::vector<ListFacts>& facts, size_t i);
bool list_after_colon(const std::vector<ListFacts>& facts, size_t i);
// Line i and the line right before or after it carry consecutive item
// numbers, start at the same x and follow each other closely: two items of
// a list whose start lies on an earlier page or column.
bool next_to_item(const std::vector<ListFacts>& facts, size_t i);

}  // namespace quirelle
