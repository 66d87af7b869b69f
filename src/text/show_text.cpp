#include "text/show_text.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "document/access.h"
#include "text/accents.h"
#include "text/bidi.h"
#include "text/cid_codes.h"
#include "text/normalise.h"
#include "text/rtl_pieces.h"
#include "text/tex_text.h"
#include "text/unicode.h"
#include "document/utf8.h"

namespace quirelle {
namespace {

constexpr uint32_t space_code = 32;

void append_text(std::string& out, std::string_view text) {
  for (size_t i = 0; i < text.size();) append_normalised(out, next_code_point(text, i));
}

const std::string* find_text(const CodeTextMap& map, uint32_t code) {
  auto it = map.find(code);
  return it == map.end() ? nullptr : &it->second;
}

// The text of one code, through the character filter, into `glyph`.
void decode_font_code(const FontRecord& font, FontCode code, std::string& glyph) {
  if (font.tounicode && !font.tounicode->empty()) {
    if (const std::string* text = find_text(*font.tounicode, code.code)) return append_text(glyph, *text);
  }
  if (const std::string* text = find_text(font.encoding, code.code)) return append_text(glyph, *text);
  // A two-byte font's ToUnicode map (whose codes are glyph ids, not
  // characters) is trusted to mean "no text" for codes it lacks. A simple
  // font's map that covers only a few codes (LaTeX writes one for the
  // ligatures alone), or none (some producers write an empty map for every
  // font), leaves the rest to the one-byte rule, or all the page's ordinary
  // letters would be lost.
  if (font.tounicode && font.two_byte) return;
  if (font.two_byte) {
    if (decode_cid_code(font, code, glyph)) return;
    if (is_scalar_value(code.code)) append_normalised(glyph, char32_t(code.code));
    return;
  }
  if (font.tex_text && code.code < 128) {
    if (std::string_view tex = tex_text_char(uint8_t(code.code)); !tex.empty()) return append_text(glyph, tex);
  }
  if (font.symbol != SymbolFont::none && code.code < 256) {
    if (std::string_view text = symbol_code_text(font.symbol, uint8_t(code.code)); !text.empty())
      return append_text(glyph, text);
  }
  // A Type 3 glyph its font leaves unnamed keeps its code: its codes are no
  // character set, and at 0x80 to 0x9F the list reader takes the code for a
  // bullet (TeX's bitmap bullets) where WinAnsi would read a circumflex.
  if (font.type3 && code.code >= 0x80 && code.code <= 0x9F) return append_utf8(glyph, char32_t(code.code));
  append_normalised(glyph, char32_t(code.code));
}

void decode_code(const FontRecord& font, FontCode code, std::string& glyph) {
  decode_font_code(font, code, glyph);
  if (font.symbol != SymbolFont::none) read_symbol_glyph(font.symbol, glyph);
}

float glyph_width(const FontRecord& font, std::optional<uint32_t> code) {
  if (!code) return font.default_width;
  auto it = font.widths.find(*code);
  return it == font.widths.end() ? font.default_width : it->second;
}

// The gap between two glyphs of one show (after the first one's own width)
// beyond which the second starts a word. Under character spacing a simple
// font's own space width measures it, when that is narrower than the
// general rule: groff spreads a justified line's words with Tc alone.
float glyph_word_gap(const FontRecord* font, float size, float char_spacing) {
  // A negative size (a mirrored Tf, as some scanners write) draws the
  // glyphs backwards; their gaps are measured against its magnitude.
  size = std::fabs(size);
  const float general = spread_glyph_gap_em * size;
  if (!font || font->two_byte || font->vertical || !(char_spacing > 0)) return general;
  auto it = font->widths.find(space_code);
  if (it == font->widths.end() || !(it->second > 0)) return general;
  return std::min(general, spread_char_spacing_spaces * it->second / 1000 * size);
}

// How far a glyph moves the text position along the writing direction.
float glyph_advance(const FontRecord& font, FontCode code, std::string_view glyph, float size, float char_spacing,
                    float word_spacing) {
  const float width = font.vertical ? font.vertical_advance
                      : font.two_byte ? glyph_width(font, width_cid(font, code, glyph))
                                      : glyph_width(font, code.code);
  float advance = width / 1000 * size + char_spacing;
  // Word spacing applies to the single-byte code 32 only.
  const bool single_byte = !font.two_byte || (font.cmap && font.cmap->coding == CMapCoding::legacy);
  if (single_byte && code.length == 1 && code.code == space_code) advance += word_spacing;
  return advance;
}

// The open piece and the rules that split text into pieces.
class PieceBuilder {
 public:
  PieceBuilder(std::vector<TextPiece>& pieces, std::vector<PlacedGlyph>& glyphs, float word_gap)
      : pieces_(pieces), glyphs_(glyphs), word_gap_(word_gap) {
    glyphs_.clear();
  }

