#include "html/page/blocks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "html/page/headings.h"
#include "html/page/inline_html.h"
#include "html/page/list_facts.h"
#include "html/page/role_blocks.h"
#include "html/page/text_features.h"
#include "text/unicode.h"
#include "document/utf8.h"

namespace quirelle {
namespace {

// Footnote asides: runs of 2 to 12 consecutive lines smaller than 0.86 of the
// body size (compared with <) whose first line lies in the lower 45% of the
// stretch (compared with <), or a single such line that reads as a note.
constexpr size_t min_aside_lines = 2;
constexpr size_t max_aside_lines = 12;
constexpr float aside_size_ratio = 0.86f;
constexpr float aside_top_fraction = 0.45f;
// A footnote starts with a number of 1 or 2 digits.
constexpr size_t max_footnote_digits = 2;
// A single small line is a footnote aside when it starts with a footnote
// number and holds at least this many words after it (compared with >=): a
// short footer ("3 Annual report") is not.
constexpr size_t single_note_min_words = 5;
// Headings of title size become h1 when the title size exceeds 1.25 body
// sizes (>) and the line is at most 0.5 points smaller than it (>=).
constexpr float title_heading_ratio = 1.25f;
constexpr float title_heading_margin = 0.5f;
// A line more than half a body size above its predecessor (compared with <=
// for staying) starts elsewhere, e.g. at the top of the next column.
constexpr float max_rise_em = 0.5f;
// Indented lines start more than max(0.35 body sizes, 2.5 points) right of
// the group's leftmost line (compared with >).
constexpr float indent_em = 0.35f;
constexpr float min_indent = 2.5f;
// A gap larger than 1.25 median line gaps + 0.5 points (compared with <=
// for staying) separates paragraphs.
constexpr float break_gap_factor = 1.25f;
constexpr float break_gap_slack = 0.5f;
// A list item continues on lines starting at most 0.3 body sizes left of it
// (compared with >=) and less than 1.6 body sizes below the previous one (<).
constexpr float item_outdent_em = 0.3f;
constexpr float item_max_drop_em = 1.6f;
// A line starting within 0.5 body sizes of an item's text or of where the
// list's lines hung before (<=) is at a hanging indent, one within as much
// of the bullet at the list's margin. A step down more than 1.15 line steps
// (>), the step scaled to the line's size, is a gap.
constexpr float hang_tolerance_em = 0.5f;
constexpr float item_step_slack = 1.15f;
// A line that closes a sentence ended its item when the next line's first
// word, a space of 0.3 and a slack of 0.5 of that line's size would have
// fitted after it (<=) within the list's right edge.
constexpr float word_space_em = 0.3f;
constexpr float wrap_slack_em = 0.5f;
// Line steps are 0.8 (>=) to 2 (<) line sizes: a smaller one steps to a
// subscript or a formula's piece, a larger one is a gap.
constexpr float min_line_step_em = 0.8f;
constexpr float max_line_step_em = 2.0f;
// A bullet on a line of its own starts the next line when their baselines
// lie at most 0.5 sizes apart (<=) and the text starts at most 3 sizes
// right of it (<=).
constexpr float bullet_baseline_em = 0.5f;
constexpr float bullet_reach_em = 3.0f;
// Code indentation: lines of at least 4 characters measure the advance, and
// no line is indented by more than 80 spaces.
constexpr size_t min_advance_chars = 4;
constexpr size_t max_code_indent = 80;
constexpr float blank_step_ratio = 1.5f;
constexpr size_t max_code_blanks = 3;
// Items are set in the body size: more than 1.2 body sizes (>) is a
// title's size.
constexpr float large_item_ratio = 1.2f;
// An item more than 1.2 body sizes right of its list's first item (compared
// with >) is nested in the item before it; one more than 5 body sizes right
// (>) starts the next column, not a nested list.
constexpr float nest_em = 1.2f;
constexpr float max_nest_em = 5.0f;

// Lines of one row have baselines at most 0.25 of their size apart (<=);
// header cells differ in size by at most 0.5 points (<=).
constexpr float row_baseline_em = 0.25f;
constexpr float row_size_tolerance = 0.5f;
// A heading's next line lies at most 1.6 of its size below (<=), reaches at
// most 2 sizes past its right end (<=) and has fewer than 13 words (<).
constexpr float heading_line_gap_em = 1.6f;
constexpr float heading_width_slack_em = 2;
constexpr size_t max_heading_continuation_words = 13;
// A page number has 1 to 4 characters.
constexpr size_t max_page_number_chars = 4;

bool is_page_number(std::string_view text) {
  if (text.empty() || text.size() > max_page_number_chars) return false;
  const bool digits = std::all_of(text.begin(), text.end(), [](char c) { return is_ascii_digit(c); });
  const bool roman = std::all_of(text.begin(), text.end(),
                                 [](char c) { return std::string_view("ivxlc").find(c) != std::string_view::npos; });
  return digits || roman;
}

// The item's text without its bullet or label.
std::string_view item_text(std::string_view text) {
  text = trim_leading_whitespace(text);
  while (const size_t n = bullet_length(text)) text = trim_leading_whitespace(text.substr(n));
  if (const auto label = item_label(text)) text = text.substr(label->length);
  return trim_whitespace(text);
}

// Starts a footnote: 1 or 2 digits, then nothing or a word or a quotation.
bool footnote_start(std::string_view rest) {
  if (rest.empty()) return true;
  const char32_t c = first_code_point(rest);
  return is_letter(c) || c == 0x201C || c == '"' || c == '\'';
}

bool all_bold(const TextLine& line) {
  bool any = false;
  for (const TextRun& run : line.runs) {
    if (is_whitespace_only(run.text)) continue;
    if (!run.bold) return false;
    any = true;
  }
  return any;
}

bool ends_with_sentence(std::string_view text) {
  return !text.empty() && std::string_view(".:;!?").find(text.back()) != std::string_view::npos;
}

// Appends the runs of a heading's next line (inline HTML puts a space
// between runs); a word the line end broke with a hyphen ("im-" / "munity")
// is joined in the run that holds its start.
void join_runs(std::vector<TextRun>& runs, const std::vector<TextRun>& more) {
  auto last = std::find_if(runs.rbegin(), runs.rend(), [](const TextRun& r) { return !is_whitespace_only(r.text); });
  auto first = std::find_if(more.begin(), more.end(), [](const TextRun& r) { return !is_whitespace_only(r.text); });
  if (last != runs.rend() && first != more.end()) {
    const std::string_view text = trim_whitespace(last->text);
    const std::string_view start = trim_whitespace(first->text);
    if (text.size() > 1 && text.back() == '-' && is_lower_letter(first_code_point(start))) {
      last->text = std::string(text.substr(0, text.size() - 1)) + std::string(start);
      ++first;
    }
  }
  runs.insert(runs.end(), first, more.end());
}

HeadingStyle heading_style(std::span<const TextRun> runs, float size) {
  HeadingStyle style;
  style.size = size;
  std::string text;
  bool any = false;
  style.bold = true;
  for (const TextRun& run : runs) {
    text += run.text;
    if (is_whitespace_only(run.text)) continue;
    any = true;
    style.bold = style.bold && run.bold;
  }
  style.bold = any && style.bold;
  const std::string_view t = trim_whitespace(text);
  if (const std::optional<int> depth = section_number(t)) style.numbered = *depth;
  else if (roman_number(t)) style.numbered = 1;
  return style;
}

// The indentation of each line of a code block, in spaces, that its text
// does not hold: its start's distance from the block's left edge over the
// font's advance, which is the median over the block's lines of their width
// per character. Producers that write the spaces start every line at the
// edge and keep them in the text.
std::vector<size_t> code_indents(std::span<const TextLine> lines, std::span<const std::string> texts) {
  std::vector<size_t> indents(lines.size(), 0);
  std::vector<float> advances;
  float left = std::numeric_limits<float>::infinity();
  for (size_t k = 0; k < lines.size(); ++k) {
    const std::string_view text = trim_whitespace(texts[k]);
    if (text.empty()) continue;
    left = std::min(left, lines[k].x0);
    size_t chars = 0;
    for (size_t b = 0; b < text.size(); next_code_point(text, b)) ++chars;
    if (chars >= min_advance_chars) advances.push_back((lines[k].x_end - lines[k].x0) / float(chars));
  }
  if (advances.empty()) return indents;
  std::nth_element(advances.begin(), advances.begin() + long(advances.size() / 2), advances.end());
  const float advance = advances[advances.size() / 2];
  if (!(advance > 0)) return indents;
  for (size_t k = 0; k < lines.size(); ++k) {
    const float columns = std::round((lines[k].x0 - left) / advance);
    if (columns > 0 && !is_whitespace_only(texts[k])) indents[k] = std::min(size_t(columns), max_code_indent);
  }
  return indents;
}

// The empty lines before each line of a code block that the page shows as
// space: a step down more than 1.5 times the block's median line step
// holds round(step / median) - 1 of them, at most 3.
std::vector<size_t> code_blank_lines(std::span<const TextLine> lines) {
  std::vector<size_t> blanks(lines.size(), 0);
  std::vector<float> steps;
  for (size_t k = 1; k < lines.size(); ++k)
    if (const float step = lines[k - 1].y - lines[k].y; step > 0) steps.push_back(step);
  if (steps.empty()) return blanks;
  // The lower median: of two steps, the smaller is the line step.
  std::nth_element(steps.begin(), steps.begin() + long((steps.size() - 1) / 2), steps.end());
  const float median = steps[(steps.size() - 1) / 2];
  for (size_t k = 1; k < lines.size(); ++k) {
    const float step = lines[k - 1].y - lines[k].y;
    if (step > blank_step_ratio * median)
      blanks[k] = std::min(size_t(std::lround(step / median)) - 1, max_code_blanks);
  }
  return blanks;
}

// The usual step from one line to the next: the median of the steps down
// between the bounds above, 0 when there are none.
float line_step(std::span<const TextLine> lines) {
  std::vector<float> steps;
  for (size_t k = 1; k < lines.size(); ++k) {
    const float step = lines[k - 1].y - lines[k].y;
    const float size = std::max(lines[k - 1].size, lines[k].size);
    if (step >= min_line_step_em * size && step < max_line_step_em * size) steps.push_back(step);
  }
  if (steps.empty()) return 0;
  std::nth_element(steps.begin(), steps.begin() + long(steps.size() / 2), steps.end());
  return steps[steps.size() / 2];
}

// Where an item's own text starts, right of its bullet or label (`marker`
// bytes of `text`): the next span when the first holds just the marker,
// else the marker's share of the first span's characters.
float item_text_x(const TextLine& line, std::string_view text, size_t marker) {
  if (line.shape_bullet || marker == 0) return line.x0;
  const size_t head_bytes = line.head_bytes > 0 ? std::min(size_t(line.head_bytes), text.size()) : text.size();
  const float head_end = line.head_bytes > 0 ? line.head_end : line.x_end;
  const std::string_view head = trim_whitespace(text.substr(0, head_bytes));
  const size_t head_stop = head.empty() ? 0 : size_t(head.data() - text.data()) + head.size();
  if (line.head_bytes > 0 && line.next_x > 0 && marker >= head_stop) return line.next_x;
  const uint64_t chars = count_code_points(text.substr(0, head_bytes));
  if (chars == 0) return line.x0;
  const float share = float(count_code_points(text.substr(0, std::min(marker, head_bytes)))) / float(chars);
  return line.x0 + (head_end - line.x0) * share;
}

// Whether one line reads as a whole footnote: its number, then a sentence.
bool single_line_note(std::string_view text) {
  text = trim_leading_whitespace(text);
  size_t digits = 0;
  while (digits < text.size() && is_ascii_digit(text[digits])) ++digits;
  const std::string_view rest = trim_leading_whitespace(text.substr(digits));
  if (digits < 1 || digits > max_footnote_digits || rest.empty() || !footnote_start(rest)) return false;
  const size_t words = size_t(std::count(rest.begin(), rest.end(), ' ')) + 1;
  return words >= single_note_min_words;
}

class Assembler {
 public:
  Assembler(std::span<const TextLine> lines, float body, float title, std::string& out,
            std::vector<HeadingStyle>* styles)
      : lines_(lines), body_(body), title_(title), out_(out), styles_(styles), facts_(list_facts(lines)),
        line_step_(line_step(lines)) {
    for (const TextLine& line : lines) {
      texts_.push_back(line_text(line));
      // A marker with nothing after it ("5." left over from "Table 3-5.")
      // is text, not an empty item that would drop it.
      // A small shape drawn left of the line is its bullet.
      const ListMarker marker = line.shape_bullet ? ListMarker::bullet : list_marker(texts_.back());
      // Nor is a line of a printed table of contents an item.
      const bool text_only = item_text(texts_.back()).empty() || contents_entry(texts_.back());
      markers_.push_back(text_only ? ListMarker::none : marker);
    }
    for (const TextLine& line : lines) labelled_.push_back(starts_with_label(line));
    headings_.resize(lines.size());
    heading_known_.resize(lines.size());
    aside_.resize(lines.size());
  }

