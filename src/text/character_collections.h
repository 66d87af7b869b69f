#pragma once

// Adobe's CJK character collections: what a CID of Adobe-Japan1, Adobe-GB1,
// Adobe-CNS1 or Adobe-Korea1 stands for, and back. The tables are compiled
// in from Adobe's CID-to-Unicode CMaps (see tools/cid_tables.py).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quirelle {

enum class CharacterCollection : uint8_t { none, japan1, gb1, cns1, korea1 };

// A stretch of consecutive CIDs standing for consecutive code points.
struct CidRun {
  uint16_t first_cid;
  uint16_t count;
  char32_t first_code_point;
};

// The collection of a CIDSystemInfo's Registry and Ordering; none for any
// other (Identity, or a vendor's own).
CharacterCollection collection_named(std::string_view registry, std::string_view ordering);

// The code point of a CID; 0 when the collection gives it none.
char32_t collection_code_point(CharacterCollection collection, uint32_t cid);

// The lowest CID standing for a code point, for fonts whose codes are
// characters (Unicode and legacy CMaps) while their widths are keyed by CID.
std::optional<uint32_t> collection_cid(CharacterCollection collection, char32_t code_point);

}  // namespace quirelle
