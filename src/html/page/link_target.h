#pragma once
// What the page renderer is told about a page's links and link targets,
// made by the document layer from the link annotations and destinations.

#include <string>

namespace quirelle {

// A link on a page: text whose centre lies inside `rect` links to `href`.
struct LinkTarget {
  std::string href;
  float rect[4] = {0, 0, 0, 0};  // x0 y0 x1 y1, user space
};

// A named destination on a page: the renderer writes an empty anchor with
// this id at the start of the page, so "#id" links find it.
struct NamedAnchor {
  std::string id;
  bool top_present = false;
  float top = 0;
};

}  // namespace quirelle