  void run() {
    mark_asides();
    size_t i = 0;
    while (i < lines_.size()) i = block_at(i);
    flush();
  }

 private:
  std::span<const TextLine> lines_;
  float body_, title_;
  std::string& out_;
  std::vector<HeadingStyle>* styles_;
  std::vector<ListFacts> facts_;
  float line_step_;
  std::vector<std::string> texts_;
  std::vector<ListMarker> markers_;
  std::vector<std::optional<HeadingMatch>> headings_;
  std::vector<bool> heading_known_;
  std::vector<bool> aside_;
  std::vector<bool> labelled_;  // opens with a bold label such as "Warning."
  std::string pending_;  // inline HTML of the paragraph being built
  bool pending_rtl_ = false;  // its first line reads from the right

  const std::optional<HeadingMatch>& heading(size_t i) {
    if (!heading_known_[i]) {
      // The tree's heading lines are written by role_block_at; a line it
      // calls anything else is no heading, however large or bold.
      headings_[i] = lines_[i].role.kind == BlockRole::none ? classify_heading(lines_[i], body_) : std::nullopt;
      if (headings_[i] && in_row(i)) headings_[i].reset();
      heading_known_[i] = true;
    }
    return headings_[i];
  }

  // A line that shares its baseline with its neighbour in reading order is
  // a piece of a row, not a heading: a contents entry whose page number
  // stands apart on the right, or a cell of a table's header row.
  bool in_row(size_t i) const {
    for (size_t j : {i - 1, i + 1}) {
      if (j >= lines_.size()) continue;
      const TextLine& a = lines_[i];
      const TextLine& b = lines_[j];
      if (std::fabs(a.y - b.y) > row_baseline_em * std::max(a.size, b.size)) continue;
      if (j > i && b.x0 >= a.x_end && is_page_number(trim_whitespace(texts_[j]))) return true;
      if (std::fabs(a.size - b.size) <= row_size_tolerance && classify_heading(b, body_)) return true;
    }
    return false;
  }
  // A line with a bullet in the body's size (a larger one is an ornament of
  // a title), or one of a numbered list, is an item, never a heading.
  bool guarded(size_t i) const {
    return (markers_[i] == ListMarker::bullet && lines_[i].size <= large_item_ratio * body_) ||
           in_numbered_list(facts_, i) || list_after_colon(facts_, i) || next_to_item(facts_, i);
  }
  bool blank(size_t i) const { return is_whitespace_only(texts_[i]); }
  // A numbered line in a font larger than the body's that no list guard
  // holds is a section title the heading rules turned down, not an item.
  bool lone_large_number(size_t i) {
    return markers_[i] == ListMarker::numbered && lines_[i].size > large_item_ratio * body_ && !guarded(i);
  }
  // "[3] A. Author, Title (1999)": a reference list is a list, years and
  // initials included.
  bool reference_item(size_t i) const {
    const auto label = item_label(trim_leading_whitespace(texts_[i]));
    return label && label->bracketed;
  }
  // Line i is in another element of the tree than the line before it.
  bool new_element(size_t i) const {
    const LineRole &role = lines_[i].role, &before = lines_[i - 1].role;
    return role.kind != BlockRole::none && before.kind != BlockRole::none && role.block != before.block;
  }
  bool starts_role_block(size_t i) const {
    const BlockRole kind = lines_[i].role.kind;
    return kind == BlockRole::heading || kind == BlockRole::list_item || kind == BlockRole::code;
  }