  // `ink` is the glyph's own width, without the character spacing.
  void add_glyph(std::string_view glyph, float x, float advance, float ink, float size) {
    if (glyph.empty()) {
      if (advance > empty_glyph_gap_em * size) add_space();
      return;
    }
    if (is_whitespace_only(glyph)) return add_space();
    if (!text_.empty() && !pending_break_ && x - ink_end_ > word_gap_) {
      spread_ = true;
      add_space();
    }
    if (pending_break_ || text_.empty()) {
      close();
      start_ = x;
      pending_break_ = false;
    }
    glyphs_.push_back(PlacedGlyph{uint32_t(text_.size()), x, x + advance});
    text_ += glyph;
    end_ = x + advance;
    ink_end_ = x + ink;
  }

  // One space at most ends a piece: a space glyph followed by a wide TJ gap
  // is still one word separator.
  void add_space() {
    if (text_.empty() || text_.back() != ' ') text_ += ' ';
    pending_break_ = true;
    separated_ = true;
  }

  bool separated() const { return separated_; }

  void close() {
    if (!is_whitespace_only(text_)) {
      // Spread words end where their last glyph does, not a column further.
      float start = start_, width = std::max(0.0f, (spread_ ? ink_end_ : end_) - start_);
      if (!glyphs_.empty() && has_rtl(text_)) order_rtl_piece(text_, glyphs_, start, width);
      pieces_.push_back(TextPiece{std::move(text_), start, width});
    }
    text_.clear();
    glyphs_.clear();
  }

 private:
  std::vector<TextPiece>& pieces_;
  std::string text_;
  std::vector<PlacedGlyph>& glyphs_;  // of the open piece
  float start_ = 0;
  float end_ = 0;
  float ink_end_ = 0;     // where the last glyph's own width ends
  bool spread_ = false;   // the show's glyphs stand apart as separate words
  float word_gap_;        // glyph_word_gap of the show
  bool pending_break_ = false;
  bool separated_ = false;  // a word separator was added
};

}  // namespace

void show_text(const FontRecord* font, std::span<const Object> elements, float size,
               float char_spacing, float word_spacing, ShownText& out) {
  out.pieces.clear();
  // Glyph positions of the open piece, kept per thread so that a page of
  // many shows does not allocate for each.
  thread_local std::vector<PlacedGlyph> glyphs;
  PieceBuilder builder(out.pieces, glyphs, glyph_word_gap(font, size, char_spacing));
  std::string glyph;  // reused for every code; glyph texts fit its inline storage
  const bool two_byte = font && font->two_byte;
  // Vertical fonts advance down the page: a TJ number moves the text down,
  // not left, so its sign turns round.
  const float adjustment_sign = font && font->vertical ? -1.0f : 1.0f;
  // An accent glyph waits for the glyph after it: drawn over that letter
  // (TeX's OT1 fonts place every accent so), the two are one character.
  std::string accent;
  float accent_x = 0, accent_advance = 0;
  auto flush_accent = [&] {
    if (accent.empty()) return;
    builder.add_glyph(accent, accent_x, accent_advance, accent_advance - char_spacing, size);
    accent.clear();
  };
  float x = 0;
  for (const Object& element : elements) {
    if (is_number(&element)) {
      const float adjustment = adjustment_sign * number_of(&element);
      x -= adjustment / 1000 * size;
      if (adjustment < word_gap_adjustment) {
        flush_accent();
        builder.add_space();
      }
      continue;
    }
    auto bytes = as_string(&element);
    if (!bytes) continue;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes->data());
    const size_t length = bytes->size();
    for (size_t i = 0; i < length;) {
      glyph.clear();
      float advance;
      if (font) {
        const FontCode code = two_byte ? next_cid_code(*font, data, length, i) : FontCode{data[i++], 1};
        decode_code(*font, code, glyph);
        advance = glyph_advance(*font, code, glyph, size, char_spacing, word_spacing);
      } else {
        const uint32_t code = data[i++];
        append_normalised(glyph, char32_t(code));
        advance = no_font_advance_em * size + char_spacing;
        if (code == space_code) advance += word_spacing;
      }
      if (!accent.empty()) {
        const char32_t mark = combining_accent(accent);
        // A zero-width accent (the negation slash) has its letter at its own place.
        const float reach = std::max(accent_advance - accent_overlap_em * size, accent_overlap_em * size);
        auto letter = x < accent_x + reach ? accented_letter(glyph, mark) : std::nullopt;
        if (letter) {
          const float combined =
              std::max(x + advance, accent_x + accent_advance) - std::min(x, accent_x);
          builder.add_glyph(*letter, std::min(x, accent_x), combined, combined - char_spacing, size);
          accent.clear();
          x += advance;
          continue;
        }
        flush_accent();
      }
      if (!font || font->two_byte || !combining_accent(glyph)) {
        builder.add_glyph(glyph, x, advance, advance - char_spacing, size);
      } else {
        accent = glyph;
        accent_x = x;
        accent_advance = advance;
      }
      x += advance;
    }
  }
  flush_accent();
  builder.close();
  out.advance = x;
  out.only_separators = out.pieces.empty() && builder.separated();
}

}  // namespace quirelle
