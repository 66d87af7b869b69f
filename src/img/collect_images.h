#pragma once
// The raster images a page draws: a walk of its content that follows the
// CTM into Form XObjects and records where each image lands.

#include <cstddef>
#include <vector>

#include "document/access.h"
#include "document/content_operations.h"
#include "document/form_visits.h"
#include "img/image_placement.h"

namespace quirelle {

// Images whose placed box is narrower or lower than this (compared with <)
// are rules, icons and bullets, not figures.
inline constexpr float min_image_extent_pt = 24.0f;
// Smaller images down to this extent (points, compared with >=) may be
// pieces of a drawing (the bars of a chart): asked for, they are placed
// without their data, at most max_page_pieces of them, for the figure that
// takes them in.
inline constexpr float min_piece_extent_pt = 1.0f;
inline constexpr size_t max_page_pieces = 1024;

// Bounds of one page's images against a page that draws one large image
// thousands of times: at either bound further images are dropped.
inline constexpr size_t max_page_images = 4096;
inline constexpr size_t max_page_image_bytes = size_t(256) << 20;  // data URI bytes

// Appends to `out` the images drawn by `ops`, whose XObject resources are
// `xobjects`, starting from `ctm`; Form XObjects are walked down to
// max_form_depth (compared with >; the page is depth 0). With `inline_mode`
// each placement carries its data URI through `cache`; without it no pixel
// is decoded and a placement's data is empty. With `inline_images` (and
// without `inline_mode`) inline images are placed too, carrying their
// parameters and data, for a page raster. With `pieces`, images smaller
// than min_image_extent_pt down to min_piece_extent_pt are placed too, always
// without data.
void collect_images(const Document& doc, const Operations& ops, const XObjectMap& xobjects,
                    const Matrix& ctm, std::vector<ImagePlacement>& out, DecodeCache& cache, int depth,
                    bool inline_mode, bool inline_images = false, bool pieces = false);

}  // namespace quirelle
