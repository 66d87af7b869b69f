#pragma once

// Ruled tables: the ruling lines of a page (strokes, thin filled bars and
// the edges of shaded cells, joined within a tolerance) and the tables their
// grids draw. The text of each grid cell becomes that cell; columns a grid
// does not rule are found from the text, as for unruled tables.
//
// Pure functions of their arguments, safe to call from any number of threads.

#include <span>
#include <vector>

#include "document/access.h"
#include "document/document.h"
#include "document/stream_cache.h"
#include "extract/table.h"
#include "img/vector_path.h"
#include "text/span.h"

namespace quirelle {

// One horizontal or vertical rule.
struct Rule {
  float at = 0;    // y of a horizontal rule, x of a vertical one
  float from = 0;  // where it starts along its direction (x or y); from <= to
  float to = 0;
};

struct PageRules {
  std::vector<Rule> horizontal;  // by `at`, then `from`
  std::vector<Rule> vertical;
};

// The rules the paths draw: axis-parallel stroked lines, filled bars at most
// a few points thick, and the edges of shaded rectangles. Pieces on one line
// that touch or nearly touch are joined. White fills and page-sized frames
// draw no rules.
PageRules rules_from_paths(std::span<const VectorPath> paths);

// The paths a page paints, moved by `turn` (the reader's frame of the page,
// as its spans are); none when its content cannot be read or is too long to
// walk.
std::vector<VectorPath> page_paths(const Document& doc, ObjectId page, StreamCache* streams = nullptr,
                                   const Matrix& turn = identity_matrix);

// The tables drawn by the rules, with the spans inside their cells. Sets
// `used[i]` for every span that went into one of them.
std::vector<TableRecord> ruled_tables(std::span<const Span> spans, const PageRules& rules, std::vector<bool>& used);

}  // namespace quirelle
