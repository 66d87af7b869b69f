#include "ocr/ocr_page.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <optional>
#include <cstdint>
#include <cstring>

#include "document/content_operations.h"
#include "document/page_access.h"
#include "document/page_operations.h"
#include "document/xobjects.h"
#include "img/collect_images.h"
#include "img/page_raster.h"
#include "ocr/line_sizes.h"
#include "ocr/ocr_engine.h"
#include "ocr/scan_bullets.h"
#include "ocr/stroke_weight.h"
#include "ocr/word_runs.h"
#include "text/page_turn.h"

namespace quirelle {
namespace {

// Capitals and ascenders stand about this many ems above the baseline in
// common text faces (0.66 to 0.73).
constexpr float cap_height_em = 0.7f;

bool has_letter_or_digit(const std::vector<Span>& spans) {
  for (const Span& s : spans)
    for (unsigned char c : s.text)
      if (std::isalnum(c) || c >= 0x80) return true;
  return false;
}

// The share of the area the images' boxes cover, on a coarse grid.
float image_cover(const std::vector<ImagePlacement>& images, const PageArea& area) {
  constexpr int cells = 64;
  const float w = area.x1 - area.x0, h = area.y1 - area.y0;
  if (!(w > 0 && h > 0)) return 0;
  std::vector<bool> covered(cells * cells);
  for (const ImagePlacement& p : images) {
    const int cx0 = std::clamp(int(std::floor((p.left - area.x0) / w * cells)), 0, cells);
    const int cx1 = std::clamp(int(std::ceil((p.right - area.x0) / w * cells)), 0, cells);
    const int cy0 = std::clamp(int(std::floor((p.bottom - area.y0) / h * cells)), 0, cells);
    const int cy1 = std::clamp(int(std::ceil((p.top - area.y0) / h * cells)), 0, cells);
    for (int y = cy0; y < cy1; ++y)
      for (int x = cx0; x < cx1; ++x) covered[size_t(y * cells + x)] = true;
  }
  return float(std::count(covered.begin(), covered.end(), true)) / (cells * cells);
}

// How much was read: confident characters.
float reading_score(const std::vector<OcrWord>& words) {
  float score = 0;
  for (const OcrWord& w : words)
    if (w.confidence >= min_word_confidence) score += w.confidence * float(w.text.size());
  return score;
}

bool weak_reading(const std::vector<OcrWord>& words) {
  if (words.size() < 3) return true;
  float confidence = 0;
  for (const OcrWord& w : words) confidence += w.confidence;
  return confidence / float(words.size()) < 60;
}

// Tesseract reads lines running up or down the picture too, as words
// taller than wide: a sign the page is turned a quarter round.
bool mostly_tall(const std::vector<OcrWord>& words) {
  size_t long_words = 0, tall = 0;
  for (const OcrWord& w : words) {
    if (w.text.size() < 3) continue;
    ++long_words;
    if (w.bottom - w.top > w.right - w.left) ++tall;
  }
  return long_words > 0 && tall * 2 > long_words;
}

struct Frame {
  PageArea area;
  float scale = 1;
  int quarters = 0;               // clockwise turns from the page raster to the raster read
  uint32_t width = 0, height = 0;  // of the page raster
};

// A pixel of the raster read to a page point.
std::array<float, 2> to_page(const Frame& f, float tx, float ty) {
  float x = tx, y = ty;
  switch (f.quarters) {
    case 1: x = ty, y = float(f.height) - tx; break;
    case 2: x = float(f.width) - tx, y = float(f.height) - ty; break;
    case 3: x = float(f.width) - ty, y = tx; break;
    default: break;
  }
  return {f.area.x0 + x / f.scale, f.area.y1 - y / f.scale};
}

// The skew of a scan: the median slope of the baselines of its long lines
// (Tesseract reads skewed lines but reports them as they lie). Lines steeper
// than a few degrees are not text lines of a page scanned a little askew.
float page_skew(const std::vector<OcrWord>& words) {
  std::vector<float> slopes;
  for (const OcrWord& w : words)
    if (w.text.size() >= 3 && std::fabs(w.line_slope) < 0.05f) slopes.push_back(w.line_slope);
  if (slopes.empty()) return 0;
  std::nth_element(slopes.begin(), slopes.begin() + ptrdiff_t(slopes.size() / 2), slopes.end());
  return slopes[slopes.size() / 2];
}

// Whether a word has a capital, digit or ascender, letters that reach
// about cap height above the baseline.
bool has_tall_letter(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](unsigned char c) {
    return std::isupper(c) || std::isdigit(c) || std::strchr("bdfhklt", c) != nullptr;
  });
}

