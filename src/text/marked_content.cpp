/*
 * Tracks the marked-content sequences open while a content stream is replayed.
 * apply_marked_content pushes one MarkedContent per BMC or BDC and pops one per EMC. Each pushed
 * entry is copied from the current one, so an outer MCID or pagination flag carries inward.
 * property_list finds a BDC's dictionary inline or by name in Properties.
 */
#include "text/marked_content.h"

#include "document/access.h"

namespace quirelle {
namespace {

// The property list of a BDC: inline, or a name in the resources' Properties.
const Dictionary* property_list(const Document& doc, const MarkedContentStack& stack, const Object& operand) {
  if (const Dictionary* inline_list = as_dict(&operand)) return inline_list;
  const auto name = as_name(&operand);
  if (!name || !stack.properties) return nullptr;
  return as_dict(resolved_entry(doc, *stack.properties, *name));
}

}  // namespace

bool apply_marked_content(const Document& doc, MarkedContentStack& stack, ContentOperator op,
                          std::span<const Object> operands) {
  if (op == ContentOperator::end_marked_content) {
    // Overflow sequences are closed first, since they were opened last.
    if (stack.unrecorded > 0) --stack.unrecorded;
    else if (!stack.open.empty()) stack.open.pop_back();
    return true;
  }
  const bool with_properties = op == ContentOperator::begin_marked_content_properties;
  if (!with_properties && op != ContentOperator::begin_marked_content) return false;
  // Counted only, so each EMC past the bound still pairs with one.
  if (stack.open.size() >= max_marked_content_depth) {
    ++stack.unrecorded;
    return true;
  }
  MarkedContent marks = stack.current();
  const auto tag = operands.empty() ? std::nullopt : as_name(&operands[0]);
  const Dictionary* list =
      with_properties && operands.size() >= 2 ? property_list(doc, stack, operands[1]) : nullptr;
  if (list) {
    if (const auto mcid = as_integer(resolved_entry(doc, *list, "MCID")); mcid && *mcid >= 0 && *mcid <= INT32_MAX) {
      marks.mcid = int32_t(*mcid);
      // An inherited MCID keeps its own form; a new one takes this content's.
      marks.form = stack.form;
    }
  }
  if (tag == "Artifact" && list && as_name(resolved_entry(doc, *list, "Type")) == "Pagination")
    marks.pagination = true;
  stack.open.push_back(marks);
  return true;
}

}  // namespace quirelle