  void flush() {
    const std::string_view text = trim_whitespace(pending_);
    if (!text.empty()) out_ += (pending_rtl_ ? "<p dir=\"rtl\">" : "<p>") + std::string(text) + "</p>";
    pending_.clear();
  }

  // Lines that produce no inline HTML add nothing, not even a space. A
  // paragraph takes its direction from its first line.
  void append_line(std::string_view html, bool rtl) {
    html = trim_whitespace(html);
    if (html.empty()) return;
    if (pending_.empty()) pending_rtl_ = rtl;
    append_line_html(pending_, html);
  }

  void mark_asides() {
    if (lines_.size() < 2) return;
    float bottom = lines_[0].y, top = lines_[0].y;
    for (const TextLine& line : lines_) bottom = std::min(bottom, line.y), top = std::max(top, line.y);
    const float split = bottom + (top - bottom) * aside_top_fraction;
    const float small = aside_size_ratio * body_;
    size_t i = 0;
    while (i < lines_.size()) {
      if (blank(i) || !(lines_[i].size < small)) {
        ++i;
        continue;
      }
      size_t end = i + 1;
      while (end < lines_.size() && !blank(end) && lines_[end].size < small) ++end;
      const size_t count = end - i;
      const bool enough = count >= min_aside_lines || (count == 1 && single_line_note(texts_[i]));
      // A stretch of nothing but small lines (under a table, say) has no
      // lower part of its own; its first line must start a note.
      const bool low = lines_[i].y < split || (i == 0 && end == lines_.size() && single_line_note(texts_[i]));
      if (enough && count <= max_aside_lines && low)
        std::fill(aside_.begin() + long(i), aside_.begin() + long(end), true);
      i = end;
    }
  }

