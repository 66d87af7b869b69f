#pragma once
// Figure and table captions: lines that start with a label ("Figure 3:",
// "Fig. 2", "Table 1") leave the text flow together with the lines that
// continue them, and go with the image, vector figure or table they describe.
// Most of the rules tell such labels apart from mentions in running text
// ("as shown in Figure 2", "Figure 2 shows ...").

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "extract/table.h"
#include "extract/table_html.h"
#include "html/page/text_line.h"

namespace quirelle {

// A line directly above a label line lies less than this many of the label
// line's sizes above it and not below it (both compared with <), and its x0
// differs by less than caption_column_em sizes (<): it is in the same column.
inline constexpr float caption_above_max_em = 1.8f;
inline constexpr float caption_column_em = 1.5f;

// A caption has at most this many lines, its label line included.
inline constexpr size_t max_caption_lines = 14;
// Lines smaller than this fraction of the label line's size (compared with <)
// whose trimmed text has at most caption_fragment_max_chars characters (<=)
// are stray marks or label fragments: they belong to the caption but add no
// text. Longer small lines are judged like any other line.
inline constexpr float caption_small_ratio = 0.75f;
inline constexpr size_t caption_fragment_max_chars = 3;
// A continuation line lies at most caption_line_gap_em of its own size below
// the previous caption line and at most one size above it (both <=), and is
// indented at most caption_max_indent_em sizes from the label line (<=), or
// centred under it.
inline constexpr float caption_line_gap_em = 1.8f;
inline constexpr float caption_max_indent_em = 0.6f;
// A line of a centred caption is indented further, but ends before the
// label line does and its middle lies within this many of its sizes of the
// label line's middle (<=).
inline constexpr float caption_centre_em = 1;

enum class CaptionKind : uint8_t { table = 0, figure = 1 };

struct CaptionLabel {
  CaptionKind kind = CaptionKind::figure;
  std::string number;  // ASCII digits
};

// A line that starts a caption.
struct CaptionRecord {
  size_t line = 0;  // index of the label line in the page's line list
  CaptionKind kind = CaptionKind::figure;
  std::string number;  // ASCII digits
};

// The caption slot of one image or vector figure.
struct FigureCaption {
  std::string number;
  std::string html;
};

// Extent of an image or a vector figure; top > bottom. Left and right are
// unbounded when not known.
struct VerticalExtent {
  float top = 0;
  float bottom = 0;
  float left = -std::numeric_limits<float>::infinity();
  float right = std::numeric_limits<float>::infinity();
};

struct AssembledCaption {
  std::string html;           // inline HTML of all caption lines, label included
  std::vector<size_t> lines;  // indices of the lines it uses, ascending
};

// A caption that found nothing to attach to, written where its label line is.
struct CaptionElement {
  float x = 0;  // x0 of the label line
  float y = 0;  // baseline of the label line
  std::string html;
};

struct CaptionPlacement {
  std::vector<bool> consumed;              // one per line: used by a caption
  std::vector<CaptionElement> standalone;   // in caption order
};

// "Figure 3", "fig. 3" or "Table 3" (any case, after leading white space),
// white space, then the number's digits. "Figures 3" and "Fig 3" are no labels.
std::optional<CaptionLabel> parse_caption_label(std::string_view text);

// The caption lines of the page, in line order. Lines in a table band, lines
// that continue a sentence of the line above, and labels followed by a comma
// or a verb are mentions, not captions.
std::vector<CaptionRecord> find_captions(std::span<const TextLine> lines, std::span<const TableRecord> tables,
                                         float body_size);

// The caption's HTML from its label line and the lines that continue it; a
// line in a table band is the table's, never the caption's. Nothing when the
// label line is already used by an earlier caption.
std::optional<AssembledCaption> assemble_caption(const CaptionRecord& caption, std::span<const TextLine> lines,
                                                 const std::vector<bool>& consumed, float body_size,
                                                 std::span<const TableRecord> tables = {});

// Gives a figure caption (label line baseline `caption_y`, spanning
// `caption_left` to `caption_right`) to the nearest image or vector figure
// whose slot is empty, the image on equal distance. Images and figures in
// the caption's column, overlapping it across the page, come before any
// other.
// Returns nothing when a slot took it, otherwise the caption as a standalone
// figure element.
std::optional<std::string> attach_figure_caption(std::string_view number, std::string_view caption_html,
                                                 float caption_y, std::span<const VerticalExtent> images,
                                                 std::span<std::optional<FigureCaption>> image_slots,
                                                 std::span<const VerticalExtent> figures,
                                                 std::span<std::optional<FigureCaption>> figure_slots,
    float caption_left = -std::numeric_limits<float>::infinity(),
    float caption_right = std::numeric_limits<float>::infinity());

// The page's whole caption step: finds, assembles and attaches every caption.
// Slots run parallel to `tables`, `images` and `figures` and are filled at
// most once; captions left without a slot become standalone elements.
CaptionPlacement place_captions(std::span<const TextLine> lines, std::span<const TableRecord> tables,
                                std::span<std::optional<TableCaption>> table_slots,
                                std::span<const VerticalExtent> images,
                                std::span<std::optional<FigureCaption>> image_slots,
                                std::span<const VerticalExtent> figures,
                                std::span<std::optional<FigureCaption>> figure_slots, float body_size);

}  // namespace quirelle
