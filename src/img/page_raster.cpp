/*
 * Builds a white grey page raster from the images a page places. Each image is decoded, made grey
 * by to_grey and drawn by draw_image through its matrix, with the darker pixel kept.
 * page_image_raster returns none on an allocation failure, as it does when nothing was drawn.
 * turn_grey rotates a one-channel raster by quarter turns.
 */
#include "img/page_raster.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "img/decode_image.h"

namespace quirelle {

Raster to_grey(Raster raster) {
  if (raster.channels == 1) return raster;
  const size_t n = size_t(raster.width) * raster.height;
  std::vector<uint8_t> grey(n);
  const uint8_t* p = raster.pixels.data();
  for (size_t i = 0; i < n; ++i, p += raster.channels)
    grey[i] = uint8_t((299u * p[0] + 587u * p[1] + 114u * p[2] + 500) / 1000);
  raster.pixels = std::move(grey);
  raster.channels = 1;
  return raster;
}

namespace {

// Draws `image` (grey) where the unit square lands under `ctm`, in the
// page raster whose pixel (0, 0) is the area's top left corner.
void draw_image(Raster& page, const Raster& image, const std::array<float, 6>& m, const PageArea& area,
                float scale) {
  // The determinant of the matrix's linear part; a near-zero or non-finite one collapses the
  // image, so nothing is drawn.
  const double det = double(m[0]) * m[3] - double(m[1]) * m[2];
  if (!std::isfinite(det) || std::fabs(det) < 1e-9) return;
  // Page point to the image's unit square.
  const double ia = m[3] / det, ib = -m[1] / det, ic = -m[2] / det, id = m[0] / det;
  const double ie = -(m[4] * ia + m[5] * ic), jf = -(m[4] * ib + m[5] * id);
  // The four corners of the unit square on the page give the pixel box scanned below, clamped to
  // the raster.
  const float xs[4] = {m[4], m[0] + m[4], m[2] + m[4], m[0] + m[2] + m[4]};
  const float ys[4] = {m[5], m[1] + m[5], m[3] + m[5], m[1] + m[3] + m[5]};
  const double left = (*std::min_element(xs, xs + 4) - area.x0) * scale;
  const double right = (*std::max_element(xs, xs + 4) - area.x0) * scale;
  // Page y grows upward while raster rows grow downward, so rows are counted down from area.y1.
  const double top = (area.y1 - *std::max_element(ys, ys + 4)) * scale;
  const double bottom = (area.y1 - *std::min_element(ys, ys + 4)) * scale;
  const int px0 = int(std::clamp(std::floor(left), 0.0, double(page.width)));
  const int px1 = int(std::clamp(std::ceil(right), 0.0, double(page.width)));
  const int py0 = int(std::clamp(std::floor(top), 0.0, double(page.height)));
  const int py1 = int(std::clamp(std::ceil(bottom), 0.0, double(page.height)));
  for (int py = py0; py < py1; ++py) {
    // Each raster pixel is sampled at its centre and mapped back into the unit square through the
    // inverse matrix.
    const double y = area.y1 - (py + 0.5) / scale;
    uint8_t* row = page.pixels.data() + size_t(py) * page.width;
    for (int px = px0; px < px1; ++px) {
      const double x = area.x0 + (px + 0.5) / scale;
      const double u = x * ia + y * ic + ie, v = x * ib + y * id + jf;
      // The square is taken as u in [0, 1) and v in (0, 1], so samples on its edges still give
      // indices inside the image after the clamps below.
      if (!(u >= 0 && u < 1 && v > 0 && v <= 1)) continue;
      // The image's first row is the top of the unit square (v = 1).
      const uint32_t ix = std::min(uint32_t(u * image.width), image.width - 1);
      const uint32_t iy = std::min(uint32_t((1 - v) * image.height), image.height - 1);
      row[px] = std::min(row[px], image.pixels[size_t(iy) * image.width + ix]);
    }
  }
}

}  // namespace

std::optional<Raster> page_image_raster(const Document& doc, const std::vector<ImagePlacement>& images,
                                        const PageArea& area, float scale, uint64_t max_pixels) {
  const double w = std::ceil((area.x1 - area.x0) * scale), h = std::ceil((area.y1 - area.y0) * scale);
  // The size is checked before the page is allocated; the negated test also rejects NaN sizes.
  if (!(w >= 1 && h >= 1) || w * h > double(max_pixels)) return std::nullopt;
  try {
    Raster page{uint32_t(w), uint32_t(h), 1, std::vector<uint8_t>(size_t(w) * size_t(h), 255)};
    bool drawn = false;
    for (const ImagePlacement& placed : images) {
      // An image number of 0 with no inline image leaves nothing to decode.
      if (placed.image_number == 0 && !placed.inline_image) continue;
      auto pixels = placed.inline_image ? decode_image_stream(doc, *placed.inline_image)
                                        : decode_image(doc, ObjectId{placed.image_number, placed.image_generation});
      if (!pixels || pixels->width == 0 || pixels->height == 0) continue;
      draw_image(page, to_grey(std::move(*pixels)), placed.ctm, area, scale);
      drawn = true;
    }
    if (!drawn) return std::nullopt;
    return page;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

Raster turn_grey(const Raster& raster, int quarters) {
  // Brings any count into 0..3: -1 becomes 3, one counter-clockwise turn.
  quarters = ((quarters % 4) + 4) % 4;
  if (quarters == 0) return raster;
  const uint32_t w = raster.width, h = raster.height;
  // Quarter turns swap width and height, and a half turn keeps them.
  Raster out{quarters == 2 ? w : h, quarters == 2 ? h : w, 1, std::vector<uint8_t>(size_t(w) * h)};
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      const uint8_t p = raster.pixels[size_t(y) * w + x];
      size_t to;
      // With w = 3, h = 2 and one clockwise turn, source pixel (0, 0) lands at output row 0,
      // column 1, the top right of the 2-wide output.
      if (quarters == 1) to = size_t(x) * out.width + (h - 1 - y);            // clockwise
      else if (quarters == 2) to = size_t(h - 1 - y) * w + (w - 1 - x);
      else to = size_t(w - 1 - x) * out.width + y;                           // counter-clockwise
      out.pixels[to] = p;
    }
  }
  return out;
}

}  // namespace quirelle