  // Handles the block starting at line i; returns the next line to handle.
  size_t block_at(size_t i) {
    if (lines_[i].role.kind != BlockRole::none) {
      if (const size_t next = role_block_at(i)) return next;
    }
    if (aside_[i]) return aside_at(i);
    if (!guarded(i)) {
      if (const auto& match = heading(i)) return heading_at(i, *match);
    }
    const std::string& text = texts_[i];
    if (markers_[i] != ListMarker::none && (reference_item(i) || (!contains_year(text) && count_initials(text) < 2)) &&
        !lone_large_number(i))
      return list_at(i);
    if (lines_[i].is_mono && !blank(i)) return code_at(i);
    return group_at(i);
  }

  // What the structure tree says the line starts: a heading or title with
  // its author's level, a list, code; 0 leaves the line to the layout rules
  // (a paragraph, whose lines they group, and what the tree says less of).
  size_t role_block_at(size_t i) {
    switch (lines_[i].role.kind) {
      case BlockRole::heading: {
        flush();
        const size_t end = role_block_end(lines_, i);
        write_role_heading(lines_, i, end, out_);
        return end;
      }
      case BlockRole::list_item:
        flush();
        return write_role_list(lines_, i, out_);
      case BlockRole::code: {
        // The author's code keeps its lines, whatever its font.
        flush();
        const size_t end = role_block_end(lines_, i);
        out_ += "<pre><code>";
        for (size_t j = i; j < end; ++j) out_ += escape_html(texts_[j]) + '\n';
        out_ += "</code></pre>";
        return end;
      }
      default:
        return 0;
    }
  }

