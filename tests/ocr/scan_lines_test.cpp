// Words of scanned lines: runs of words as spans, and bullets told by the
// layout of a list, on words laid out as Tesseract reports them (pixels, y
// growing down, 40-pixel type: a word space is about 12 pixels).

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "ocr/scan_bullets.h"
#include "ocr/stroke_weight.h"
#include "ocr/word_runs.h"

namespace quirelle {
namespace {

constexpr float em = 40;

// A word on line `line` whose baseline is at `baseline`, 28 pixels tall
// (cap height) and 20 pixels per character unless given.
OcrWord word(std::string text, int line, int left, int baseline, int width = -1, int height = 28) {
  OcrWord w;
  w.right = left + (width >= 0 ? width : 20 * int(text.size()));
  w.text = std::move(text);
  w.line = line;
  w.left = left;
  w.bottom = w.baseline = baseline;
  w.top = baseline - height;
  w.line_size = em;
  w.confidence = 90;
  return w;
}

// A line of words a word space apart from `left`.
void add_line(std::vector<OcrWord>& words, int line, int left, int baseline, const std::vector<std::string>& texts) {
  for (const std::string& t : texts) {
    words.push_back(word(t, line, left, baseline));
    left = words.back().right + 12;
  }
}

// The runs of the words, rule glyphs left out as the page leaves them out.
std::vector<std::string> run_texts(const std::vector<OcrWord>& words) {
  std::vector<size_t> kept;
  for (size_t i = 0; i < words.size(); ++i)
    if (!is_rule_glyph(words[i].text)) kept.push_back(i);
  const std::vector<float> ems(kept.size(), em);
  std::vector<std::string> out;
  for (const auto& run : word_runs(words, kept, ems)) {
    std::string text;
    for (size_t k : run) text += (text.empty() ? "" : " ") + words[kept[k]].text;
    out.push_back(text);
  }
  return out;
}

TEST(ScanLinesTest, WordsOfALineJoinUntilAWideGap) {
  std::vector<OcrWord> words;
  // Justified prose: spaces up to most of an em, stretched alike, stay
  // word spaces.
  words.push_back(word("the", 0, 100, 200));
  words.push_back(word("kit", 0, words.back().right + 35, 200));
  words.push_back(word("van", 0, words.back().right + 37, 200));
  // A table row: cells two ems apart are runs of their own, a cell of two
  // words one run.
  add_line(words, 1, 100, 260, {"Kit", "swap"});
  words.push_back(word("pavilion", 1, words.back().right + 80, 260));
  // Numbers half an em apart are two cells; a number after a word is not.
  words.push_back(word("182", 2, 100, 320));
  words.push_back(word("171", 2, 180, 320));
  words.push_back(word("week", 3, 100, 380));
  words.push_back(word("42", 3, 200, 380));
  // The next line starts a run however close it comes.
  words.push_back(word("next", 4, 100, 440));
  // A table's vertical rule read as "|" parts two cells set close to it.
  add_line(words, 5, 100, 500, {"any", "defects", "|", "on", "the", "||", "lathe"});
  // Cells of an unruled table under an em apart stand out from the row's
  // word spaces.
  add_line(words, 6, 100, 560, {"Nitrogen", "dioxide"});
  add_line(words, 6, words.back().right + 28, 560, {"Annual", "mean"});
  add_line(words, 6, words.back().right + 28, 560, {"40"});
  EXPECT_EQ(run_texts(words),
            (std::vector<std::string>{"the kit van", "Kit swap", "pavilion", "182", "171", "week 42", "next",
                                      "any defects", "on the", "lathe", "Nitrogen dioxide", "Annual mean", "40"}));
}

TEST(ScanLinesTest, VerticalRulesPartRuns) {
  // Cells of a tight grid a word space apart, the rule between them taken
  // out of the picture; a rule above or below the line parts nothing.
  std::vector<OcrWord> words;
  add_line(words, 0, 100, 200, {"Bingley", "59", "kept", "together"});
  const std::vector<OcrRule> rules = {{words[0].right + 4, 150, words[0].right + 7, 260, false},
                                      {words[2].right + 4, 300, words[2].right + 7, 400, false},
                                      {100, 150, 600, 153, true}};
  std::vector<size_t> kept = {0, 1, 2, 3};
  const std::vector<float> ems(kept.size(), em);
  EXPECT_EQ(word_runs(words, kept, ems, rules), (std::vector<std::vector<size_t>>{{0}, {1, 2, 3}}));
}

TEST(ScanLinesTest, RuleGlyphsTrimmed) {
  const std::pair<std::string, std::string> cases[] = {
      {"|237", "237"}, {"29|", "29"}, {"||x||", "x"}, {"a|b", "a|b"}, {"|", "|"}, {"[3]", "[3]"}};
  for (auto [text, trimmed] : cases) {
    trim_rule_glyphs(text);
    EXPECT_EQ(text, trimmed);
  }
}

TEST(ScanLinesTest, NumberWords) {
  for (const char* number : {"182", "0,5", "+1.5", "(12)", "45%", "-3"}) EXPECT_TRUE(is_number_word(number)) << number;
  for (const char* word : {"", "%", "1st", "m/s", "x2", "--"}) EXPECT_FALSE(is_number_word(word)) << word;
}

// Which words of the page are bullets.
std::vector<std::string> bullets(const std::vector<OcrWord>& words) {
  const std::vector<bool> marks = bullet_words(words);
  std::vector<std::string> out;
  for (size_t i = 0; i < words.size(); ++i)
    if (marks[i]) out.push_back(std::to_string(words[i].line) + ":" + words[i].text);
  return out;
}

// A list item: a mark at `left`, the text an em and a half right of it, and
// continuation lines under the text.
void add_item(std::vector<OcrWord>& words, int& line, int& baseline, const std::string& mark, int left,
              int continuation_lines, int mark_width = 20, int mark_height = 20) {
  words.push_back(word(mark, line, left, baseline - 6, mark_width, mark_height));
  add_line(words, line, left + 60, baseline, {"Wear", "a", "torch"});
  for (int i = 0; i < continuation_lines; ++i) {
    baseline += 50;
    add_line(words, ++line, left + 60, baseline, {"and", "reflective", "kit"});
  }
  baseline += 50;
  ++line;
}

TEST(ScanLinesTest, BulletsByTheirList) {
  struct Case {
    const char* what;
    std::vector<std::string> marks;  // one item each
    int continuation_lines;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"signs with hanging indents", {"=", "«"}, 1, {"0:=", "2:«"}},
      {"a lone item with a hanging indent", {"*"}, 2, {"0:*"}},
      {"one-line items, marks aligned", {"e", "¥Y", "o", "¥v_"}, 0, {"0:e", "1:¥Y", "2:o", "3:¥v_"}},
      {"a lone letter needs a second item", {"e"}, 1, {}},
      {"a lone sign needs its indent", {"="}, 0, {}},
      {"digits are item numbers", {"1", "2"}, 1, {}},
      {"words are text", {"an", "to", "the"}, 0, {}},
  };
  for (const Case& c : cases) {
    std::vector<OcrWord> words;
    int line = 0, baseline = 200;
    for (const std::string& mark : c.marks) add_item(words, line, baseline, mark, 100, c.continuation_lines);
    EXPECT_EQ(bullets(words), c.expected) << c.what;
  }
}

TEST(ScanLinesTest, ProseIsNoList) {
  std::vector<OcrWord> words;
  // Lines of a paragraph, two of them starting with a one-letter word.
  add_line(words, 0, 100, 200, {"A", "season", "of"});
  add_line(words, 1, 100, 250, {"the", "club", "and"});
  add_line(words, 2, 100, 300, {"a", "record", "run"});
  add_line(words, 3, 100, 350, {"for", "the", "club"});
  // A paragraph's last line, the next paragraph indented under its second word.
  add_line(words, 4, 100, 400, {"A", "b"});
  add_line(words, 5, 132, 450, {"Next", "one"});
  // A mark as large as a capital letter, or a long rule, is not a bullet.
  int line = 6, baseline = 500;
  add_item(words, line, baseline, "=", 100, 1, 60, 60);
  add_item(words, line, baseline, "-", 100, 1, 30, 4);
  EXPECT_EQ(bullets(words), std::vector<std::string>{});
}

// A grey raster of letters drawn as vertical strokes `stroke` pixels wide
// and 30 high, 12 pixels apart.
Raster strokes(int letters, int stroke) {
  const int width = letters * (stroke + 12);
  Raster r{uint32_t(width), 40, 1, std::vector<uint8_t>(size_t(width) * 40, 255)};
  for (int y = 5; y < 35; ++y)
    for (int l = 0; l < letters; ++l)
      for (int x = l * (stroke + 12); x < l * (stroke + 12) + stroke; ++x) r.pixels[size_t(y) * r.width + x] = 20;
  return r;
}

TEST(ScanLinesTest, BoldByStrokeWidth) {
  // Regular words of 4-pixel strokes, one of 7; a word of one letter is too
  // short to tell; a word at twice the size with 7-pixel strokes is regular.
  struct Word {
    int letters, stroke;
    float em;
    bool bold;
  };
  const Word page[] = {{6, 4, 40, false}, {5, 4, 40, false}, {6, 4, 40, false}, {6, 7, 40, true},
                       {1, 7, 40, false}, {6, 7, 80, false}, {8, 4, 40, false}};
  std::vector<StrokeSample> samples;
  std::vector<float> ems;
  std::vector<size_t> chars;
  std::vector<bool> expected;
  for (const Word& w : page) {
    const Raster r = strokes(w.letters, w.stroke);
    samples.emplace_back();
    add_stroke_sample(r, -5, -5, int(r.width) + 5, 50, samples.back());  // clipped to the raster
    EXPECT_EQ(samples.back().ink, uint64_t(w.letters * w.stroke * 30));
    ems.push_back(w.em);
    chars.push_back(size_t(w.letters));
    expected.push_back(w.bold);
  }
  EXPECT_EQ(bold_samples(samples, ems, chars), expected);
}

}  // namespace
}  // namespace quirelle
