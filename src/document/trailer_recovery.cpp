#include "document/trailer_recovery.h"

#include "document/byte_classes.h"

namespace quirelle {
namespace {

// The recovery has always read white space as these six bytes.
constexpr std::string_view white_space = " \t\n\v\f\r";
constexpr size_t searched_tail = size_t(1) << 20;

bool is_space(char c) { return white_space.find(c) != std::string_view::npos; }

size_t skip_spaces(std::string_view s, size_t i) {
  while (i < s.size() && is_space(s[i])) ++i;
  return i;
}

// The digits starting at i, empty when there are none.
std::string_view digits_at(std::string_view s, size_t i) {
  size_t end = i;
  while (end < s.size() && is_digit(s[end])) ++end;
  return s.substr(i, end - i);
}

// The reference after "/Root" at `at`, when one follows.
std::optional<RootReference> reference_after(std::string_view s, size_t at) {
  size_t i = skip_spaces(s, at + 5);
  std::string_view number = digits_at(s, i);
  if (number.empty()) return std::nullopt;
  i += number.size();
  const size_t after_number = i;
  i = skip_spaces(s, i);
  if (i == after_number) return std::nullopt;
  std::string_view generation = digits_at(s, i);
  if (generation.empty()) return std::nullopt;
  i += generation.size();
  const size_t after_generation = i;
  i = skip_spaces(s, i);
  if (i == after_generation || i >= s.size() || s[i] != 'R') return std::nullopt;
  return RootReference{number, generation};
}

}  // namespace

std::optional<RootReference> last_root_reference(std::string_view bytes) {
  std::string_view tail = bytes.substr(bytes.size() > searched_tail ? bytes.size() - searched_tail : 0);
  // Scanned from the end: the first candidate that reads as a reference is
  // the last one in the file.
  for (size_t end = tail.size(); end > 0;) {
    const size_t at = tail.rfind("/Root", end - 1);
    if (at == std::string_view::npos) break;
    if (auto found = reference_after(tail, at)) return found;
    end = at;
  }
  return std::nullopt;
}

}  // namespace quirelle