  size_t aside_at(size_t i) {
    flush();
    out_ += "<aside>";
    size_t j = i;
    for (; j < lines_.size() && aside_[j]; ++j) {
      const std::string_view text = trim_leading_whitespace(texts_[j]);
      size_t digits = 0;
      while (digits < text.size() && is_ascii_digit(text[digits])) ++digits;
      const std::string_view rest = trim_leading_whitespace(text.substr(digits));
      if (digits >= 1 && digits <= max_footnote_digits && footnote_start(rest)) {
        flush();
        pending_ = std::string(text.substr(0, digits)) + ". " + escape_html(rest);
        pending_rtl_ = lines_[j].rtl;
      } else {
        append_line(inline_html(lines_[j].runs), lines_[j].rtl);
      }
    }
    flush();
    out_ += "</aside>";
    return j;
  }

  size_t heading_at(size_t i, HeadingMatch match) {
    flush();
    const TextLine& line = lines_[i];
    int h = 6;
    if (title_ > title_heading_ratio * body_ && line.size >= title_ - title_heading_margin) h = 1;
    else if (match.level >= -1 && match.level <= 4) h = match.level + 1;
    const size_t k = std::min(match.run_count, line.runs.size());
    std::vector<TextRun> runs = line.runs;
    size_t head = k, next = i + 1;
    if (k == line.runs.size()) {
      for (; next < lines_.size() && continues_heading(next - 1, next, match.level); ++next)
        join_runs(runs, lines_[next].runs);
      head = runs.size();
    }
    const std::span<const TextRun> all(runs);
    out_ += "<h" + std::to_string(h) + ">" + inline_html(all.first(head)) + "</h" + std::to_string(h) + ">";
    if (styles_) styles_->push_back(heading_style(all.first(head), line.size));
    if (head < all.size()) append_line(inline_html(all.subspan(head)), line.rtl);  // run-in heading: body text follows
    return next;
  }

