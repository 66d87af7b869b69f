#include "extract/table_report.h"

#include "extract/table_detect.h"
#include "extract/table_rules.h"
#include "text/page_spans.h"
#include "text/page_turn.h"

namespace quirelle {
namespace {

// The header rows as the table's first rows, a spanning header's text in the
// first column it covers, followed by the body.
std::vector<std::vector<std::string>> report_cells(TableRecord table) {
  std::vector<std::vector<std::string>> cells;
  for (const auto& header : table.header_rows) {
    std::vector<std::string> row;
    for (const HeaderCell& cell : header) {
      row.push_back(cell.text);
      row.resize(row.size() + cell.colspan - 1);
    }
    cells.push_back(std::move(row));
  }
  for (auto& row : table.body) cells.push_back(std::move(row));
  return cells;
}

}  // namespace

std::vector<TableReportEntry> extract_tables(const Document& doc) {
  std::vector<TableReportEntry> entries;
  const std::vector<ObjectId>& pages = page_list(doc);
  read_pages_within_budget(pages.size(), [&](size_t i, const PageContext& context) {
    std::vector<VectorPath> scan_rules;
    std::vector<Span> spans = page_text_spans(doc, pages[i], context, &scan_rules);
    if (spans.empty()) return;
    // Tables are read as a person reads the page, turned round if need be,
    // as the HTML reads them.
    const Matrix turn = turn_to_read(doc, pages[i], spans);
    std::vector<VectorPath> paths = page_paths(doc, pages[i], context.streams, turn);
    // A scan's ruling lines, found by OCR as the page lies.
    if (turn == identity_matrix) paths.insert(paths.end(), scan_rules.begin(), scan_rules.end());
    const PageRules rules = rules_from_paths(paths);
    for (TableRecord& table : detect_tables(spans, rules)) {
      TableReportEntry entry;
      entry.page = uint32_t(i + 1);
      entry.cells = report_cells(std::move(table));
      entry.n_rows = entry.cells.size();
      entry.n_cols = entry.cells.empty() ? 0 : entry.cells.front().size();
      entries.push_back(std::move(entry));
    }
  }, /*keep_lexed_pages=*/true);
  return entries;
}

}  // namespace quirelle
