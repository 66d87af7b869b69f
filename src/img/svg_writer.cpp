/*
 * Writes a figure as a standalone SVG string: images first, then painted paths, then text labels.
 * Every point is moved from page user space into a space whose origin is the figure's top left,
 * with y pointing down. Each element adds its points to a shared Extent while it is written.
 * figure_svg then sets the viewBox from that extent plus a margin, and sets a CSS width as a share
 * of the page width. figure_labels_html gives the same labels as plain HTML lines instead.
 */
#include "img/svg_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <utility>

#include "img/collect_paths.h"
#include "img/svg_number.h"
#include "text/escape_html.h"

namespace quirelle {
namespace {

// A bounding box grown point by point; it starts inverted at plus and minus infinity, so the first
// add sets it, and it stays inverted when nothing is added.
struct Extent {
  float min_x = INFINITY;
  float min_y = INFINITY;
  float max_x = -INFINITY;
  float max_y = -INFINITY;
  void add(float x, float y) {
    min_x = std::min(min_x, x);
    min_y = std::min(min_y, y);
    max_x = std::max(max_x, x);
    max_y = std::max(max_y, y);
  }
};

// Page user space to the figure's SVG space.
struct Flip {
  float left;
  float top;
  float x(float page_x) const { return page_x - left; }
  float y(float page_y) const { return top - page_y; }
};

// Takes 0xRRGGBB and gives the CSS form, e.g. 0xff8000 becomes #ff8000.
std::string hex_colour(uint32_t rgb) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", unsigned(rgb >> 16) & 0xff, unsigned(rgb >> 8) & 0xff,
                unsigned(rgb) & 0xff);
  return buffer;
}

bool is_drawable(const Span& s) {
  return std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(s.size) && std::isfinite(s.width) &&
         std::isfinite(s.angle);
}

size_t character_count(std::string_view text) {
  size_t n = 0;
  // Counts UTF-8 code points by skipping continuation bytes (10xxxxxx), so a two-byte character
  // counts once.
  for (unsigned char c : text) n += (c & 0xc0) != 0x80;
  return n;
}

void add_label_box(Extent& extent, const Flip& flip, const Span& s) {
  // Without a measured width, the length is estimated from the character count.
  const float length =
      s.width > 0 ? s.width : label_char_width_em * s.size * float(character_count(s.text));
  const float ux = std::cos(s.angle), uy = std::sin(s.angle);
  // u runs along the baseline at the label's angle and v across it; the four corners from descent
  // to ascent bound the label.
  const float vx = -uy, vy = ux;
  for (float along : {0.0f, length})
    for (float across : {-label_descent_em * s.size, label_ascent_em * s.size}) {
      const float px = s.x + along * ux + across * vx;
      const float py = s.y + along * uy + across * vy;
      // Corners that are not finite are left out of the extent.
      if (std::isfinite(px) && std::isfinite(py)) extent.add(flip.x(px), flip.y(py));
    }
}

void append_point(std::string& d, const Flip& flip, const PathPoint& p) {
  d += format_number(flip.x(p.x));
  d += ' ';
  d += format_number(flip.y(p.y));
}

// Each segment's letter is followed by its points; the flipped points also grow the extent here.
std::string path_data(const VectorPath& path, const Flip& flip, Extent& extent) {
  std::string d;
  for (const PathSegment& s : path.segments) {
    switch (s.kind) {
      case SegmentKind::move: d += 'M'; break;
      case SegmentKind::line: d += 'L'; break;
      case SegmentKind::curve: d += 'C'; break;
      case SegmentKind::close: d += 'Z'; break;
    }
    for (int i = 0; i < point_count(s.kind); ++i) {
      if (i > 0) d += ' ';
      append_point(d, flip, s.points[i]);
      extent.add(flip.x(s.points[i].x), flip.y(s.points[i].y));
    }
  }
  return d;
}

std::string path_element(const VectorPath& path, const std::string& d) {
  std::string out = "<path d=\"" + d + "\" fill=\"" + (path.fill ? hex_colour(*path.fill) : "none") + "\"";
  // Opacity is written only below svg_opaque_alpha, so opaque paths carry no extra attribute.
  if (path.fill && path.fill_alpha < svg_opaque_alpha)
    out += " fill-opacity=\"" + format_number(path.fill_alpha) + "\"";
  if (path.stroke) {
    out += " stroke=\"" + hex_colour(path.stroke->rgb) + "\" stroke-width=\"" +
           format_number(std::max(path.stroke->width, min_stroke_width_pt)) + "\"";
    if (path.stroke_alpha < svg_opaque_alpha)
      out += " stroke-opacity=\"" + format_number(path.stroke_alpha) + "\"";
  }
  return out + "/>";
}

std::string text_element(const Span& s, const Flip& flip) {
  const std::string x = format_number(flip.x(s.x));
  const std::string y = format_number(flip.y(s.y));
  std::string out = "<text x=\"" + x + "\" y=\"" + y + "\" font-size=\"" + format_number(s.size) + "\"";
  if (s.bold) out += " font-weight=\"bold\"";
  if (s.italic) out += " font-style=\"italic\"";
  // With y pointing down, SVG turns clockwise, so the page's angle in radians is negated, turned
  // into degrees and applied about the label's anchor point.
  if (s.angle != 0) {
    const float degrees = -s.angle * 180.0f / std::numbers::pi_v<float>;
    out += " transform=\"rotate(" + format_number(degrees) + " " + x + " " + y + ")\"";
  }
  // A label keeps no space at its ends: the gap to the next one is drawn.
  std::string_view text = s.text;
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return out + ">" + escape_html(text) + "</text>";
}