  // Line j carries on the heading of line i: a heading set over two lines
  // ("2 Experiment 1: household" / "size"). It follows right below in the
  // same size and weight, within the heading's width, short, not numbered
  // and not a heading of another level (`level` is the heading's); line i
  // does not end a sentence.
  bool continues_heading(size_t i, size_t j, int level) {
    const TextLine& a = lines_[i];
    const TextLine& b = lines_[j];
    if (aside_[j] || b.is_mono || markers_[j] != ListMarker::none || blank(j)) return false;
    const float drop = a.y - b.y;
    if (!(drop > 0) || drop > heading_line_gap_em * a.size || std::fabs(a.size - b.size) > row_size_tolerance)
      return false;
    if (b.x0 < a.x0 - a.size || b.x_end > a.x_end + a.size * heading_width_slack_em) return false;
    if (all_bold(a) != all_bold(b)) return false;
    const std::string_view head = trim_whitespace(texts_[i]), tail = trim_whitespace(texts_[j]);
    if (ends_with_sentence(head) || count_words(tail) >= max_heading_continuation_words) return false;
    if (section_number(tail) || roman_number(tail)) return false;
    const std::optional<HeadingMatch>& own = heading(j);
    return !own || (own->run_count >= b.runs.size() && own->level == level);
  }


  // The first line always belongs to the block: it is monospaced and not a
  // list item, even when its text looks like one but holds a year or initials.
  size_t code_at(size_t i) {
    flush();
    size_t end = i + 1;
    while (end < lines_.size() && lines_[end].is_mono && markers_[end] == ListMarker::none) ++end;
    const std::vector<size_t> indents = code_indents(lines_.subspan(i, end - i), std::span(texts_).subspan(i, end - i));
    const std::vector<size_t> blanks = code_blank_lines(lines_.subspan(i, end - i));
    out_ += "<pre><code>";
    for (size_t j = i; j < end; ++j) {
      out_.append(blanks[j - i], '\n');
      out_.append(indents[j - i], ' ');
      out_ += escape_html(texts_[j]);
      out_ += '\n';
    }
    out_ += "</code></pre>";
    return end;
  }

  size_t group_at(size_t i) {
    size_t end = i + 1;
    while (end < lines_.size() && !aside_[end] && !lines_[end].is_mono && markers_[end] == ListMarker::none &&
           !heading(end) && !starts_role_block(end) && !labelled_[end] &&
           lines_[end].y <= lines_[end - 1].y + max_rise_em * body_)
      ++end;
    const std::span<const TextLine> group = lines_.subspan(i, end - i);

    float threshold = std::numeric_limits<float>::infinity();
    bool normal = true;
    if (group.size() > 1) {
      float x_min = group[0].x0;
      for (const TextLine& line : group) x_min = std::min(x_min, line.x0);
      threshold = x_min + std::max(indent_em * body_, min_indent);
      const size_t indented = size_t(std::count_if(group.begin(), group.end(),
                                                   [&](const TextLine& line) { return line.x0 > threshold; }));
      normal = group.size() >= 2 * indented;
    }

    std::vector<float> gaps;
    for (size_t j = 1; j < group.size(); ++j)
      if (const float gap = group[j - 1].y - group[j].y; gap > 0) gaps.push_back(gap);
    std::sort(gaps.begin(), gaps.end());
    const float median = gaps.empty() ? 0 : gaps[gaps.size() / 2];
    const float break_gap = break_gap_factor * median + break_gap_slack;

    // Normal style: an indented line opens a paragraph; hanging style
    // (reference lists): a flush line does.
    auto flush_left = [&](const TextLine& line) { return line.x0 <= threshold; };
    if (!pending_.empty() && (flush_left(group[0]) != normal || labelled_[i])) flush();
    append_line(inline_html(group[0].runs), group[0].rtl);
    for (size_t j = 1; j < group.size(); ++j) {
      const bool close = median == 0 || group[j - 1].y - group[j].y <= break_gap;
      if (!(close && flush_left(group[j]) == normal) || new_element(i + j)) flush();
      append_line(inline_html(group[j].runs), group[j].rtl);
    }
    return end;
  }

