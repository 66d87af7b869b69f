#include "extract/table_html.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "text/escape_html.h"
#include "text/unicode.h"

namespace quirelle {
namespace {

// A table narrower than this (points) still takes this width in the reading
// order, so that it never becomes an empty box.
constexpr float min_element_width_pt = 0.1f;

// Added to the distance of a table beside a caption's span: any table under
// or over the caption comes first.
constexpr float caption_beside_distance = 10'000;

// A cell's wrapped lines stay in the cell, a <br> between two. A space goes
// before it so that the cell's text without its tags still has the words apart.
std::string cell_html(std::string_view text) {
  const std::string escaped = escape_html(trim_whitespace(text));
  if (escaped.find('\n') == std::string::npos) return escaped;
  std::string html;
  for (char c : escaped) {
    if (c == '\n') {
      html += " <br>";
    } else {
      html += c;
    }
  }
  return html;
}

}  // namespace

std::string render_table(const TableRecord& table, const std::optional<TableCaption>& caption) {
  std::string html = caption ? "<table id=\"tab-" + caption->number + "\">" : "<table>";
  for (const auto& row : table.header_rows) {
    html += "<tr>";
    for (const HeaderCell& cell : row) {
      if (cell.colspan >= 2) {
        html += "<th colspan=\"" + std::to_string(cell.colspan) + "\">" + cell_html(cell.text) + "</th>";
      } else {
        html += "<th>" + cell_html(cell.text) + "</th>";
      }
    }
    html += "</tr>";
  }
  // Grid positions covered by a spanning cell other than its own.
  std::vector<std::vector<bool>> covered(table.body.size());
  for (size_t r = 0; r < table.body.size(); ++r) covered[r].assign(table.body[r].size(), false);
  for (const MergedCell& m : table.merged_cells) {
    for (size_t r = m.row; r < m.row + m.rowspan && r < covered.size(); ++r) {
      for (size_t c = m.col; c < m.col + m.colspan && c < covered[r].size(); ++c) {
        covered[r][c] = r != m.row || c != m.col;
      }
    }
  }
  auto merged_at = [&](size_t r, size_t c) -> const MergedCell* {
    for (const MergedCell& m : table.merged_cells) {
      if (m.row == r && m.col == c) return &m;
    }
    return nullptr;
  };
  for (size_t r = 0; r < table.body.size(); ++r) {
    // Without header rows the first body row is taken as the header.
    const char* tag = r == 0 && table.header_rows.empty() ? "th" : "td";
    html += "<tr>";
    for (size_t c = 0; c < table.body[r].size(); ++c) {
      if (covered[r][c]) continue;
      std::string spans;
      if (const MergedCell* m = table.merged_cells.empty() ? nullptr : merged_at(r, c)) {
        if (m->rowspan >= 2) spans += " rowspan=\"" + std::to_string(m->rowspan) + "\"";
        if (m->colspan >= 2) spans += " colspan=\"" + std::to_string(m->colspan) + "\"";
      }
      html += std::string("<") + tag + spans + ">" + cell_html(table.body[r][c]) + "</" + tag + ">";
    }
    html += "</tr>";
  }
  html += "</table>";
  if (!caption) return html;
  const std::string caption_div = "<div>" + caption->caption_html + "</div>";
  return caption->after ? html + caption_div : caption_div + html;
}

std::optional<std::string> attach_table_caption(std::string_view number, std::string_view caption_html,
                                                float caption_y, std::span<const TableRecord> tables,
                                                std::span<std::optional<TableCaption>> slots, float caption_left,
                                                float caption_right) {
  std::optional<size_t> best;
  float best_distance = 0;
  for (size_t t = 0; t < tables.size() && t < slots.size(); ++t) {
    if (slots[t]) continue;
    const bool beside = !(tables[t].x_min < caption_right && caption_left < tables[t].x_max);
    const float distance = std::fabs(tables[t].y_top - caption_y) + (beside ? caption_beside_distance : 0);
    if (!best || distance < best_distance) {
      best = t;
      best_distance = distance;
    }
  }
  if (!best) {
    return "<div id=\"tab-" + std::string(number) + "\">" + std::string(caption_html) + "</div>";
  }
  const TableRecord& table = tables[*best];
  // A caption below the middle of the table is read after it.
  slots[*best] = TableCaption{std::string(number), std::string(caption_html),
                              (table.y_top + table.y_bottom) * 0.5f > caption_y};
  return std::nullopt;
}

Box table_element_box(const TableRecord& table) {
  return Box{table.x_min, std::max(table.x_max, table.x_min + min_element_width_pt), table.y_bottom, table.y_top};
}

bool in_table_band(const TableRecord& table, float y, float x0, float x_end, float body_size) {
  return table.y_bottom - body_size <= y && y <= table.y_top + body_size && x_end > table.x_min &&
         x0 < table.x_max;
}

bool in_any_table_band(std::span<const TableRecord> tables, float y, float x0, float x_end, float body_size) {
  return std::any_of(tables.begin(), tables.end(),
                     [&](const TableRecord& t) { return in_table_band(t, y, x0, x_end, body_size); });
}

bool overlaps_table_box(const TableRecord& table, float x0, float x1, float bottom, float top) {
  return x0 < table.x_max && x1 > table.x_min && bottom < table.y_top && top > table.y_bottom;
}

}  // namespace quirelle