// The type size of each kept word's line, in page points. The height of
// its tall letters above the baseline measures a line's type best (the
// line's box depends on which letters descend, and Tesseract's row model
// differs little between body and heading sizes); a line of short letters
// only takes the row model's height. Sizes are then levelled over the page.
std::vector<float> word_sizes(const std::vector<OcrWord>& words, const std::vector<size_t>& kept, float scale) {
  std::vector<float> line_sizes;
  std::vector<size_t> line_chars, line_of(kept.size());
  std::vector<int> ascents;
  int last_line = -1;
  for (size_t k = 0; k < kept.size(); ++k) {
    const OcrWord& w = words[kept[k]];
    if (w.line != last_line) {
      const float model = w.line_size > 0 ? w.line_size : float(std::max(w.line_height, w.bottom - w.top));
      line_sizes.push_back(model);
      line_chars.push_back(0);
      ascents.push_back(0);
      last_line = w.line;
    }
    line_of[k] = line_sizes.size() - 1;
    line_chars.back() += w.text.size();
    if (has_tall_letter(w.text)) ascents.back() = std::max(ascents.back(), w.baseline - w.top);
  }
  for (size_t l = 0; l < line_sizes.size(); ++l) {
    if (ascents[l] > 0) line_sizes[l] = float(ascents[l]) / cap_height_em;
    line_sizes[l] = std::max(line_sizes[l] / scale, min_span_size);
  }
  const std::vector<float> levelled = levelled_sizes(line_sizes, line_chars);
  std::vector<float> sizes(kept.size());
  for (size_t k = 0; k < kept.size(); ++k) sizes[k] = levelled[line_of[k]];
  return sizes;
}

bool has_visible(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](unsigned char c) { return !std::isspace(c); });
}

// The raster's y of a point of a line turned by the scan's skew, levelled
// about the middle of the raster read, so that the words of one line share
// one y.
float levelled_y(const Frame& frame, float skew, float x, float y) {
  const float middle = float(frame.quarters % 2 == 1 ? frame.height : frame.width) / 2;
  return y - skew * (x - middle);
}

// Whether each kept word is bold, by its ink in the raster read; a word
// too short to measure is as bold as the word before it on its line (or
// after it, at the line's start). Bullets take no part.
std::vector<bool> bold_words(const std::vector<OcrWord>& words, const std::vector<size_t>& kept,
                             const std::vector<bool>& bullets, const std::vector<float>& em, const Raster& read) {
  std::vector<StrokeSample> ink(kept.size());
  std::vector<size_t> chars(kept.size());
  for (size_t k = 0; k < kept.size(); ++k) {
    const OcrWord& w = words[kept[k]];
    if (bullets[kept[k]]) continue;
    add_stroke_sample(read, w.left, w.top, w.right, w.bottom, ink[k]);
    chars[k] = w.text.size();
  }
  const std::vector<bool> measured_bold = bold_samples(ink, em, chars);
  std::vector<bool> bold(kept.size());
  for (size_t k = 0; k < kept.size();) {
    size_t end = k + 1;
    while (end < kept.size() && words[kept[end]].line == words[kept[k]].line) ++end;
    std::optional<bool> last;
    for (size_t j = k; j < end; ++j) {
      if (ink[j].runs >= min_stroke_runs) {
        if (!last) std::fill(bold.begin() + ptrdiff_t(k), bold.begin() + ptrdiff_t(j), measured_bold[j]);
        last = measured_bold[j];
      }
      bold[j] = last.value_or(false);
    }
    k = end;
  }
  return bold;
}

