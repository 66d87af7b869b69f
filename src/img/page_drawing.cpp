/*
 * Reads one page's content operations once and gathers both the images it places and the paths it
 * paints into a PageDrawing, using the page's own resources. Images are collected before the
 * operation-count limit is checked, so a page with too many operations still gives its images
 * while its paths are skipped.
 */
#include "img/page_drawing.h"

#include "document/page_access.h"
#include "document/page_operations.h"
#include "document/xobjects.h"
#include "img/collect_images.h"
#include "img/collect_paths.h"
#include "img/figures.h"

namespace quirelle {

PageDrawing read_page_drawing(const Document& doc, ObjectId page, const Matrix& turn, StreamCache* streams,
                              DrawnImages images, ImagePieces pieces) {
  PageDrawing drawing;
  if (!dict_by_id(doc, page)) return drawing;
  auto lexed = page_operations(doc, page, streams);
  if (!lexed.ok()) return drawing;
  const Operations& ops = (*lexed.value)->ops;
  const PageResources resources = page_resource_dicts(doc, page);
  const XObjectMap xobjects = resources.own ? xobject_map(doc, *resources.own) : XObjectMap{};
  if (images != DrawnImages::none) {
    DecodeCache cache;
    collect_images(doc, ops, xobjects, turn, drawing.images, cache, 0, images == DrawnImages::with_data,
                   /*inline_images=*/false, pieces == ImagePieces::placed);
  }
  if (ops.ops.size() > max_figure_page_operations) return drawing;
  const AlphaMap alphas = resources.own ? read_alpha_states(doc, *resources.own) : AlphaMap{};
  PaintState start;
  // Paths start from the reading turn, so their coordinates come out in the turned page space.
  start.ctm = turn;
  collect_paths(doc, ops, xobjects, alphas, start, drawing.paths, 0);
  return drawing;
}

}  // namespace quirelle
