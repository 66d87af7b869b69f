#pragma once
// The images each page draws, with their bytes as stored (still encoded)
// and what it takes to decode them.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/bytes.h"
#include "document/document.h"

namespace quirelle {

struct ImageReportEntry {
  uint32_t page = 0;
  uint32_t index = 0;  // among the images reported for the page
  int64_t width = 0;   // 0 when missing or not an integer
  int64_t height = 0;
  std::optional<std::string> color_space;  // the name, or an array's first name
  std::string format;                      // "jpeg", "jpx", "ccitt", "jbig2" or "raw"
  Bytes data;  // a view into the document, or into `inline_data`
  // An inline image's bytes, shared by the entries of equal inline images
  // (a content stream that many pages draw).
  std::shared_ptr<const std::string> inline_data;
  // How to decode `data`: the filters in the order they apply (full names,
  // also for an inline image's abbreviations) with one parameter object each
  // (Null when a filter has none); then the samples.
  std::vector<std::string> filters;
  std::vector<Object> decode_parms;
  std::optional<int64_t> bits_per_component;  // 1 for an image mask
  std::optional<int64_t> components;          // samples per pixel; an index counts 1
  // An Indexed colour space's lookup table, `palette_components` samples of
  // its base space per index; images with equal tables share one.
  std::shared_ptr<const std::string> palette;
  std::optional<int64_t> palette_components;
};

// Every page in order, following its content into Form XObjects: each image
// XObject once per page that draws it, and every inline image, in the order
// they are first drawn. Within the work budget of a whole-document call, and
// at most max_report_entries entries.
std::vector<ImageReportEntry> extract_images(const Document& doc);

// An inline image's parameters (BI ... ID) under the keys an image XObject
// uses: W as Width, CS as ColorSpace, ...
Dictionary with_full_keys(const Dictionary& params);

// The format the image filters imply, by precedence (DCT, JPX, CCITT, JBIG2).
std::string image_format(const std::vector<std::string>& filters);

}  // namespace quirelle
