// Split equations: display maths often comes out of a page as several tiny
// paragraphs (the formula, its operators, the equation number).

#include <vector>

#include "html/document/html_scan.h"
#include "html/document/repair_passes.h"
#include "html/page/text_features.h"
#include "text/unicode.h"
#include "document/utf8.h"

namespace quirelle {
namespace {

constexpr size_t max_formula_chars = 60;
constexpr std::u32string_view math_characters =
    U"=+-\u2212\u2013\u00d7\u00f7\u00b7\u2264\u2265\u2260\u2248\u221d\u222b\u2211\u220f\u221a\u2208\u2209"
    U"\u2282\u2286\u2202\u2207\u221e()[]{}|/^_<>";
constexpr std::u32string_view greek_characters =
    U"\u03b1\u03b2\u03b3\u03b4\u03b5\u03b6\u03b7\u03b8\u03b9\u03ba\u03bb\u03bc\u03bd\u03be\u03c0\u03c1\u03c3"
    U"\u03c4\u03c5\u03d5\u03c6\u03c7\u03c8\u03c9\u0393\u0394\u0398\u039b\u039e\u03a0\u03a3\u03a6\u03a8\u03a9";

// Short, at most one real word, and either mathematical-looking, very short
// or free of letters.
bool looks_like_formula(std::string_view inner) {
  const std::string stripped = strip_tags(inner);
  const std::string_view text = trim_whitespace(stripped);
  if (text.empty()) return false;
  size_t chars = 0, words = 0, run = 0, letters = 0;
  bool symbol = false;
  for (size_t i = 0; i < text.size();) {
    const char32_t cp = next_code_point(text, i);
    if (++chars > max_formula_chars) return false;
    symbol = symbol || math_characters.find(cp) != std::u32string_view::npos ||
             greek_characters.find(cp) != std::u32string_view::npos;
    if (is_letter(cp)) {
      ++letters;
      words += ++run == 2;  // a word is a run of two letters or more
    } else {
      run = 0;
    }
  }
  return words <= 1 && (symbol || chars < 3 || letters == 0);
}

struct Run {
  std::vector<std::string_view> inners;
  size_t end = 0;  // after the last fragment's "</p>"
};

}  // namespace

std::string merge_formula_paragraphs(std::string_view html) {
  std::string out;
  out.reserve(html.size());
  ForwardFinder paragraph_ends(html, "</p>");
  // The formula paragraph at `pos`: its inner HTML and end, if it is one.
  auto fragment_at = [&](size_t pos, Run& run) {
    if (html.substr(pos, 3) != "<p>") return false;
    const size_t close = paragraph_ends.find(pos + 3);
    if (close == std::string_view::npos) return false;
    const std::string_view inner = html.substr(pos + 3, close - pos - 3);
    if (!looks_like_formula(inner)) return false;
    run.inners.push_back(inner);
    run.end = close + 4;
    return true;
  };
  size_t copied = 0;
  for (size_t pos = html.find("<p>"); pos != std::string_view::npos; pos = html.find("<p>", pos)) {
    Run run;
    if (fragment_at(pos, run))
      while (fragment_at(skip_unicode_whitespace(html, run.end), run)) {}
    if (run.inners.size() < 2) {
      ++pos;
      continue;
    }
    out.append(html, copied, pos - copied);
    out += "<p>";
    for (size_t i = 0; i < run.inners.size(); ++i) {
      if (i > 0) out += ' ';
      out += run.inners[i];
    }
    out += "</p>";
    copied = pos = run.end;
  }
  out.append(html, copied);
  return out;
}

}  // namespace quirelle
