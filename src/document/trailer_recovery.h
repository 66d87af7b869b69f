#pragma once
// Finding the catalog of a file whose trailer is lost.

#include <optional>
#include <string_view>

namespace quirelle {

// Digits of the object number and generation, as written in the file.
struct RootReference {
  std::string_view number;
  std::string_view generation;
};

// The last "/Root n g R" in the final MiB of the file (white space as in
// "/Root 12 0 R", none needed after /Root). One linear scan: each candidate
// is read forward once, and candidates never overlap, so a long run of
// spaces costs its length once whatever follows it.
std::optional<RootReference> last_root_reference(std::string_view bytes);

}  // namespace quirelle
