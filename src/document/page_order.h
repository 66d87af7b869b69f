#pragma once
// The page list of a document, read from its page tree in the object model.

#include <vector>

#include "document/document.h"

namespace quirelle {

// The leaves under the catalog's Pages, in tree order. The walk keeps its
// own stack, so a tree of any depth is read, and enters no node twice, so a
// tree that loops simply ends there. A node with a Kids array is an
// intermediate node whatever its Type; any other dictionary is a page, and a
// page listed twice is listed twice. A page written as a direct dictionary in
// Kids is added to doc.objects under an unused number, so it has an id.
std::vector<ObjectId> pages_in_tree_order(Document& doc);

// Every /Type /Page dictionary of the document in object number order: the
// pages of a file whose page tree is lost.
std::vector<ObjectId> orphaned_pages(const Document& doc);

}  // namespace quirelle
