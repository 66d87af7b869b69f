// Figures whose caption was placed apart: the renderer can write the image
// and its caption as two neighbouring figures, in either order.

#include <algorithm>
#include <optional>

#include "html/document/html_scan.h"
#include "html/document/repair_passes.h"
#include "text/unicode.h"

namespace quirelle {
namespace {

constexpr std::string_view figure_open = "<figure";
constexpr std::string_view figure_close = "</figure>";

struct Figure {
  std::string_view text;  // from "<figure" to the end of its first "</figure>"
  bool media = false;
  bool caption = false;

  // The attribute text of the opening tag, trimmed.
  std::string_view attributes() const {
    return trim_whitespace(text.substr(figure_open.size(), tag_end() - figure_open.size()));
  }
  std::string_view inner() const {
    const size_t start = tag_end() < closing_start() ? tag_end() + 1 : closing_start();
    return text.substr(start, closing_start() - start);
  }

 private:
  size_t closing_start() const { return text.size() - figure_close.size(); }
  // The opening tag's '>', or the closing tag when the only '>' belongs to it.
  size_t tag_end() const { return std::min(text.find('>', figure_open.size()), closing_start()); }
};

class FigureReader {
 public:
  explicit FigureReader(std::string_view html) : html_(html), closes_(html, figure_close) {}

  std::optional<Figure> at(size_t pos) {
    if (html_.substr(pos, figure_open.size()) != figure_open) return std::nullopt;
    const size_t close = closes_.find(pos + figure_open.size());
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view text = html_.substr(pos, close + figure_close.size() - pos);
    const bool media = text.find("<img") != std::string_view::npos || text.find("<svg") != std::string_view::npos;
    return Figure{text, media, text.find("<figcaption") != std::string_view::npos};
  }

 private:
  std::string_view html_;
  ForwardFinder closes_;
};

bool media_only(const Figure& f) { return f.media && !f.caption; }
bool caption_only(const Figure& f) { return f.caption && !f.media; }

void write_merged(std::string& out, const Figure& media, const Figure& caption) {
  const std::string_view attributes = caption.attributes().empty() ? media.attributes() : caption.attributes();
  out += figure_open;
  if (!attributes.empty()) (out += ' ') += attributes;
  out += '>';
  out += media.inner();
  out += caption.inner();
  out += figure_close;
}

}  // namespace

std::string merge_figures(std::string_view html) {
  std::string out;
  out.reserve(html.size());
  FigureReader figures(html);
  size_t copied = 0;
  for (size_t pos = html.find(figure_open); pos != std::string_view::npos; pos = html.find(figure_open, pos)) {
    const auto a = figures.at(pos);
    if (!a) {
      ++pos;
      continue;
    }
    const size_t after_a = pos + a->text.size();
    const size_t b_start = skip_unicode_whitespace(html, after_a);
    const auto b = figures.at(b_start);
    if (b && media_only(*a) && caption_only(*b)) {
      out.append(html, copied, pos - copied);
      write_merged(out, *a, *b);
    } else if (b && caption_only(*a) && media_only(*b)) {
      out.append(html, copied, pos - copied);
      write_merged(out, *b, *a);
    } else {
      pos = after_a;  // A stays as it is; B may pair with what follows it
      continue;
    }
    copied = pos = b_start + b->text.size();
  }
  out.append(html, copied);
  return out;
}

}  // namespace quirelle
