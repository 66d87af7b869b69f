#include "html/document/image_markers.h"

#include <algorithm>
#include <optional>

#include "html/document/html_scan.h"

namespace quirelle {
namespace {

struct Marker {
  size_t index = 0;
  bool numbered = false;  // '#': the image's number, not its payload
  size_t end = 0;         // after the closing NUL
};

// The marker whose opening NUL is at `pos`: an optional '#', digits and a
// closing NUL. A run of digits too long for a number is not a marker.
std::optional<Marker> marker_at(std::string_view text, size_t pos) {
  const bool numbered = pos + 1 < text.size() && text[pos + 1] == '#';
  const size_t digits = pos + 1 + numbered;
  size_t close = digits;
  while (close < text.size() && text[close] >= '0' && text[close] <= '9') ++close;
  if (close == digits || close >= text.size() || text[close] != '\0') return std::nullopt;
  const auto index = parse_unsigned<size_t>(text.substr(digits, close - digits));
  if (!index) return std::nullopt;
  return Marker{*index, numbered, close + 1};
}

// Copies `text` into `out`, handing each marker to `write`. NULs that do not
// open a marker are copied.
template <typename Write>
void rewrite_markers(std::string_view text, std::string& out, Write write) {
  size_t copied = 0;
  for (size_t pos = text.find('\0'); pos != std::string_view::npos; pos = text.find('\0', pos)) {
    const auto marker = marker_at(text, pos);
    if (!marker) {
      ++pos;
      continue;
    }
    out.append(text, copied, pos - copied);
    write(*marker);
    copied = pos = marker->end;
  }
  out.append(text, copied);
}

}  // namespace

std::string renumber_markers(std::string_view fragment, size_t offset) {
  if (offset == 0 || fragment.find('\0') == std::string_view::npos) return std::string(fragment);
  std::string out;
  out.reserve(fragment.size() + fragment.size() / 8);
  rewrite_markers(fragment, out, [&](const Marker& marker) {
    out += '\0';
    if (marker.numbered) out += '#';
    out += std::to_string(offset + marker.index);
    out += '\0';
  });
  return out;
}

std::string resolve_markers(std::string_view html, const std::vector<std::string>& payloads) {
  if (payloads.empty()) return std::string(html);
  size_t payload_bytes = 0;
  for (const auto& payload : payloads) payload_bytes += payload.size();
  std::string out;
  out.reserve(html.size() + std::max(payload_bytes, 4 * payloads.size()));
  rewrite_markers(html, out, [&](const Marker& marker) {
    if (marker.numbered) out += std::to_string(marker.index + 1);
    else if (marker.index < payloads.size()) out += payloads[marker.index];
  });
  return out;
}

}  // namespace quirelle
