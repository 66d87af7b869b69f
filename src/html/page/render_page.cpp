#include "html/page/render_page.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "document/access.h"
#include "extract/table_detect.h"
#include "extract/table_html.h"
#include "extract/table_rules.h"
#include "html/page/blocks.h"
#include "html/page/baselines.h"
#include "html/page/build_lines.h"
#include "html/page/footnotes.h"
#include "text/vertical_spans.h"
#include "html/page/captions.h"
#include "html/page/headings.h"
#include "html/page/inline_html.h"
#include "html/page/running_lines.h"
#include "html/page/shape_bullets.h"
#include "html/page/turned_text.h"
#include "img/collect_images.h"
#include "img/encode_image.h"
#include "img/page_drawing.h"
#include "img/figures.h"
#include "img/svg_writer.h"
#include "text/escape_html.h"
#include "text/unicode.h"
#include "text/reading_order.h"

namespace quirelle {
namespace {

// Elements narrower than this (points) still get a box of this width for
// the reading-order sort.
constexpr float min_element_width_pt = 0.1f;

// A region whose text holds at least prose_min_lines lines of at least
// prose_line_words words each (both compared with >=), with at least half
// of its words in such lines, reads as paragraphs: it is text on a
// background, not a figure.
constexpr size_t prose_min_lines = 3;
constexpr size_t prose_line_words = 6;

// A drawing with at least min_shape_curves curves (compared with >=) ending
// more than edge_share of its box from its edges (compared with >) draws
// shapes.
constexpr size_t min_shape_curves = 4;
constexpr float edge_share = 0.1f;

// What the page draws besides text.
struct PageMedia {
  std::vector<ImagePlacement> images;
  std::vector<FigureRegion> figures;
  float page_width = default_page_width_pt;
  PageRules rules;  // the ruling lines of the paths, for the tables
  std::vector<BulletShape> bullets;  // small shapes that may be list bullets
};

// A caption_line is a line a caption took: it writes nothing (its caption
// goes with the figure, image or table) but keeps its place on the page, so
// that the gap it fills does not read as a break across every column.
enum class ElementKind { text, table, image, figure, caption, caption_line };

struct Element {
  ElementKind kind;
  size_t index;  // into the lines, tables, own images, figures or standalone captions
};

void open_page(const RenderContext& context, const PageItem& item, std::string& html) {
  const std::string number = std::to_string(item.page_number);
  if (!context.section_mode) html += "<section data-page=\"" + number + "\" id=\"page-" + number + "\">\n";
  auto anchors = context.anchors_by_page.find(item.page_number);
  if (anchors == context.anchors_by_page.end() || anchors->second.empty()) return;
  for (const NamedAnchor& anchor : anchors->second) html += "<a id=\"" + anchor.id + "\"></a>";
  html += '\n';
}

// The title the structure tree marks on the first page: its Title lines.
std::optional<DocumentTitle> structure_title(const std::vector<TextLine>& lines) {
  DocumentTitle title;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].role.kind != BlockRole::title) continue;
    if (!title.line_indices.empty() && lines[i].role.block != lines[title.line_indices[0]].role.block) break;
    if (!title.text.empty()) title.text += ' ';
    title.text += trim_whitespace(line_text(lines[i]));
    title.line_indices.push_back(uint32_t(i));
  }
  if (title.line_indices.empty()) return std::nullopt;
  return title;
}

// The layout's title among the lines outside the page's tables: a table's
// header row, set larger than its body, is no title.
std::optional<DocumentTitle> layout_title(const std::vector<TextLine>& lines, std::span<const TableRecord> tables,
                                          float body_size) {
  std::vector<TextLine> outside;
  std::vector<uint32_t> index;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (in_any_table_band(tables, lines[i].y, lines[i].x0, lines[i].x_end, body_size)) continue;
    outside.push_back(lines[i]);
    index.push_back(uint32_t(i));
  }
  std::optional<DocumentTitle> title = find_title(outside, body_size);
  if (!title) return title;
  for (uint32_t& i : title->line_indices) i = index[i];
  for (uint32_t& i : title->byline_indices) i = index[i];
  return title;
}

