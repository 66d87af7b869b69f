#pragma once
// A page as a grey picture made of the images it draws, for reading a
// scanned page with OCR: no text or vector drawing is painted, only images.

#include <vector>

#include "document/document.h"
#include "img/image_placement.h"

namespace quirelle {

// The page area `[x0, x1] x [y0, y1]` (user space) at `scale` pixels per
// point, white, with each placed image drawn through its matrix (nearest
// sample; darker wins where images overlap, so text over a background
// stays). Images that fail to decode are left out. None when the page
// would pass `max_pixels` or no image could be drawn.
struct PageArea {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
std::optional<Raster> page_image_raster(const Document& doc, const std::vector<ImagePlacement>& images,
                                        const PageArea& area, float scale, uint64_t max_pixels);

// `raster` (one channel) turned clockwise by `quarters` quarter turns.
Raster turn_grey(const Raster& raster, int quarters);

// One channel of 8-bit grey from grey, RGB or RGBA.
Raster to_grey(Raster raster);

}  // namespace quirelle
