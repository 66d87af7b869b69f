#include "html/document/convert_document.h"

#include <tbb/enumerable_thread_specific.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "document/work_budget.h"
#include "html/document/document_outline.h"
#include "html/document/heading_levels.h"
#include "html/document/image_markers.h"
#include "html/document/link_anchors.h"
#include "html/document/outline.h"
#include "html/document/page_paragraphs.h"
#include "html/document/repair_passes.h"
#include "html/page/overprint.h"
#include "html/page/running_lines.h"
#include "html/page/render_page.h"
#include "text/page_spans.h"
#include "text/page_turn.h"

namespace quirelle {
namespace {

// Spans turned by less than this (radians, compared with <) count for the
// body size.
constexpr float body_size_max_angle = 0.01f;

constexpr std::string_view document_head =
    "<!doctype html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<style>\n"
    "body{max-width:48rem;margin:auto;padding:1rem}\nimg,svg{max-width:100%;height:auto}\n"
    "</style>\n</head>\n<body>\n";
constexpr std::string_view document_tail = "</body>\n</html>\n";

using Clock = std::chrono::steady_clock;

// Stage times on standard error, when QREL_PROFILE is set.
struct Profile {
  bool on = std::getenv("QREL_PROFILE") != nullptr;
  Clock::time_point start = Clock::now();
  Clock::time_point stage = start;

  static double milliseconds(Clock::time_point from) {
    const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - from).count();
    return elapsed > 0 ? double(elapsed) / 1e6 : 0.0;
  }
  void begin() { stage = Clock::now(); }
  void end(const char* name) const {
    if (on) std::fprintf(stderr, "  %-16s %8.1fms\n", name, milliseconds(stage));
  }
  void total(size_t pages) const {
    if (on) std::fprintf(stderr, "[QREL_PROFILE] %zu pages, total %.1fms\n", pages, milliseconds(start));
  }
};

}  // namespace

std::vector<PageItem> read_pages(const Document& doc, StreamCache* streams) {
  const std::vector<ObjectId>& pages = page_list(doc);
  std::vector<PageItem> items(pages.size());
  // Fonts are loaded once per worker thread rather than once per page; a
  // loaded font is the same whichever thread loads it.
  tbb::enumerable_thread_specific<FontCache> caches;
  WorkBudget budget(pages.size());
  // Workers take pages in page order, so that the budget stops the reading
  // soon after the last page that counts.
  std::atomic<size_t> next{0};
  tbb::parallel_for(0, tbb::this_task_arena::max_concurrency(), [&](int) {
    for (size_t i; (i = next.fetch_add(1)) < pages.size();) {
      items[i] = PageItem{pages[i], uint32_t(i + 1), {}};
      if (!page_may_start(budget, i)) continue;
      PageWork work;
      items[i].spans = page_text_spans(doc, pages[i], {&caches.local(), streams, &work}, &items[i].scan_rules);
      drop_overprinted(items[i].spans);
      items[i].turn = turn_to_read(doc, pages[i], items[i].spans);
      if (items[i].turn != identity_matrix) items[i].scan_rules.clear();  // found upright, as the page lies
      charge_page(budget, i, work);
    }
  });
  for (size_t i = pages_within_budget(budget); i < items.size(); ++i) {
    items[i].spans.clear();
    items[i].read = false;
  }
  return items;
}

namespace {

float body_size_of(const std::vector<PageItem>& items) {
  std::map<long, size_t> counts;
  for (const PageItem& item : items)
    for (const Span& s : item.spans)
      // Vertical writing turns the lines, not the glyphs: its size counts.
      if ((std::fabs(s.angle) < body_size_max_angle || s.vertical) && std::isfinite(s.size))
        ++counts[std::lround(s.size)];
  float body = default_body_size;
  size_t best = 0;
  for (const auto& [size, count] : counts)
    if (count > best) body = float(size), best = count;
  return body;
}

float title_size_of(const std::vector<PageItem>& items, float body) {
  float title = body;
  if (!items.empty())
    for (const Span& s : items.front().spans) title = std::max(title, s.size);
  return title;
}

}  // namespace

namespace {

// The structure tree's roles, when the tree covers the text and says more
// than the layout would; null otherwise.
std::shared_ptr<const DocumentRoles> trusted_roles(const Document& doc, const std::vector<PageItem>& items) {
  StructureTree tree = read_structure_tree(doc);
  if (tree.elements.empty()) return nullptr;
  auto roles = std::make_shared<DocumentRoles>(document_roles(std::move(tree)));
  RoleCount count;
  for (const PageItem& item : items) count_roles(*roles, item.page.number, item.spans, count);
  return roles_trusted(count) ? std::move(roles) : nullptr;
}

}  // namespace