std::vector<Span> word_spans(std::vector<OcrWord> words, const std::vector<OcrRule>& rules, const Raster& read,
                             const Frame& frame, float skew) {
  static constexpr float angles[] = {0, std::numbers::pi_v<float> / 2, std::numbers::pi_v<float>,
                                     -std::numbers::pi_v<float> / 2};
  // A bullet is kept however unsure Tesseract was of the sign it saw.
  const std::vector<bool> bullets = bullet_words(words);
  std::vector<size_t> kept;
  for (size_t i = 0; i < words.size(); ++i) {
    OcrWord& w = words[i];
    if (bullets[i]) w.text = scanned_bullet;
    trim_rule_glyphs(w.text);
    const bool text = has_visible(w.text) && !is_rule_glyph(w.text);
    if ((bullets[i] || w.confidence >= min_word_confidence) && w.right > w.left && text) kept.push_back(i);
  }
  const std::vector<float> sizes = word_sizes(words, kept, frame.scale);
  std::vector<float> em(kept.size());
  for (size_t k = 0; k < kept.size(); ++k) em[k] = sizes[k] * frame.scale;
  const std::vector<bool> bold = bold_words(words, kept, bullets, em, read);
  std::vector<Span> spans;
  // Every run of a line takes the line's baseline where the line starts.
  int line = -1;
  float baseline = 0;
  // Runs part where the type turns bold or back.
  std::vector<std::vector<size_t>> runs;
  for (const std::vector<size_t>& joined : word_runs(words, kept, em, rules))
    for (size_t k : joined) {
      if (k == joined.front() || bold[k] != bold[runs.back().back()]) runs.emplace_back();
      runs.back().push_back(k);
    }
  for (const std::vector<size_t>& run : runs) {
    const OcrWord& first = words[kept[run.front()]];
    const OcrWord& last = words[kept[run.back()]];
    if (first.line != line) {
      line = first.line;
      baseline = levelled_y(frame, skew, float(first.left), float(first.baseline));
    }
    Span s;
    for (size_t k : run) {
      if (!s.text.empty()) s.text += ' ';
      s.text += words[kept[k]].text;
    }
    if (!last.line_end) s.text += ' ';
    const auto start = to_page(frame, float(first.left), baseline);
    s.x = start[0], s.y = start[1];
    s.width = float(last.right - first.left) / frame.scale;
    s.size = sizes[run.front()];
    s.bold = bold[run.front()];
    s.angle = angles[frame.quarters];
    spans.push_back(std::move(s));
  }
  return spans;
}

// The ruling lines as stroked paths in user space, levelled like the
// words' baselines.
std::vector<VectorPath> rule_paths(const std::vector<OcrRule>& rules, const Frame& frame, float skew) {
  std::vector<VectorPath> paths;
  for (const OcrRule& r : rules) {
    const float mx = float(r.left + r.right) / 2, my = float(r.top + r.bottom) / 2;
    std::array<float, 2> from, to;
    if (r.horizontal) {
      const float y = levelled_y(frame, skew, mx, my);
      from = to_page(frame, float(r.left), y), to = to_page(frame, float(r.right), y);
    } else {
      from = to_page(frame, mx, float(r.top)), to = to_page(frame, mx, float(r.bottom));
    }
    VectorPath path;
    path.segments = {{SegmentKind::move, {{{from[0], from[1]}}}}, {SegmentKind::line, {{{to[0], to[1]}}}}};
    path.stroke = PathStroke{0, 1};
    path.x_min = std::min(from[0], to[0]), path.x_max = std::max(from[0], to[0]);
    path.y_min = std::min(from[1], to[1]), path.y_max = std::max(from[1], to[1]);
    path.order = uint32_t(paths.size());
    paths.push_back(std::move(path));
  }
  return paths;
}