void write_title(std::vector<TextLine>& lines, std::span<const TableRecord> tables, float body_size, bool tagged,
                 PageResult& result) {
  // A tagged document's title is the one its author marked, if any: the
  // layout's guess would take a large paragraph the tree calls P.
  const std::optional<DocumentTitle> title =
      tagged ? structure_title(lines) : layout_title(lines, tables, body_size);
  if (!title) return;
  result.html += "<h1>" + escape_html(title->text) + "</h1>";
  result.headings.push_back({lines[title->line_indices.front()].size, false, 0, true});
  // The header band and the author lines are paragraphs, one per line.
  for (uint32_t i : title->byline_indices) {
    const std::string html = inline_html(lines[i].runs);
    if (const std::string_view text = trim_whitespace(html); !text.empty())
      result.html += "<p>" + std::string(text) + "</p>";
  }
  auto taken = [&](uint32_t i) {
    return std::binary_search(title->line_indices.begin(), title->line_indices.end(), i) ||
           std::binary_search(title->byline_indices.begin(), title->byline_indices.end(), i);
  };
  std::vector<TextLine> rest;
  rest.reserve(lines.size());
  for (size_t i = 0; i < lines.size(); ++i)
    if (!taken(uint32_t(i))) rest.push_back(std::move(lines[i]));
  lines = std::move(rest);
}

// Where the spans are drawn: the horizontal extent of each and the height
// of its middle, half its size above the baseline.
std::vector<TextMark> text_marks(const std::vector<Span>& spans) {
  std::vector<TextMark> marks;
  marks.reserve(spans.size());
  for (const Span& s : spans) {
    const float length = effective_width(s), up = s.size / 2;
    const float c = std::cos(s.angle), d = std::sin(s.angle);
    const float end = s.x + length * c;
    marks.push_back({std::min(s.x, end) - up * d, std::max(s.x, end) - up * d, s.y + length / 2 * d + up * c});
  }
  return marks;
}

// The page's images, vector figures and ruling lines, read from one
// decoding of its content.
PageMedia read_media(const RenderContext& context, const PageItem& item) {
  PageMedia media;
  const Document& doc = *context.document;
  const Dictionary* page = dict_by_id(doc, item.page);
  if (!page || !item.read) return media;
  PageDrawing drawing = read_page_drawing(doc, item.page, item.turn, context.streams,
                                          context.images ? DrawnImages::with_data : DrawnImages::placements,
                                          ImagePieces::placed);
  media.images = std::move(drawing.images);
  // A scan's ruling lines, found by OCR, rule its tables as drawn ones do.
  if (!item.scan_rules.empty()) {
    std::vector<VectorPath> rules = drawing.paths;
    rules.insert(rules.end(), item.scan_rules.begin(), item.scan_rules.end());
    media.rules = rules_from_paths(rules);
  }
  if (drawing.paths.empty()) return media;
  if (item.scan_rules.empty()) media.rules = rules_from_paths(drawing.paths);
  media.bullets = bullet_shapes(drawing.paths);
  media.figures = select_figures(std::move(drawing.paths), text_marks(item.spans));
  // A page turned a quarter round is read across its height.
  const bool quarter_turn = item.turn[0] == 0;
  if (!media.figures.empty())
    media.page_width = quarter_turn ? figure_page_height(doc, *page) : figure_page_width(doc, *page);
  return media;
}

// An image smaller than a figure of its own: a piece of a drawing.
bool is_piece(const ImagePlacement& p) {
  return !(p.right - p.left >= min_image_extent_pt && p.top - p.bottom >= min_image_extent_pt);
}

// The data of the pieces the figures took, which the image walk leaves out;
// a piece that cannot be encoded leaves its figure.
void encode_pieces(const Document& doc, PageMedia& media) {
  DecodeCache cache;
  for (FigureRegion& f : media.figures)
    std::erase_if(f.images, [&](uint32_t i) {
      ImagePlacement& p = media.images[i];
      if (!is_piece(p) || !p.data.empty()) return false;
      std::optional<std::string> uri =
          encode_image(cache, doc, ObjectId{p.image_number, p.image_generation});
      if (!uri) return true;
      p.data = std::move(*uri);
      return false;
    });
}

bool in_box(const FigureRegion& f, float x, float y, float margin) {
  return f.left - margin <= x && x <= f.right + margin && f.bottom - margin <= y && y <= f.top + margin;
}

