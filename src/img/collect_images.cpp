/*
 * Finds the raster images a page's content draws and records the box each one lands in.
 * collect_images seeds one ImageWalk with the data bytes already in `out`, then walk_operations
 * runs walk_graphics with a state that carries only the CTM. A Do goes to draw_xobject, which
 * places Image XObjects through place_image and walks Forms through walk_form at depth + 1, all
 * sharing the same FormVisits and budgets. Inline images go to place_inline_image only when asked
 * for and outside inline mode. Every placement is bounded by the shared counts: images, data URI
 * bytes and small pieces.
 */
#include "img/collect_images.h"

#include <algorithm>

#include "document/graphics_walk.h"
#include "img/decode_image.h"
#include "img/encode_image.h"
#include "img/image_report.h"

namespace quirelle {
namespace {

// State shared by the whole walk, nested forms included: image_bytes sums the data URI bytes held
// in `out`, and piece_count counts the small placements made without data.
struct ImageWalk {
  const Document& doc;
  std::vector<ImagePlacement>& out;
  DecodeCache& cache;
  bool inline_mode;
  bool inline_images;
  FormVisits forms;
  size_t image_bytes = 0;
  bool pieces = false;
  size_t piece_count = 0;
};

// The bounding box of the unit square under `ctm`: {x0, y0, x1, y1}.
std::array<float, 4> unit_square_box(const Matrix& m) {
  // Corners (0,0), (1,0), (0,1) and (1,1) under x' = a*x + c*y + e. For example, m = [100 0 0 50
  // 10 20] gives xs {10,110,10,110} and ys {20,20,70,70}, so the box is {10,20,110,70}.
  const float xs[4] = {m[4], m[0] + m[4], m[2] + m[4], m[0] + m[2] + m[4]};
  const float ys[4] = {m[5], m[1] + m[5], m[3] + m[5], m[1] + m[3] + m[5]};
  return {*std::min_element(xs, xs + 4), *std::min_element(ys, ys + 4), *std::max_element(xs, xs + 4),
          *std::max_element(ys, ys + 4)};
}

void place_image(ImageWalk& walk, ObjectId id, const Matrix& ctm) {
  const auto [x0, y0, x1, y1] = unit_square_box(ctm);
  // Written so that NaN extents are rejected too.
  if (!(x1 - x0 >= min_image_extent_pt) || !(y1 - y0 >= min_image_extent_pt)) {
    // Small images are counted against max_page_pieces instead of max_page_images, and they never
    // carry data, even in inline mode.
    if (walk.pieces && x1 - x0 >= min_piece_extent_pt && y1 - y0 >= min_piece_extent_pt &&
        walk.piece_count < max_page_pieces && image_is_renderable(walk.doc, id)) {
      ++walk.piece_count;
      walk.out.push_back({std::string(), y1, y0, x0, x1, id.number, id.generation, ctm});
    }
    return;
  }
  // The count bound applies to full-size images in both modes, before any decoding.
  if (walk.out.size() >= max_page_images) return;
  if (!walk.inline_mode) {
    if (image_is_renderable(walk.doc, id))
      walk.out.push_back({std::string(), y1, y0, x0, x1, id.number, id.generation, ctm, nullptr});
    return;
  }
  auto uri = encode_image(walk.cache, walk.doc, id);
  // The size is checked against the bytes still left in the budget. An image whose URI would
  // overflow it is skipped, but later smaller ones may still fit.
  if (!uri || uri->size() > max_page_image_bytes - walk.image_bytes) return;
  walk.image_bytes += uri->size();
  walk.out.push_back({std::move(*uri), y1, y0, x0, x1, id.number, id.generation, ctm, nullptr});
}

// An inline image, placed with its parameters and data for a page raster.
void place_inline_image(ImageWalk& walk, std::span<const Object> operands, const Matrix& ctm) {
  const auto [x0, y0, x1, y1] = unit_square_box(ctm);
  if (!(x1 - x0 >= min_image_extent_pt) || !(y1 - y0 >= min_image_extent_pt)) return;
  // Inline images are bounded by max_page_images only, and their data does not count toward the
  // byte budget.
  if (walk.out.size() >= max_page_images || operands.size() < 2) return;
  const Dictionary* params = as_dict(&operands[0]);
  auto data = as_string(&operands[1]);
  if (!params || !data) return;
  // The placement owns a Stream made from the operands, because an inline image has no object id.
  // It is recorded as 0 0 below.
  auto image = std::make_shared<const Stream>(Stream{with_full_keys(*params), Bytes(std::string(*data))});
  walk.out.push_back({std::string(), y1, y0, x0, x1, 0, 0, ctm, std::move(image)});
}

// The walker's graphics state: only the CTM places an image.
struct ImageState {
  Matrix ctm;
};

void walk_operations(ImageWalk& walk, const Operations& ops, const XObjectMap& xobjects, const Matrix& ctm,
                     int depth);

void draw_xobject(ImageWalk& walk, std::span<const Object> operands, const XObjectMap& xobjects,
                  const Matrix& ctm, int depth) {
  // Nothing is placed when the operand names no usable XObject in `xobjects`.
  const auto drawn = drawn_xobject(walk.doc, operands, xobjects);
  if (!drawn) return;
  auto subtype = as_name(resolved_entry(walk.doc, drawn->stream->dict, "Subtype"));
  if (subtype == "Image")
    place_image(walk, drawn->id, ctm);
  else if (subtype == "Form")
    walk_form(walk.doc, walk.forms, *drawn, ctm, depth, [&](const DecodedForm& form, const Matrix& form_ctm) {
      // A nested form's images use the form's own XObject resources as xobjects_inside gives them,
      // and its CTM already includes the form's matrix.
      walk_operations(walk, form.ops, xobjects_inside(form, xobjects), form_ctm, depth + 1);
    });
}

void walk_operations(ImageWalk& walk, const Operations& ops, const XObjectMap& xobjects, const Matrix& ctm,
                     int depth) {
  walk_graphics(ops, ImageState{ctm}, depth,
                [&](ImageState& state, ContentOperator op, std::span<const Object> operands) {
                  // Only Do and the inline image operator matter here. The CTM itself is tracked
                  // by walk_graphics in `state`.
                  if (op == ContentOperator::draw_xobject)
                    draw_xobject(walk, operands, xobjects, state.ctm, depth);
                  else if (op == ContentOperator::begin_inline_image && walk.inline_images && !walk.inline_mode)
                    place_inline_image(walk, operands, state.ctm);
                });
}

}  // namespace

void collect_images(const Document& doc, const Operations& ops, const XObjectMap& xobjects,
                    const Matrix& ctm, std::vector<ImagePlacement>& out, DecodeCache& cache, int depth,
                    bool inline_mode, bool inline_images, bool pieces) {
  // image_bytes starts from the data already in `out`, so the byte budget covers every call that
  // appends to the same vector.
  ImageWalk walk{doc, out, cache, inline_mode, inline_images, {}, 0, pieces, 0};
  for (const ImagePlacement& p : out) walk.image_bytes += p.data.size();
  walk_operations(walk, ops, xobjects, ctm, depth);
}

}  // namespace quirelle
