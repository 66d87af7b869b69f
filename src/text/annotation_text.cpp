#include "text/annotation_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "document/access.h"
#include "document/content_operations.h"
#include "document/xobjects.h"
#include "text/form_text_spans.h"

namespace quirelle {
namespace {

// Annotation flags that keep an annotation off the screen.
constexpr int64_t invisible_flag = 1, hidden_flag = 2, no_view_flag = 32;

bool shows_text(const Document& doc, const Dictionary& annot) {
  // Comments, free-text ones included, are notes on the page rather than
  // its text, and are often typed over words the page already prints.
  if (as_name(resolved_entry(doc, annot, "Subtype")) != "Widget") return false;
  const auto flags = as_integer(resolved_entry(doc, annot, "F")).value_or(0);
  return (flags & (invisible_flag | hidden_flag | no_view_flag)) == 0;
}

// The normal appearance: a stream, or for fields with states (check boxes)
// the one that the annotation's AS names.
std::optional<ObjectId> normal_appearance(const Document& doc, const Dictionary& annot) {
  const Dictionary* appearances = dict_entry(doc, annot, "AP");
  const Object* normal = appearances ? appearances->find("N") : nullptr;
  if (const Dictionary* states = as_dict(resolve_object(doc, normal))) {
    const auto state = as_name(resolved_entry(doc, annot, "AS"));
    normal = state ? states->find(*state) : nullptr;
  }
  if (!normal || !std::holds_alternative<ObjectId>(normal->value)) return std::nullopt;
  if (!as_stream(resolve_object(doc, normal))) return std::nullopt;
  return std::get<ObjectId>(normal->value);
}

std::optional<std::array<float, 4>> box_of(const Document& doc, const Array* array) {
  if (!array || array->items.size() != 4) return std::nullopt;
  std::array<float, 4> v;
  for (size_t i = 0; i < 4; ++i) v[i] = number_of(resolve_object(doc, &array->items[i]));
  if (!std::all_of(v.begin(), v.end(), [](float f) { return std::isfinite(f); })) return std::nullopt;
  return std::array<float, 4>{std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]), std::max(v[1], v[3])};
}

// The matrix that takes the appearance's BBox, under its own Matrix, onto
// the annotation's Rect.
std::optional<Matrix> placement(const Document& doc, const Dictionary& annot, const Stream& appearance) {
  const auto rect = box_of(doc, array_entry(doc, annot, "Rect"));
  const auto bbox = box_of(doc, array_entry(doc, appearance.dict, "BBox"));
  if (!rect || !bbox) return std::nullopt;
  const Array* matrix_array = array_entry(doc, appearance.dict, "Matrix");
  const Matrix m = matrix_array ? matrix_of(matrix_array) : identity_matrix;
  float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (float x : {(*bbox)[0], (*bbox)[2]})
    for (float y : {(*bbox)[1], (*bbox)[3]}) {
      const float tx = m[0] * x + m[2] * y + m[4], ty = m[1] * x + m[3] * y + m[5];
      x0 = std::min(x0, tx), y0 = std::min(y0, ty), x1 = std::max(x1, tx), y1 = std::max(y1, ty);
    }
  if (!(x1 - x0 > 0) || !(y1 - y0 > 0)) return std::nullopt;
  const float sx = ((*rect)[2] - (*rect)[0]) / (x1 - x0), sy = ((*rect)[3] - (*rect)[1]) / (y1 - y0);
  return Matrix{sx, 0, 0, sy, (*rect)[0] - sx * x0, (*rect)[1] - sy * y0};
}

}  // namespace

void annotation_text_spans(const Document& doc, ObjectId page, LazyFonts& fonts, std::vector<Span>& out,
                           PageWork* work) {
  const Dictionary* page_dict = dict_by_id(doc, page);
  const Array* annots = page_dict ? array_entry(doc, *page_dict, "Annots") : nullptr;
  if (!annots) return;
  size_t read = 0;
  for (const Object& item : annots->items) {
    if (read == max_text_annotations) break;
    const Dictionary* annot = as_dict(resolve_object(doc, &item));
    if (!annot || !shows_text(doc, *annot)) continue;
    const auto appearance = normal_appearance(doc, *annot);
    if (!appearance) continue;
    const Object reference = make_reference(*appearance);
    const auto at = placement(doc, *annot, *as_stream(resolve_object(doc, &reference)));
    if (!at || !std::all_of(at->begin(), at->end(), [](float f) { return std::isfinite(f); })) continue;
    ++read;
    // The appearance is drawn as the page would draw a form placed there.
    std::string content;
    for (float f : *at) content += std::to_string(f) + ' ';
    content += "cm /Appearance Do";
    const XObjectMap xobjects{{"Appearance", *appearance}};
    Matrix ctm = identity_matrix;
    form_text_spans(doc, decode_operations(content), fonts, xobjects, ctm, 0, out, work);
  }
}

}  // namespace quirelle