  // Whether line `prev` ended its text where it did rather than wrapping:
  // it closes a sentence (a colon announces more), and the first word of
  // the next line, which starts with a letter (not a line number in the
  // margin), would have fitted before `right`, the right edge of the list's
  // lines.
  bool ends_short(size_t prev, size_t j, float right) const {
    const std::string_view before = trim_whitespace(texts_[prev]);
    if (before.empty() || std::string_view(".!?").find(before.back()) == std::string_view::npos) return false;
    const TextLine& next = lines_[j];
    const std::string_view text = trim_whitespace(texts_[j]);
    const size_t chars = count_code_points(text);
    if (chars == 0 || !is_letter(first_code_point(text))) return false;
    const size_t space = text.find(' ');
    const size_t word = count_code_points(text.substr(0, space));
    const float advance = (next.x_end - next.x0) / float(chars);
    return lines_[prev].x_end + (word_space_em + wrap_slack_em) * next.size + advance * float(word) <= right;
  }

  // Line j carries on the item whose text starts at text_x (prev is its
  // last line so far) unless the item's text ended short of the list's
  // right edge, the line starts at the list's margin (`margin`, where the
  // item's bullet stands) in a list whose wrapped lines hang, or it follows
  // below a gap wider than the line step: then it is the paragraph after the
  // list. `hang_x` is where the list's wrapped lines have hung so far.
  bool continues_item(size_t prev, size_t j, float margin, float text_x, float right,
                      std::optional<float>& hang_x) const {
    const float x = lines_[j].x0, tolerance = hang_tolerance_em * body_;
    if (ends_short(prev, j, std::max(right, lines_[j].x_end))) return false;
    if (std::fabs(x - text_x) <= tolerance) {
      if (text_x > margin + tolerance) hang_x = text_x;
      return true;
    }
    if (hang_x && std::fabs(x - *hang_x) <= tolerance) return true;
    const float step = lines_[prev].y - lines_[j].y;
    if (line_step_ > 0 && step > item_step_slack * line_step_ * lines_[j].size / body_) return false;
    return !(hang_x && std::fabs(x - margin) <= tolerance);
  }

