#include "text/glyph_names.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quirelle {
namespace {

struct Case {
  std::string_view name;
  std::optional<std::string> expected;
};

void expect_all(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    EXPECT_EQ(glyph_text(c.name), c.expected);
  }
}

TEST(glyph_names_test, uni_form_takes_four_hex_digits_and_ignores_suffix) {
  expect_all({
      {"uni00E9", "\u00e9"},
      {"uni00e9", "\u00e9"},
      {"uni00E9.sc", "\u00e9"},
      {"uni0041_0042", "A"},
      {"uni20AC", "\u20ac"},
      {"uniFFFF", "\uffff"},
      {"uni00E", std::nullopt},    // only three digits
      {"uni00G9", std::nullopt},
      {"uniD800", std::nullopt},   // surrogates fall through to nothing
      {"uniDFFF.alt", std::nullopt},
  });
}

TEST(glyph_names_test, u_form_takes_four_to_six_hex_digits_of_a_scalar_value) {
  expect_all({
      {"u00E9", "\u00e9"},
      {"u1F600", "\U0001F600"},
      {"u10FFFF", "\U0010FFFF"},
      {"u0041", "A"},
      {"u041", std::nullopt},       // too short
      {"u0000041", std::nullopt},   // too long
      {"u110000", std::nullopt},    // beyond Unicode
      {"uD83D", std::nullopt},      // surrogate
      {"u00E9.sc", "\u00e9"},       // a variant suffix is dropped
      {"uacute", "\u00fa"},         // not hex: the table decides
      {"ugrave", "\u00f9"},
  });
}

TEST(glyph_names_test, single_ascii_letter_is_itself) {
  expect_all({
      {"A", "A"},
      {"a", "a"},
      {"Z", "Z"},
      {"z", "z"},
      {"7", std::nullopt},
      {"_", std::nullopt},
      {"\xC3", std::nullopt},
      {"", std::nullopt},
  });
}

TEST(glyph_names_test, ligature_names_become_separate_letters) {
  expect_all({
      {"ff", "ff"},
      {"fi", "fi"},
      {"fl", "fl"},
      {"ffi", "ffi"},
      {"ffl", "ffl"},
      {"ft", "ft"},
      {"fj", "fj"},
      {"st", "st"},
      {"longst", "st"},
  });
}

TEST(glyph_names_test, table_lookup_is_exact_and_case_sensitive) {
  expect_all({
      // First and last names in byte order, and neighbours of each other.
      {"AE", "\u00c6"},
      {"Aacute", "\u00c1"},
      {"zero", "0"},
      {"zdotaccent", "\u017c"},
      {"ae", "\u00e6"},
      {"Ae", std::nullopt},
      {"euro", "\u20ac"},
      {"Euro", "\u20ac"},           // the Adobe Glyph List's name
      {"sfthyphen", "-"},
      {"hyphen", "-"},
      {"minus", "\u2212"},
      {"dotlessj", "\u0237"},
      {"Ydieresis", "\u0178"},
      {"quotesingle", "'"},
      {"guillemotright", "\u00bb"},
      {"space", " "},
      {"f", "f"},
      {"fif", std::nullopt},
      {"eacute ", std::nullopt},
      {"unknownglyph", std::nullopt},
  });
}

TEST(glyph_names_test, adobe_glyph_list_and_tex_names) {
  expect_all({
      // TeX math fonts (CMSY, CMMI) without ToUnicode.
      {"universal", "\u2200"},
      {"element", "\u2208"},
      {"arrowright", "\u2192"},
      {"negationslash", "\u0338"},  // TeX name only
      {"lessmuch", "\u226a"},
      {"owner", "\u220b"},
      // Greek, Cyrillic and Latin beyond the common table.
      {"alpha", "\u03b1"},
      {"Delta", "\u0394"},          // the letter, not the increment sign
      {"afii10017", "\u0410"},
      {"Amacron", "\u0100"},
      // Private-use variants become the letter or digit they style.
      {"Asmall", "a"},
      {"oneoldstyle", "1"},
      {"dotlessj", "\u0237"},
      {"capitalcompwordmark", std::nullopt},  // invalid code point in the TeX list
      {"circlecopyrt", "\u25cb"},             // the circle, not the lone enclosing mark
  });
}

TEST(glyph_names_test, suffixes_and_ligature_components) {
  expect_all({
      {"a.sc", "a"},
      {"one.oldstyle", "1"},
      {"f_f_i", "ffi"},
      {"T_h", "Th"},
      {"uni0066_uni0069", "f"},  // the "uni" rule reads only the first four digits
      {"f_i.alt", "fi"},
      {"eacute.cap", "\u00e9"},
      {"f_unknownglyph", std::nullopt},
      {".notdef", std::nullopt},
      {"g123", std::nullopt},
      {"_", std::nullopt},
      {"a..b", "a"},
  });
}

}  // namespace
}  // namespace quirelle