RenderContext render_context(const Document& doc, const ConversionSettings& settings,
                             const std::vector<PageItem>& items, StreamCache* streams) {
  RenderContext context;
  context.section_mode = settings.section_mode;
  context.body_size = body_size_of(items);
  context.title_size = title_size_of(items, context.body_size);
  const std::vector<LinkRecord> links = collect_links(doc);
  context.links_by_page = links_by_page(links);
  context.anchors_by_page = anchors_by_page(collect_named_destinations(doc));
  if (settings.section_mode) add_page_anchors(context.anchors_by_page, links);
  context.document = &doc;
  context.images = settings.images;
  context.vector_figures = settings.vector_figures;
  context.streams = streams;
  if (settings.tags) context.roles = trusted_roles(doc, items);
  std::vector<const std::vector<Span>*> page_spans;
  for (const PageItem& item : items) page_spans.push_back(&item.spans);
  context.running_keys = running_keys(page_spans);
  return context;
}

namespace {

// Headings follow the file's own outline when it has one; the result says
// where its entries went.
std::vector<PlacedHeading> follow_document_outline(const Document& doc, std::vector<PageResult>& pages) {
  const std::vector<DocumentOutlineItem> outline = read_document_outline(doc);
  std::vector<PlacedHeading> placed;
  if (outline.size() < min_outline_entries) return placed;
  std::vector<std::vector<const DocumentOutlineItem*>> by_page(pages.size());
  size_t reached = 0;
  for (const DocumentOutlineItem& item : outline)
    if (item.page >= 1 && item.page <= pages.size()) {
      by_page[item.page - 1].push_back(&item);
      ++reached;
    }
  if (reached < min_outline_entries) return placed;
  OutlineCursor cursor;
  for (size_t i = 0; i < pages.size(); ++i)
    pages[i].html = follow_outline(pages[i].html, by_page[i], i == 0, cursor, placed);
  return placed;
}

std::string assemble(std::string html, const ConversionSettings& settings, const std::vector<PlacedHeading>& placed,
                     bool tagged) {
  // Headings placed from the file's outline or the structure tree are the
  // author's, repeated or not, and those of the layout already stand below
  // them.
  if (placed.empty() && !tagged) html = demote_running_headers(html);
  html = merge_split_links(html);
  html = merge_lists(html);
  html = merge_formula_paragraphs(html);
  html = merge_figures(html);
  html = deduplicate_ids(html);
  OutlineResult outline = outline_pass(html, settings.section_mode);
  // The file's outline knows the pages, in either mode.
  if (!placed.empty()) set_outline_pages(outline.entries, placed);
  // Only levels 1 to 3 are listed: headings all deeper would give an empty <nav>.
  const bool listed = std::any_of(outline.entries.begin(), outline.entries.end(),
                                  [](const OutlineEntry& e) { return e.level <= max_toc_level; });
  if (settings.toc && listed)
    return insert_after_body(outline.html, build_toc_nav(outline.entries, !settings.section_mode || !placed.empty()));
  return std::move(outline.html);
}

}  // namespace

std::string convert_document(const Document& doc, const ConversionSettings& settings) {
  Profile profile;
  StreamCache streams;
  streams.keeps_lexed_pages = true;  // the text, then the media of each page
  std::vector<PageItem> items = read_pages(doc, &streams);
  profile.end("01_spans");

  const RenderContext context = render_context(doc, settings, items, &streams);
  // What the author marked as pagination (running headers and footers,
  // page numbers) goes, as the layout's running headers do.
  if (context.roles)
    for (PageItem& item : items) std::erase_if(item.spans, [](const Span& s) { return s.pagination; });

  profile.begin();
  std::vector<PageResult> pages(items.size());
  tbb::parallel_for(size_t(0), items.size(), [&](size_t i) { pages[i] = render_page(context, i, items[i]); });
  profile.end("02_render");

  level_headings(pages);
  const std::vector<PlacedHeading> placed = follow_document_outline(doc, pages);

  profile.begin();
  std::string html(document_head);
  std::vector<std::string> payloads;
  for (PageResult& page : pages) {
    std::string part = renumber_markers(page.html, payloads.size());
    // Page mode keeps each page's paragraphs in its own section.
    if (settings.section_mode) join_paragraph_across_pages(html, part);
    html += part;
    for (std::string& payload : page.image_payloads) payloads.push_back(std::move(payload));
    page = PageResult{};  // the fragment is copied; free it as we go
  }
  html += document_tail;
  profile.end("03_merge");

  profile.begin();
  html = assemble(std::move(html), settings, placed, context.roles != nullptr);
  html = resolve_markers(html, payloads);
  profile.end("04_assemble");
  profile.total(items.size());
  return html;
}

}  // namespace quirelle
