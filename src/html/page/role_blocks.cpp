/*
 * Writes the lines that carry a structure role as blocks: a heading's lines become one <hN>, and a
 * run of list-item lines becomes nested <ul> and <ol> elements. role_block_end groups lines whose
 * whole role is equal, so two neighbouring items stay apart. write_role_list strips each item's
 * own label and keeps its open lists on a stack of levels.
 */
#include "html/page/role_blocks.h"

#include <algorithm>
#include <vector>

#include "html/page/blocks.h"
#include "html/page/inline_html.h"
#include "html/page/text_features.h"
#include "text/unicode.h"
#include "document/utf8.h"

namespace quirelle {
namespace {

// Bullet characters an author's label may hold; the list shows its own.
bool is_label_bullet(char32_t c) {
  return c == 0x2022 || c == 0x2023 || c == 0x25AA || c == 0x25AB || c == 0x25CF || c == 0x25E6 || c == 0x25A0 ||
         c == 0x25A1 || c == 0x2013 || c == 0x2014 || c == 0x2212 || c == 0x00B7 || c == 0x2043 || c == '-' ||
         c == '*' || (c >= 0xE000 && c <= 0xF8FF);
}

// The item's text without a leading bullet or item number, which the list
// element shows.
std::string_view without_label(std::string_view text) {
  text = trim_leading_whitespace(text);
  size_t i = 0;
  // A bullet counts only as a whole word: a '-' that is followed by a space, or that ends the
  // text, is removed, while '-5' keeps its sign.
  if (!text.empty() && is_label_bullet(next_code_point(text, i)) && (i == text.size() || text[i] == ' '))
    text.remove_prefix(i);
  else if (item_number(text)) {
    // The leading digits and the one character after them are removed: '12. Text' loses '12.', and
    // the trim then leaves 'Text'.
    size_t digits = 0;
    while (digits < text.size() && is_ascii_digit(text[digits])) ++digits;
    text.remove_prefix(digits + 1);
  }
  return trim_whitespace(text);
}

struct OpenList {
  uint8_t level;
  bool numbered;
};

}  // namespace

size_t role_block_end(std::span<const TextLine> lines, size_t i) {
  // Starts one past i, so the result is always greater than i and the callers' loops always move
  // on; i must be inside lines.
  size_t end = i + 1;
  while (end < lines.size() && lines[end].role == lines[i].role) ++end;
  return end;
}

void write_role_heading(std::span<const TextLine> lines, size_t i, size_t end, std::string& out) {
  const std::string h = std::to_string(std::clamp<int>(lines[i].role.level, 1, 6));
  std::string text;
  for (size_t j = i; j < end; ++j) append_line_html(text, trim_whitespace(inline_html(lines[j].runs)));
  out += "<h" + h + ">" + std::string(trim_whitespace(text)) + "</h" + h + ">";
}

size_t write_role_list(std::span<const TextLine> lines, size_t i, std::string& out) {
  std::vector<OpenList> open;
  auto close_to = [&](uint8_t level) {
    while (!open.empty() && open.back().level > level) {
      out += open.back().numbered ? "</li></ol>" : "</li></ul>";
      open.pop_back();
    }
  };
  size_t j = i;
  while (j < lines.size() && lines[j].role.kind == BlockRole::list_item) {
    const size_t end = role_block_end(lines, j);
    // The item's runs, its lines joined by spaces, so that links and
    // emphasis stay; the label goes from the first.
    std::vector<TextRun> runs;
    for (size_t k = j; k < end; ++k) {
      // A single space is appended to the previous run, so the last word of one line does not run
      // into the first word of the next.
      if (!runs.empty() && !lines[k].runs.empty()) runs.back().text += ' ';
      runs.insert(runs.end(), lines[k].runs.begin(), lines[k].runs.end());
    }
    const std::string first = runs.empty() ? std::string() : runs[0].text;
    if (!runs.empty()) {
      runs[0].text = without_label(first);
      // Trimming the label also removed the run's trailing space; it is put back when the first
      // run ended with one, so its last word stays apart from the next run.
      if (!runs[0].text.empty() && trim_whitespace(first).size() < first.size() && first.back() == ' ')
        runs[0].text += ' ';  // the space before the next run
    }
    const uint8_t level = lines[j].role.level;
    close_to(level);
    // A deeper item opens a new list inside the still-open <li> of the item before it. An item at
    // the same level closes that <li> first. Only an item that opens a list decides whether that
    // list is numbered.
    if (open.empty() || open.back().level < level) {
      const bool numbered = item_number(trim_leading_whitespace(first)).has_value();
      out += numbered ? "<ol>" : "<ul>";
      open.push_back({level, numbered});
    } else {
      out += "</li>";
    }
    out += "<li>" + std::string(trim_whitespace(inline_html(runs)));
    j = end;
  }
  close_to(0);
  return j;
}

}  // namespace quirelle