// Whether a word's box overlaps the box of a span of the page's own text.
bool over_text(const Span& word, const std::vector<Span>& text) {
  for (const Span& s : text) {
    if (s.angle != word.angle) continue;
    const bool across = word.x < s.x + s.width && s.x < word.x + word.width;
    const bool along = word.y - word.size * 0.2f < s.y + s.size && s.y - s.size * 0.2f < word.y + word.size;
    if (across && along) return true;
  }
  return false;
}

}  // namespace

void add_ocr_spans(const Document& doc, ObjectId page, std::vector<Span>& spans, const PageContext& context,
                   std::vector<VectorPath>* rule_lines) {
  const OcrMode mode = doc.ocr.mode;
  if (mode == OcrMode::off) return;
  if (mode == OcrMode::automatic && has_letter_or_digit(spans)) return;
  auto lexed = page_operations(doc, page, context.streams);
  if (!lexed.ok()) return;
  const Operations& ops = (*lexed.value)->ops;
  const PageResources resources = page_resource_dicts(doc, page);
  const XObjectMap xobjects = resources.own ? xobject_map(doc, *resources.own) : XObjectMap{};
  std::vector<ImagePlacement> images;
  DecodeCache unused;
  collect_images(doc, ops, xobjects, identity_matrix, images, unused, 0, false, true);
  if (images.empty()) return;
  const PageBox box = media_box(doc, page);
  const PageArea area{box.x0, box.y0, box.x1, box.y1};
  if (mode == OcrMode::automatic && image_cover(images, area) < min_ocr_image_cover) return;
  const double points = double(area.x1 - area.x0) * (area.y1 - area.y0);
  float scale = ocr_dpi / 72;
  if (points * scale * scale > double(max_ocr_pixels)) scale = float(std::sqrt(double(max_ocr_pixels) / points));
  const auto raster = page_image_raster(doc, images, area, scale, max_ocr_pixels);
  if (!raster) return;
  const int dpi = int(std::lround(scale * 72));
  Frame frame{area, scale, 0, raster->width, raster->height};
  std::vector<OcrRule> rules;
  std::vector<OcrWord> words = recognise_words(*raster, dpi, doc.ocr.languages, max_ocr_page_ms, &rules);
  Raster read;  // the raster turned upright, when it was turned
  const bool tall = mostly_tall(words);
  if (tall || weak_reading(words)) {
    // Tesseract's orientation detection when its data is there; otherwise
    // a page read sideways tries both quarter turns.
    const int detected = upright_turn(*raster, dpi);
    std::vector<int> turns;
    if (detected != 0) turns = {detected};
    else if (tall) turns = {1, 3};
    float best = tall ? 0 : reading_score(words);
    for (int turn : turns) {
      Raster turned_raster = turn_grey(*raster, turn);
      auto turned = recognise_words(turned_raster, dpi, doc.ocr.languages, max_ocr_page_ms);
      const float score = mostly_tall(turned) ? 0 : reading_score(turned);
      if (score > best) {
        best = score;
        words = std::move(turned);
        frame.quarters = turn;
        read = std::move(turned_raster);
      }
    }
  }
  const float skew = page_skew(words);
  // The rules were found on the page as it lies, before any turn.
  if (frame.quarters != 0) rules.clear();
  if (rule_lines) *rule_lines = rule_paths(rules, frame, skew);
  std::vector<Span> found = word_spans(std::move(words), rules, frame.quarters == 0 ? *raster : read, frame, skew);
  if (mode == OcrMode::always && !spans.empty())
    std::erase_if(found, [&](const Span& w) { return over_text(w, spans); });
  spans.insert(spans.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
}

}  // namespace quirelle