bool in_any_box(const std::vector<FigureRegion>& figures, float x, float y, float margin) {
  return std::any_of(figures.begin(), figures.end(), [&](const FigureRegion& f) { return in_box(f, x, y, margin); });
}

// The spans drawn inside the figures, and the small ones near them: the
// figures' labels, which the SVG writer places.
std::vector<Span> figure_text(const std::vector<Span>& spans, const std::vector<FigureRegion>& figures,
                              float body_size) {
  std::vector<Span> text;
  const float near = figure_near_em * body_size;
  for (const Span& s : spans) {
    const float cx = s.x + s.width / 2, cy = s.y + s.size / 2;
    if (in_any_box(figures, cx, cy, figure_text_margin_pt) ||
        (s.size < figure_label_size_ratio * body_size && in_any_box(figures, cx, cy, near)))
      text.push_back(s);
  }
  return text;
}

// Text lines drawn inside a figure, or small ones near it, are labels the
// SVG shows; headings there stay in the text.
bool line_is_figure_text(const TextLine& line, const std::vector<FigureRegion>& figures, float body_size) {
  if (figures.empty()) return false;
  const float c = (line.x0 + line.x_end) / 2;
  const bool inside = in_any_box(figures, c, line.y, figure_text_margin_pt);
  const bool small_near = !inside && line.size < figure_label_size_ratio * body_size &&
                          in_any_box(figures, c, line.y, figure_near_em * body_size);
  return (inside || small_near) && !classify_heading(line, body_size);
}

size_t word_count(const TextLine& line) {
  size_t words = 0;
  bool in_word = false;
  for (const TextRun& run : line.runs)
    for (char c : run.text) {
      const bool space = c == ' ';
      words += !space && !in_word;
      in_word = !space;
    }
  return words;
}

// Whether the lines inside the figure's box read as paragraphs.
bool holds_prose(const FigureRegion& f, const std::vector<TextLine>& lines) {
  size_t words = 0, prose_words = 0, prose_lines = 0;
  for (const TextLine& line : lines) {
    if (!in_box(f, (line.x0 + line.x_end) / 2, line.y, figure_text_margin_pt)) continue;
    const size_t n = word_count(line);
    words += n;
    if (n >= prose_line_words) prose_words += n, ++prose_lines;
  }
  return prose_lines >= prose_min_lines && 2 * prose_words >= words;
}

// Whether the drawing bends: curves away from the edges of its box draw
// the shapes, arrows and arcs of a diagram or a chart. A table's rules and
// shading are straight, and a frame's rounded corners lie at its edges.
bool draws_shapes(const FigureRegion& f) {
  const float mx = edge_share * (f.right - f.left), my = edge_share * (f.top - f.bottom);
  size_t curves = 0;
  for (const VectorPath& path : f.paths)
    for (const PathSegment& segment : path.segments) {
      if (segment.kind != SegmentKind::curve) continue;
      const PathPoint& p = segment.points[2];
      curves += f.left + mx < p.x && p.x < f.right - mx && f.bottom + my < p.y && p.y < f.top - my;
      if (curves >= min_shape_curves) return true;
    }
  return false;
}

// Whether at least half of the table's box lies in the figure's box.
bool mostly_inside(const TableRecord& t, const FigureRegion& f) {
  const float w = std::min(t.x_max, f.right) - std::max(t.x_min, f.left);
  const float h = std::min(t.y_top, f.top) - std::max(t.y_bottom, f.bottom);
  return w > 0 && h > 0 && 2 * w * h >= (t.x_max - t.x_min) * (t.y_top - t.y_bottom);
}

std::string figure_element(std::string_view media, const std::optional<FigureCaption>& caption) {
  if (!caption) return "<figure>" + std::string(media) + "</figure>";
  return "<figure id=\"fig-" + caption->number + "\">" + std::string(media) + "<figcaption>" + caption->html +
         "</figcaption></figure>";
}

// The marker carries the choice: the image's data, or its number in the
// document when images are left out (image_markers.h).
std::string image_marker(bool images, size_t n) {
  const std::string digits = std::to_string(n);
  if (images) return "<img src=\"" + std::string(1, '\0') + digits + std::string(1, '\0') + "\" />";
  return "<image " + std::string(1, '\0') + '#' + digits + std::string(1, '\0') + ">";
}

}  // namespace

