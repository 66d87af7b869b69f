// Our loader and qpdf's must give the same results on every real file that
// both open: the page count and what every extraction makes of the pages.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "document/qpdf_load.h"
#include "document/read_file.h"
#include "extract/table_report.h"
#include "html/document/convert_document.h"
#include "document/links.h"
#include "img/image_report.h"
#include "text/font_report.h"
#include "text/page_text.h"

namespace quirelle {
namespace {

std::string number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

std::string fonts_digest(const Document& doc) {
  std::string out;
  for (const auto& f : extract_fonts(doc))
    out += std::to_string(f.page) + '|' + f.name + '|' + f.subtype + '|' + f.base_font + '|' + f.encoding + '|' +
           char('0' + f.embedded) + char('0' + f.has_tounicode) + '\n';
  return out;
}

std::string images_digest(const Document& doc) {
  std::string out;
  for (const auto& i : extract_images(doc))
    out += std::to_string(i.page) + '|' + std::to_string(i.index) + '|' + std::to_string(i.width) + 'x' +
           std::to_string(i.height) + '|' + i.color_space.value_or("-") + '|' + i.format + '|' +
           std::to_string(std::hash<std::string_view>{}(i.data)) + '\n';
  return out;
}

std::string links_digest(const Document& doc) {
  std::string out;
  for (const auto& l : collect_links(doc)) {
    out += std::to_string(l.page) + '|' + l.uri.value_or("-") + '|' + l.dest_name.value_or("-") + '|' +
           (l.dest_page ? std::to_string(*l.dest_page) : "-");
    for (float r : l.rect) out += '|' + number(r);
    out += '\n';
  }
  return out;
}

std::string tables_digest(const Document& doc) {
  std::string out;
  for (const auto& t : extract_tables(doc)) {
    out += std::to_string(t.page) + ' ' + std::to_string(t.n_rows) + 'x' + std::to_string(t.n_cols) + '\n';
    for (const auto& row : t.cells)
      for (const auto& cell : row) out += cell + '\t';
    out += '\n';
  }
  return out;
}

using Operation = std::function<std::string(const Document&)>;

const std::vector<std::pair<std::string, Operation>>& operations() {
  static const std::vector<std::pair<std::string, Operation>> ops{
      {"page count", [](const Document& d) { return std::to_string(page_list(d).size()); }},
      {"extract_text", [](const Document& d) { return extract_text(d); }},
      {"extract_fonts", [](const Document& d) { return fonts_digest(d); }},
      {"extract_images", [](const Document& d) { return images_digest(d); }},
      {"extract_links", [](const Document& d) { return links_digest(d); }},
      {"extract_tables", [](const Document& d) { return tables_digest(d); }},
      {"to_html", [](const Document& d) { return convert_document(d, {}); }},
  };
  return ops;
}

// Where our loader reads more of a damaged file than qpdf, and why.
bool known_difference(const std::string& file, const std::string& operation) {
  static const std::set<std::pair<std::string, std::string>> known{
      // The page content's Length refers to the content stream itself:
      // qpdf gives up on the stream, ours reads it to "endstream" and
      // sees the image it draws (too thin to reach the HTML).
      {"qpdf-issue-117-smask.pdf", "extract_images"},
  };
  return known.count({file, operation}) > 0;
}

std::vector<std::filesystem::path> corpus_files() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(QUIRELLE_CORPUS_DIR))
    if (entry.path().extension() == ".pdf") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

TEST(LoaderEquivalence, OwnLoaderMatchesQpdfOnTheCorpus) {
  if (!std::filesystem::is_directory(QUIRELLE_CORPUS_DIR)) {
    const char* ci = std::getenv("CI");
    if (ci && std::string_view(ci) == "true") FAIL() << "shared corpus not found at " QUIRELLE_CORPUS_DIR " (CI=true needs it)";
    GTEST_SKIP() << "shared corpus not found at " QUIRELLE_CORPUS_DIR;
  }
  size_t compared = 0;
  for (const auto& path : corpus_files()) {
    auto bytes = read_file(path.string());
    ASSERT_TRUE(bytes.ok()) << path;
    auto file = std::make_shared<const std::string>(std::move(*bytes.value));
    auto ours = reader_load(file);
    auto theirs = qpdf_load(*file);
    // Where qpdf finds no page there is nothing to agree on; our recovery
    // reads some of those files (its own tests show which).
    if (!ours.ok() || !theirs.ok() || page_list(*theirs.value).empty()) continue;
    ++compared;
    for (const auto& [name, op] : operations())
      if (!known_difference(path.filename().string(), name))
        EXPECT_EQ(op(*ours.value), op(*theirs.value))
            << path.filename().string() << ": " << name;
  }
  EXPECT_GT(compared, 0u);
}

}  // namespace
}  // namespace quirelle
