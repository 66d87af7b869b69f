#pragma once
// What a page's content draws besides text, read from one decoding of it:
// the images it places and the paths it paints. The page's resources are
// looked up here, so the callers above never walk them.

#include <vector>

#include "document/document.h"
#include "document/stream_cache.h"
#include "img/image_placement.h"
#include "img/vector_path.h"

namespace quirelle {

enum class DrawnImages {
  none,        // the images are not looked for
  placements,  // where each image lands, without its pixels
  with_data,   // and each one's data URI
};

// Whether images smaller than min_image_extent_pt are placed too (without
// their data), as pieces a figure may take in.
enum class ImagePieces { left_out, placed };

struct PageDrawing {
  std::vector<ImagePlacement> images;
  // Empty past max_figure_page_operations: such pages are maps and plots
  // whose paths make no figure a reader could use.
  std::vector<VectorPath> paths;
};

// Read from `turn` (the page's reading turn, or the identity). Empty when
// the page or its content cannot be read.
PageDrawing read_page_drawing(const Document& doc, ObjectId page, const Matrix& turn, StreamCache* streams,
                              DrawnImages images, ImagePieces pieces = ImagePieces::left_out);

}  // namespace quirelle