PageResult render_page(const RenderContext& context, size_t index, const PageItem& item) {
  PageResult result;
  std::string& html = result.html;
  const float body = context.body_size;
  open_page(context, item, html);
  const size_t body_start = html.size();

  PageMedia media = read_media(context, item);
  std::vector<TableRecord> tables = detect_tables(item.spans, media.rules);
  // A table that a diagram draws around is the diagram's labels lined up.
  std::erase_if(tables, [&](const TableRecord& t) {
    return std::any_of(media.figures.begin(), media.figures.end(),
                       [&](const FigureRegion& f) { return draws_shapes(f) && mostly_inside(t, f); });
  });
  // Other figures that overlap a table are drawings of the table itself.
  std::erase_if(media.figures, [&](const FigureRegion& f) {
    return std::any_of(tables.begin(), tables.end(), [&](const TableRecord& t) {
      return overlaps_table_box(t, f.left, f.right, f.bottom, f.top);
    });
  });
  auto links = context.links_by_page.find(item.page_number);
  std::vector<LineRole> roles;
  if (context.roles)
    for (const Span& s : item.spans) roles.push_back(span_role(*context.roles, item.page.number, s));
  std::vector<TextLine> lines = remove_page_numbers(
      build_lines(item.spans, links == context.links_by_page.end() ? context.no_links : links->second, roles));
  remove_running_lines(lines, context.running_keys, body);
  mark_shape_bullets(lines, media.bullets);
  if (index == 0) write_title(lines, tables, body, context.roles != nullptr, result);

  std::erase_if(media.figures, [&](const FigureRegion& f) { return holds_prose(f, lines); });
  // The images a figure took are drawn with it and share its caption;
  // pieces of a drawing no figure took are left out.
  const std::vector<bool> in_figure = join_images(media.figures, media.images);
  if (context.images) encode_pieces(*context.document, media);
  std::vector<size_t> own_images;
  for (size_t i = 0; i < media.images.size(); ++i)
    if (!in_figure[i] && !is_piece(media.images[i])) own_images.push_back(i);
  const std::vector<Span> labels =
      media.figures.empty() ? std::vector<Span>() : figure_text(item.spans, media.figures, body);

  std::vector<std::optional<TableCaption>> table_slots(tables.size());
  std::vector<std::optional<FigureCaption>> image_slots(own_images.size()), figure_slots(media.figures.size());
  std::vector<VerticalExtent> image_extents, figure_extents;
  for (size_t i : own_images) {
    const ImagePlacement& p = media.images[i];
    image_extents.push_back({p.top, p.bottom, p.left, p.right});
  }
  for (const FigureRegion& f : media.figures) figure_extents.push_back({f.top, f.bottom, f.left, f.right});
  const CaptionPlacement captions = place_captions(lines, tables, table_slots, image_extents, image_slots,
                                                   figure_extents, figure_slots, body);

  std::vector<Element> elements;
  std::vector<Box> boxes;
  for (size_t i = 0; i < lines.size(); ++i) {
    const TextLine& l = lines[i];
    const bool caption_line = i < captions.consumed.size() && captions.consumed[i];
    if (!caption_line && (line_is_figure_text(l, media.figures, body) || in_any_table_band(tables, l.y, l.x0, l.x_end, body)))
      continue;
    elements.push_back({caption_line ? ElementKind::caption_line : ElementKind::text, i});
    boxes.push_back({l.x0, std::max(l.x_end, l.x0 + min_element_width_pt), l.y, l.y + std::max(l.size, 1.0f)});
  }
  for (size_t t = 0; t < tables.size(); ++t) {
    elements.push_back({ElementKind::table, t});
    boxes.push_back(table_element_box(tables[t]));
  }
  // An image with paragraphs drawn over it (a scan with its text read, a
  // page background) is behind the text: a box for it would cross every
  // gutter and join the columns, so it follows the page's text instead.
  std::vector<size_t> backgrounds;
  for (size_t i = 0; i < own_images.size(); ++i) {
    const ImagePlacement& p = media.images[own_images[i]];
    if (holds_prose(FigureRegion{{}, p.top, p.bottom, p.left, p.right}, lines)) {
      backgrounds.push_back(i);
      continue;
    }
    elements.push_back({ElementKind::image, i});
    // Its own box, so that it falls between the blocks of its column.
    boxes.push_back({p.left, std::max(p.right, p.left + min_element_width_pt), p.bottom, p.top});
  }
  for (size_t f = 0; f < media.figures.size(); ++f) {
    const FigureRegion& r = media.figures[f];
    elements.push_back({ElementKind::figure, f});
    boxes.push_back({r.left, std::max(r.right, r.left + min_element_width_pt), r.bottom, r.top});
  }
  for (size_t c = 0; c < captions.standalone.size(); ++c) {
    const CaptionElement& s = captions.standalone[c];
    elements.push_back({ElementKind::caption, c});
    boxes.push_back({s.x, s.x + min_element_width_pt, s.y, s.y + std::max(body, 1.0f)});
  }

  // A table, image or figure stands for as many lines as its height holds:
  // beside a column of text it makes a column of its own.
  std::vector<float> lines_held;
  lines_held.reserve(boxes.size());
  for (size_t k = 0; k < boxes.size(); ++k) {
    const ElementKind kind = elements[k].kind;
    const bool block = kind == ElementKind::table || kind == ElementKind::image || kind == ElementKind::figure;
    lines_held.push_back(block ? (boxes[k].y1 - boxes[k].y0) / std::max(body, 1.0f) : 1.0f);
  }

  // Each image's payload, numbered in reading order.
  auto add_payload = [&](ImagePlacement& image) {
    result.image_payloads.push_back(context.images ? std::move(image.data) : std::string());
    return result.image_payloads.size() - 1;
  };
  // A figure's images are drawn in its SVG when images are written, and
  // stand as placeholders beside it when they are not, or when the drawing
  // is left out.
  auto figure_html = [&](const FigureRegion& f) {
    std::string markers;
    std::vector<FigureImage> drawn;
    for (uint32_t i : f.images) {
      const size_t n = add_payload(media.images[i]);
      if (context.images && context.vector_figures)
        drawn.push_back({std::string(1, '\0') + std::to_string(n) + std::string(1, '\0'), media.images[i].ctm});
      else
        markers += image_marker(context.images, n);
    }
    const std::vector<Span> own = figure_labels(f, labels);
    return markers + (context.vector_figures ? figure_svg(f, own, media.page_width, drawn) : figure_labels_html(own));
  };
  std::vector<TextLine> pending;
  auto flush = [&] {
    if (pending.empty()) return;
    render_blocks(pending, body, context.title_size, html, &result.headings);
    pending.clear();
  };
  // Image k of the page's own images (those no figure took).
  auto write_image = [&](size_t k) {
    html += figure_element(image_marker(context.images, add_payload(media.images[own_images[k]])), image_slots[k]);
  };
  for (uint32_t e : reading_order(boxes, body, lines_held)) {
    const Element& element = elements[e];
    if (element.kind == ElementKind::text) {
      pending.push_back(lines[element.index]);
      continue;
    }
    if (element.kind == ElementKind::caption_line) continue;
    flush();
    switch (element.kind) {
      case ElementKind::table:
        html += render_table(tables[element.index], table_slots[element.index]);
        break;
      case ElementKind::image:
        write_image(element.index);
        break;
      case ElementKind::figure:
        html += figure_element(figure_html(media.figures[element.index]), figure_slots[element.index]);
        break;
      case ElementKind::caption:
        html += captions.standalone[element.index].html;
        break;
      case ElementKind::text:
      case ElementKind::caption_line:
        break;
    }
  }
  flush();
  for (size_t i : backgrounds) write_image(i);
  place_footnotes(html, body_start);
  // Turned text outside the figures (whose labels their SVG shows), read
  // upright after the page's text.
  for (const std::vector<Span>& turned : turned_text_upright(item.spans, [&](const Span& s) {
         return !in_any_box(media.figures, s.x, s.y, figure_label_margin_pt);
       }))
    render_blocks(build_lines(turned, context.no_links), body, context.title_size, html, &result.headings);
  // Vertical writing, column by column, after the page's horizontal text.
  if (const std::vector<Span> columns = columns_as_lines(item.spans); !columns.empty())
    render_blocks(build_lines(columns, context.no_links), body, context.title_size, html, &result.headings);
  if (!context.section_mode) html += "\n</section>\n";
  return result;
}

}  // namespace quirelle
