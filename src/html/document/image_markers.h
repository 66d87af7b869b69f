#pragma once
// Image markers: the page renderer writes each image as a NUL byte, the
// decimal index of its payload and a NUL byte, and keeps the payloads beside
// the fragment; when images are left out, a '#' before the digits asks for
// the image's number instead. The document driver renumbers them page by
// page and finally swaps them for the payloads or the numbers.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quirelle {

// The fragment with every marker N rewritten as offset + N, turning
// page-local indices into document-wide ones. Unchanged when the offset is 0
// or the fragment holds no NUL.
std::string renumber_markers(std::string_view fragment, size_t offset);

// Every marker M replaced by payloads[M] (nothing when M is out of range),
// and every marker #M by the decimal M + 1. With no payloads at all the
// document is returned unchanged.
std::string resolve_markers(std::string_view html, const std::vector<std::string>& payloads);

}  // namespace quirelle
