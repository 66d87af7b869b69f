/*
 * Moves numbered footnotes out of the asides found from `from` on to just after the top-level
 * block that cites them. place_footnotes first reads each aside into notes, each a paragraph
 * starting "N. " plus any unnumbered paragraphs after it. It then finds each note's "<sup>N</sup>"
 * marker outside the asides and uses block_end to get the end of the block holding it. Last, it
 * rebuilds the HTML in one pass: notes bound for the same position share one new aside, and each
 * old aside keeps only its leading unnumbered paragraphs and the notes that found no marker.
 */
#include "html/page/footnotes.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "html/page/text_features.h"

namespace quirelle {
namespace {

constexpr std::string_view aside_open = "<aside>";
constexpr std::string_view aside_close = "</aside>";

// The elements that nest blocks in the page's HTML; the inline ones and
// the inside of an SVG never hold a paragraph.
constexpr std::array<std::string_view, 14> block_tags = {"p",  "ul", "ol", "li", "table", "figure", "aside",
                                                         "pre", "h1", "h2", "h3", "h4",    "h5",     "h6"};

// `html` is a view into the string that place_footnotes rebuilds, so it is valid only until that
// string is replaced at the end.
struct Note {
  std::string number;
  std::string_view html;  // its paragraphs, "<p>N. …</p>" and any that go on with it
  size_t target = std::string::npos;  // where it moves to
};

struct Aside {
  size_t begin = 0, end = 0;  // of the whole element, tags included
  std::vector<Note> notes;
  std::string_view unnumbered;  // paragraphs before the first numbered one
};

bool is_block_tag(std::string_view name) {
  return std::find(block_tags.begin(), block_tags.end(), name) != block_tags.end();
}

// The number a note paragraph starts with ("12. text"), or nothing.
std::string_view note_number(std::string_view paragraph) {
  // The digits must come right after the first '>' and be followed by ". ": "<p>12. Text</p>"
  // gives "12", while "<p>12 Text</p>" gives nothing.
  const size_t text = paragraph.find('>');
  if (text == std::string_view::npos) return {};
  std::string_view rest = paragraph.substr(text + 1);
  size_t digits = 0;
  while (digits < rest.size() && is_ascii_digit(rest[digits])) ++digits;
  if (digits == 0 || !rest.substr(digits).starts_with(". ")) return {};
  return rest.substr(0, digits);
}

Aside read_aside(std::string_view html, size_t begin, size_t end) {
  Aside aside{begin, end, {}, {}};
  size_t at = begin + aside_open.size();
  const size_t inner_end = end - aside_close.size();
  // The inside is cut into pieces ending at each "</p>"; a last piece without one runs to the
  // closing tag.
  while (at < inner_end) {
    size_t close = html.find("</p>", at);
    close = close == std::string_view::npos || close + 4 > inner_end ? inner_end : close + 4;
    const std::string_view paragraph = html.substr(at, close - at);
    const std::string_view number = note_number(paragraph);
    if (!number.empty()) {
      aside.notes.push_back(Note{std::string(number), paragraph});
    } else if (!aside.notes.empty()) {
      Note& last = aside.notes.back();
      // An unnumbered paragraph after a note goes on with that note, so the note's view is widened
      // to end where this paragraph ends.
      last.html = html.substr(last.html.data() - html.data(), close - size_t(last.html.data() - html.data()));
    } else {
      // The view is widened again from the start of the inside each time, so it covers every
      // paragraph up to here.
      aside.unnumbered = html.substr(aside.begin + aside_open.size(), close - aside.begin - aside_open.size());
    }
    at = close;
  }
  return aside;
}

bool inside_asides(const std::vector<Aside>& asides, size_t at) {
  return std::any_of(asides.begin(), asides.end(), [&](const Aside& a) { return at >= a.begin && at < a.end; });
}

// Where the top-level block holding position `at` ends, or npos.
size_t block_end(std::string_view html, size_t from, size_t at) {
  // Only block tags change the depth, counted from `from`. In "<p>a<sup>1</sup></p>" with `at` on
  // the sup, the </p> brings the depth back to 0, and the position just past its '>' is returned.
  int depth = 0;
  size_t i = from;
  while ((i = html.find('<', i)) != std::string_view::npos) {
    const bool closing = i + 1 < html.size() && html[i + 1] == '/';
    const size_t name_start = i + (closing ? 2 : 1);
    size_t name_end = name_start;
    while (name_end < html.size() && (is_ascii_letter(html[name_end]) || is_ascii_digit(html[name_end]))) ++name_end;
    const size_t tag_end = html.find('>', name_end);
    if (tag_end == std::string_view::npos) return std::string_view::npos;
    if (is_block_tag(html.substr(name_start, name_end - name_start))) {
      depth += closing ? -1 : 1;
      // A block that closed before `at` also brings the depth to 0; the i > at test makes sure the
      // end taken is that of the block holding the marker.
      if (closing && depth == 0 && i > at) return tag_end + 1;
    }
    i = tag_end + 1;
  }
  return std::string_view::npos;
}

}  // namespace

void place_footnotes(std::string& html, size_t from) {
  std::vector<Aside> asides;
  for (size_t at = html.find(aside_open, from); at != std::string::npos; at = html.find(aside_open, at)) {
    const size_t close = html.find(aside_close, at);
    if (close == std::string::npos) break;
    asides.push_back(read_aside(html, at, close + aside_close.size()));
    // The next search starts at this closing tag, so an "<aside>" opened before it is not read as
    // a separate aside.
    at = close;
  }
  bool moved = false;
  for (Aside& aside : asides) {
    for (Note& note : aside.notes) {
      const std::string marker = "<sup>" + note.number + "</sup>";
      size_t at = html.find(marker, from);
      while (at != std::string::npos && inside_asides(asides, at)) at = html.find(marker, at + 1);
      if (at == std::string::npos) continue;
      note.target = block_end(html, from, at);
      moved = moved || note.target != std::string::npos;
    }
  }
  // When no note found a target, the HTML is left exactly as it was.
  if (!moved) return;

  // Insertions in page order; a note keeps its place among those that go
  // to the same block.
  struct Insertion {
    size_t at;
    const Note* note;
  };
  std::vector<Insertion> insertions;
  for (const Aside& aside : asides)
    for (const Note& note : aside.notes)
      if (note.target != std::string::npos) insertions.push_back({note.target, &note});
  // Sorting is stable, so notes with the same target keep their aside and note order.
  std::stable_sort(insertions.begin(), insertions.end(),
                   [](const Insertion& a, const Insertion& b) { return a.at < b.at; });

  std::string out(html, 0, from);
  out.reserve(html.size() + insertions.size() * (aside_open.size() + aside_close.size()));
  size_t at = from, next_insertion = 0;
  // Copies the source up to each due target and writes one aside holding every note for that
  // target. `at` marks how far html has been copied.
  auto insert_due = [&](size_t upto) {
    while (next_insertion < insertions.size() && insertions[next_insertion].at <= upto) {
      const size_t group = insertions[next_insertion].at;
      out.append(html, at, group - at);
      at = group;
      out += aside_open;
      for (; next_insertion < insertions.size() && insertions[next_insertion].at == group; ++next_insertion)
        out += insertions[next_insertion].note->html;
      out += aside_close;
    }
  };
  for (const Aside& aside : asides) {
    // Notes whose target lies at or before this aside are written first, which keeps the output in
    // page order.
    insert_due(aside.begin);
    out.append(html, at, aside.begin - at);
    std::string kept(aside.unnumbered);
    for (const Note& note : aside.notes)
      if (note.target == std::string::npos) kept += note.html;
    // An aside whose notes all moved and which has no leading paragraphs is dropped instead of
    // being written empty.
    if (!kept.empty()) out += std::string(aside_open) + kept + std::string(aside_close);
    at = aside.end;
  }
  insert_due(html.size());
  out.append(html, at, std::string::npos);
  // The notes' views point into the old html, so it is replaced only after they have all been
  // copied.
  html = std::move(out);
}

}  // namespace quirelle