// The image's unit square, whose first row is its top edge, mapped onto
// the page and flipped: (u, v) with v down is (u, 1 - v) in image space.
std::string image_element(const FigureImage& image, const Flip& flip, Extent& extent) {
  // ctm maps the unit square to the page as x = a u + c v + e, y = b u + d v + f.
  const auto [a, b, c, d, e, f] = image.ctm;
  for (float v : {a, b, c, d, e, f})
    if (!std::isfinite(v)) return {};
  // A zero or NaN determinant collapses the image, so no element is written.
  if (!(std::fabs(a * d - b * c) > 0)) return {};
  for (auto [u, w] : {std::pair{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}})
    extent.add(flip.x(a * u + c * w + e), flip.y(b * u + d * w + f));
  std::string out = "<image href=\"" + image.href + "\"";
  // An upright, unflipped image needs only its box.
  if (b == 0 && c == 0 && a > 0 && d > 0)
    return out + " x=\"" + format_number(flip.x(e)) + "\" y=\"" + format_number(flip.y(f + d)) + "\" width=\"" +
           format_number(a) + "\" height=\"" + format_number(d) + "\" preserveAspectRatio=\"none\"/>";
  // The SVG image fills its unit square and this matrix joins ctm with the flip: the SVG point (u,
  // w) is ctm at (u, 1 - w), flipped, which gives a, -b, -c, d and the flipped top corner (c + e,
  // d + f).
  return out + " width=\"1\" height=\"1\" preserveAspectRatio=\"none\" transform=\"matrix(" + format_number(a) + " " +
         format_number(-b) + " " + format_number(-c) + " " + format_number(d) + " " + format_number(flip.x(c + e)) +
         " " + format_number(flip.y(d + f)) + ")\"/>";
}

}  // namespace

std::string figure_svg(const FigureRegion& figure, std::span<const Span> labels, float page_width,
                       std::span<const FigureImage> images) {
  const Flip flip{figure.left, figure.top};
  Extent extent;
  std::string body;
  // Images go first so that paths and labels are painted over them.
  for (const FigureImage& image : images) body += image_element(image, flip, extent);
  for (const VectorPath& path : figure.paths) body += path_element(path, path_data(path, flip, extent));
  for (const Span& s : labels) {
    if (!is_drawable(s)) continue;
    add_label_box(extent, flip, s);
    body += text_element(s, flip);
  }
  // A figure always has points; an empty one still gets a finite viewBox.
  if (!(extent.min_x <= extent.max_x)) extent = Extent{0, 0, 0, 0};
  const float x0 = extent.min_x - svg_margin_pt, y0 = extent.min_y - svg_margin_pt;
  const float view_width = (extent.max_x + svg_margin_pt) - x0;
  const float view_height = (extent.max_y + svg_margin_pt) - y0;
  // A page width that is not finite or not above min_page_box_width_pt falls back to
  // default_page_width_pt, so the share below stays meaningful.
  const float width = page_width > min_page_box_width_pt && std::isfinite(page_width) ? page_width
                                                                                     : default_page_width_pt;
  // The figure's share of the page width, scaled and clamped; a result that is not finite takes
  // the widest setting.
  float percent = view_width / width * svg_width_scale;
  percent = std::isfinite(percent) ? std::clamp(percent, svg_min_width_percent, svg_max_width_percent)
                                   : svg_max_width_percent;
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" + format_number(x0) + " " + format_number(y0) +
         " " + format_number(view_width) + " " + format_number(view_height) +
         "\" style=\"display:block;width:" + format_number(percent) +
         "%;height:auto;margin:0 auto\" font-family=\"sans-serif\" fill=\"#000\">" + body + "</svg>";
}

std::string figure_labels_html(std::span<const Span> labels) {
  std::vector<const Span*> order;
  for (const Span& s : labels)
    if (std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(s.size)) order.push_back(&s);
  // Page y grows upward, so larger baselines come first; the stable sort keeps equal baselines in
  // input order.
  std::stable_sort(order.begin(), order.end(), [](const Span* a, const Span* b) { return a->y > b->y; });
  // Rows by baseline, each read from the left.
  std::vector<std::vector<const Span*>> rows;
  for (const Span* s : order) {
    // A span joins the current row when its baseline is within label_line_em times its size (at
    // least 1) of the baseline of the row's first span.
    if (rows.empty() || !(std::fabs(rows.back().front()->y - s->y) < label_line_em * std::max(s->size, 1.0f)))
      rows.emplace_back();
    rows.back().push_back(s);
  }
  std::string html;
  for (auto& row : rows) {
    std::stable_sort(row.begin(), row.end(), [](const Span* a, const Span* b) { return a->x < b->x; });
    std::string line;
    for (const Span* s : row) {
      // A space goes between spans unless the text so far already ends in one.
      if (!line.empty() && line.back() != ' ') line += ' ';
      line += escape_html(s->text);
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (line.empty()) continue;
    // Rows are joined with <br> inside one paragraph; with no rows, the result is empty.
    html += html.empty() ? "<p>" : "<br>";
    html += line;
  }
  return html.empty() ? html : html + "</p>";
}

}  // namespace quirelle
