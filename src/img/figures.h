#pragma once
// Vector figures: the painted paths of a page grouped into chart- and
// diagram-sized regions, and the text labels that belong to each.

#include <cstdint>
#include <span>
#include <vector>

#include "document/access.h"
#include "img/image_placement.h"
#include "img/vector_path.h"
#include "text/span.h"

namespace quirelle {

// Pages whose content decodes to more operations than this (compared with
// >) get no vector figures: the capture would cost more than it gives.
inline constexpr size_t max_figure_page_operations = 60'000;

// A path wider than frame_min_width_pt and taller than frame_min_height_pt
// (both compared with >) with at most frame_max_segments segments is a
// page frame or background, not part of a figure.
inline constexpr float frame_min_width_pt = 400;
inline constexpr float frame_min_height_pt = 600;
inline constexpr size_t frame_max_segments = 5;

// Drawing paths separated by an empty band wider than this (compared with
// >), across or down the page, belong to different figures.
inline constexpr float cluster_gap_pt = 24;

// What a path is to a figure. Only drawings and empty boxes make figures;
// the rest decorate text (backgrounds behind lines, shaded paragraphs,
// table cells and rules, header bands, crop marks, page and column frames)
// and join a figure only when they lie within its reach.
enum class PathRole : uint8_t {
  drawing,     // curves, slanted lines, polygons: what charts and diagrams are made of
  box,         // a rectangle or rounded box with no text in it: a bar, a plot frame
  text_frame,  // a box with text in it, or an empty box that abuts one (a table cell)
  rule,        // a thin horizontal or vertical line or bar
};

// A line segment whose two ends differ by at most this in x or in y
// (compared with <=) is horizontal or vertical.
inline constexpr float axis_tolerance_pt = 0.5f;
// A straight axis-aligned path at most this thick (compared with <=) is a rule.
inline constexpr float rule_max_thickness_pt = 3;
// A path made of horizontal and vertical lines, or whose curve points all
// lie within this fraction of its box's smaller side (but at least
// min_box_hug_pt) of an edge of its box (compared with <=), is box-shaped:
// rectangles, rounded boxes, circles, grids.
inline constexpr float box_hug_fraction = 0.3f;
inline constexpr float min_box_hug_pt = 2;
// Two boxes whose edges meet within this (compared with <=) abut.
inline constexpr float cell_touch_pt = 1;
// Rules and text frames lying within a figure's drawing box widened on
// every side by this, or by this share of the box's longer side when that
// is more (compared with <=), are part of the figure: axes, grid lines,
// legends.
inline constexpr float decoration_reach_pt = 12;
inline constexpr float decoration_reach_share = 0.2f;

// A cluster is a figure with at least this many paths and a box at least
// this wide and tall (all compared with >=); fewer paths are rules, boxes
// and underlines.
inline constexpr size_t min_figure_paths = 6;
inline constexpr float min_figure_width_pt = 72;
inline constexpr float min_figure_height_pt = 54;

// Labels whose centre lies within the figure box widened by this on every
// side (compared with <=) are drawn inside the figure: axis labels sit
// just outside the plotted area.
inline constexpr float figure_label_margin_pt = 24;

// Page width used when neither MediaBox nor CropBox gives one greater than
// min_page_box_width_pt (compared with >).
inline constexpr float default_page_width_pt = 612;
inline constexpr float min_page_box_width_pt = 1;

// A group of paths, in drawing order, the page's images drawn within it,
// and its box in page user space.
struct FigureRegion {
  std::vector<VectorPath> paths;
  float top = 0;
  float bottom = 0;
  float left = 0;
  float right = 0;
  std::vector<uint32_t> images;  // indices into the page's image placements
};

// Where the page draws text: one mark per span, its horizontal extent and
// the height of its middle.
struct TextMark {
  float x0 = 0;
  float x1 = 0;
  float y = 0;
};

// A box holds a span when the span's middle lies in it and the span sticks
// out of it sideways by at most this (points, compared with <=): a label
// written across a bar does not make the bar a background.
inline constexpr float text_overhang_pt = 2;

// The role of every path, given where the page draws its text.
std::vector<PathRole> path_roles(const std::vector<VectorPath>& paths, std::span<const TextMark> text);

// Numbers `paths` in drawing order, drops page frames, clusters the
// drawings and empty boxes into groups apart by more than cluster_gap_pt,
// adds the rules and text frames within reach of each group and keeps the
// groups big enough to be figures, top first. `text` marks where the page
// draws text, which tells backgrounds and frames of text from boxes.
std::vector<FigureRegion> select_figures(std::vector<VectorPath> paths, std::span<const TextMark> text = {});

// An image with at least this share of its box inside a figure's box
// (compared with >=) is part of that drawing: a drop shadow behind its
// boxes, the bars of a chart painted as pixels. A photo that a small
// drawing overlaps stays an image of its own. An image smaller than
// min_image_extent_pt, too small to stand alone, joins any figure whose box
// it overlaps (bars standing on a chart's axis, above its other paths).
inline constexpr float image_in_figure_share = 0.5f;

// Gives each image that lies mostly within a figure's box to the first such
// figure, whose box grows to hold it. Returns, per image, whether it joined
// a figure.
std::vector<bool> join_images(std::vector<FigureRegion>& figures, std::span<const ImagePlacement> images);

// The spans whose centre (x + width / 2, y + size / 2) lies within the
// figure box widened by figure_label_margin_pt, in their given order.
std::vector<Span> figure_labels(const FigureRegion& figure, std::span<const Span> spans);

// |x1 - x0| of the page's MediaBox, else of its CropBox, else the default.
float figure_page_width(const Document& doc, const Dictionary& page);
// The same for the height, |y1 - y0|, for pages read turned a quarter.
float figure_page_height(const Document& doc, const Dictionary& page);

}  // namespace quirelle
