#pragma once
// The page list of a document, read from the page tree of the object model
// whatever loaded the objects, so an untrusted tree never reaches a
// recursive walk, and both loaders agree on what a tree means.

#include <vector>

#include "document/document.h"

namespace quirelle {

// The pages under the catalog's Pages, in tree order. The root is the top
// of the Parent chain of what Pages names (some files point it at a page or
// an inner node), and is never a page itself. A node with a Kids array is
// an intermediate node whatever its Type; a dictionary without one is a
// page unless its Type says Pages. The walk keeps its own stack, so a tree
// of any depth is read, and enters no node and no Kids array twice, direct
// ones included, so loops end and shared subtrees cost one visit; a page
// listed twice is listed twice. A page written as a direct dictionary in
// Kids is added to doc.objects under a number no object uses, so it has an id.
std::vector<ObjectId> pages_in_tree_order(Document& doc);

// Every /Type /Page dictionary of the document in object number order: the
// pages of a file whose page tree is lost.
std::vector<ObjectId> orphaned_pages(const Document& doc);

}  // namespace quirelle
