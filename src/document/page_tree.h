#pragma once
// The page list, read from the page tree of the object model. Whatever
// loaded the objects, the list is built here, so an untrusted tree never
// reaches a recursive walk.

#include <vector>

#include "document/document.h"

namespace quirelle {

// The pages under the catalog's Pages, in page-tree order. The walk keeps
// its own stack, so a tree of any depth is read; a node met again is not
// entered again, which ends loops and shared subtrees. A node counts as an
// intermediate node when it has Kids, whatever its Type says. A page given
// as a direct dictionary in Kids is added to the object table under an
// unused object number, so that every page has an id.
std::vector<ObjectId> walk_page_tree(Document& doc);

}  // namespace quirelle