  // Items further right than the item that opened their level by more than
  // nest_em body sizes open a list inside it; items left of a level's start
  // by more than half that close it.
  size_t list_at(size_t i) {
    flush();
    struct Level {
      float x0;
      const char* tag;
    };
    std::vector<Level> levels;
    auto open = [&](size_t j) {
      const bool numbered = markers_[j] != ListMarker::bullet;
      levels.push_back({lines_[j].x0, numbered ? "ol" : "ul"});
      out_ += '<';
      out_ += levels.back().tag;
      // A list that starts past 1 (continued from an earlier page or
      // column, or numbered so by its author) keeps its numbers.
      if (const auto label = item_label(trim_leading_whitespace(texts_[j])); numbered && label && label->value > 1)
        out_ += " start=\"" + std::to_string(label->value) + "\"";
      out_ += lines_[j].rtl ? " dir=\"rtl\">" : ">";
    };
    auto close = [&] {
      out_ += "</li></";
      out_ += levels.back().tag;
      out_ += '>';
      levels.pop_back();
    };
    open(i);
    std::optional<float> hang_x;  // where the list's wrapped lines start
    float right = lines_[i].x_end;  // the right edge of the list's lines
    size_t j = i;
    while (j < lines_.size()) {
      if (j > i) {
        if (markers_[j] == ListMarker::none || (!guarded(j) && heading(j))) break;
        const float x = lines_[j].x0;
        const bool below = lines_[j].y < lines_[j - 1].y;
        if (below && x > levels.back().x0 + nest_em * body_ && x <= levels.back().x0 + max_nest_em * body_) {
          open(j);
        } else {
          while (levels.size() > 1 && x < levels.back().x0 - nest_em * body_ / 2) close();
          out_ += "</li>";
        }
      }
      const TextLine& item = lines_[j];
      // Plain escaped text; a word broken at a line end is joined as in
      // paragraphs.
      const std::string_view own = item_text(texts_[j]);
      std::string html = escape_html(own);
      const float text_x = item_text_x(item, texts_[j], size_t(own.data() - texts_[j].data()));
      size_t prev = j++;
      while (j < lines_.size() && markers_[j] == ListMarker::none && !lines_[j].is_mono && !heading(j) &&
             !labelled_[j] &&
             lines_[j].x0 >= item.x0 - item_outdent_em * body_ &&
             lines_[j].y <= lines_[prev].y + max_rise_em * body_ &&
             lines_[prev].y - lines_[j].y < item_max_drop_em * body_ &&
             continues_item(prev, j, item.x0, text_x, right, hang_x)) {
        if (const std::string_view next = trim_whitespace(texts_[j]); !next.empty())
          append_line_html(html, escape_html(next));
        right = std::max(right, lines_[j].x_end);
        prev = j++;
      }
      right = std::max(right, item.x_end);
      out_ += "<li>" + std::string(trim_whitespace(html));
    }
    while (!levels.empty()) close();
    return j;
  }
};

// A line of nothing but a bullet.
bool lone_bullet(const TextLine& line) {
  const std::string text = line_text(line);
  const std::string_view bullet = trim_whitespace(text);
  return !bullet.empty() && bullet_length(bullet) == bullet.size();
}

// Line b starts right after the lone bullet a, on nearly its baseline.
bool beside_bullet(const TextLine& a, const TextLine& b) {
  const float size = std::max(a.size, b.size);
  return std::fabs(a.y - b.y) <= bullet_baseline_em * size && b.x0 >= a.x0 &&
         b.x0 - a.x_end <= bullet_reach_em * size && !lone_bullet(b);
}

// The bullet line a set before its item's text b, as one line.
TextLine with_bullet(const TextLine& a, const TextLine& b) {
  TextLine line = b;
  line.runs = a.runs;
  if (!line.runs.back().text.ends_with(' ')) line.runs.back().text += ' ';
  line.runs.insert(line.runs.end(), b.runs.begin(), b.runs.end());
  line.x0 = a.x0;
  line.char_count += a.char_count;
  line.mono_chars += a.mono_chars;
  line.head_bytes = uint32_t(line.runs.front().text.size());
  line.head_end = a.x_end;
  line.next_x = b.x0;
  line.shape_bullet = false;
  return line;
}

// The lines with each bullet that stands on a baseline of its own (set a
// little higher or lower than its item's text, or in another size) joined
// to the line it starts; empty when there is none.
std::vector<TextLine> join_lone_bullets(std::span<const TextLine> lines) {
  std::vector<TextLine> joined;
  for (size_t k = 0; k < lines.size(); ++k) {
    const bool join = k + 1 < lines.size() && lone_bullet(lines[k]) && beside_bullet(lines[k], lines[k + 1]);
    if (join && joined.empty()) joined.assign(lines.begin(), lines.begin() + long(k));
    if (join) {
      joined.push_back(with_bullet(lines[k], lines[k + 1]));
      ++k;
    } else if (!joined.empty()) {
      joined.push_back(lines[k]);
    }
  }
  return joined;
}

}  // namespace

void render_blocks(std::span<const TextLine> lines, float body_size, float title_size, std::string& out,
                   std::vector<HeadingStyle>* styles) {
  const std::vector<TextLine> joined = join_lone_bullets(lines);
  Assembler(joined.empty() ? lines : std::span<const TextLine>(joined), body_size, title_size, out, styles).run();
}

}  // namespace quirelle
