#pragma once
// What a viewer does not show, so the image report leaves it out as a
// viewer's own image listing does: content of optional content groups that
// are off in the document's default configuration, and annotations that are
// hidden or not for viewing.

#include <cstdint>
#include <unordered_set>

#include "document/document.h"

namespace quirelle {

// The object keys of the groups the default configuration turns off. A
// document without optional content properties shows everything, whatever
// its XObjects say.
struct HiddenGroups {
  bool in_use = false;
  std::unordered_set<uint64_t> off;
};

HiddenGroups hidden_groups(const Document& doc);

// Whether an XObject whose dictionary is `xobject` is hidden by its OC
// entry: a group that is off, or a membership dictionary whose policy the
// states of its groups fail (AnyOn, the default, AllOn, AnyOff, AllOff).
bool hidden_by_optional_content(const Document& doc, const HiddenGroups& groups, const Dictionary& xobject);

// Annotation flags (the F entry) that keep an annotation off the screen.
inline constexpr int64_t annotation_hidden_flag = 2;
inline constexpr int64_t annotation_no_view_flag = 32;

bool annotation_hidden(const Document& doc, const Dictionary& annotation);

}  // namespace quirelle
