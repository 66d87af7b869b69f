#include "img/ccitt_decode.h"

#include <algorithm>
#include <array>
#include <vector>

namespace quirelle {
namespace {

// A run-length code: its bits as written (most significant first) and the
// run it stands for.
struct RunCode {
  const char* bits;
  uint16_t run;
};

// T.4 tables 2 and 3: terminating codes (runs 0-63), make-up codes
// (multiples of 64 to 1728), and the extended make-up codes both colours share.
constexpr RunCode white_codes[] = {
    {"00110101", 0},    {"000111", 1},      {"0111", 2},        {"1000", 3},        {"1011", 4},
    {"1100", 5},        {"1110", 6},        {"1111", 7},        {"10011", 8},       {"10100", 9},
    {"00111", 10},      {"01000", 11},      {"001000", 12},     {"000011", 13},     {"110100", 14},
    {"110101", 15},     {"101010", 16},     {"101011", 17},     {"0100111", 18},    {"0001100", 19},
    {"0001000", 20},    {"0010111", 21},    {"0000011", 22},    {"0000100", 23},    {"0101000", 24},
    {"0101011", 25},    {"0010011", 26},    {"0100100", 27},    {"0011000", 28},    {"00000010", 29},
    {"00000011", 30},   {"00011010", 31},   {"00011011", 32},   {"00010010", 33},   {"00010011", 34},
    {"00010100", 35},   {"00010101", 36},   {"00010110", 37},   {"00010111", 38},   {"00101000", 39},
    {"00101001", 40},   {"00101010", 41},   {"00101011", 42},   {"00101100", 43},   {"00101101", 44},
    {"00000100", 45},   {"00000101", 46},   {"00001010", 47},   {"00001011", 48},   {"01010010", 49},
    {"01010011", 50},   {"01010100", 51},   {"01010101", 52},   {"00100100", 53},   {"00100101", 54},
    {"01011000", 55},   {"01011001", 56},   {"01011010", 57},   {"01011011", 58},   {"01001010", 59},
    {"01001011", 60},   {"00110010", 61},   {"00110011", 62},   {"00110100", 63},   {"11011", 64},
    {"10010", 128},     {"010111", 192},    {"0110111", 256},   {"00110110", 320},  {"00110111", 384},
    {"01100100", 448},  {"01100101", 512},  {"01101000", 576},  {"01100111", 640},  {"011001100", 704},
    {"011001101", 768}, {"011010010", 832}, {"011010011", 896}, {"011010100", 960}, {"011010101", 1024},
    {"011010110", 1088}, {"011010111", 1152}, {"011011000", 1216}, {"011011001", 1280},
    {"011011010", 1344}, {"011011011", 1408}, {"010011000", 1472}, {"010011001", 1536},
    {"010011010", 1600}, {"011000", 1664},    {"010011011", 1728},
};

constexpr RunCode black_codes[] = {
    {"0000110111", 0},     {"010", 1},            {"11", 2},             {"10", 3},
    {"011", 4},            {"0011", 5},           {"0010", 6},           {"00011", 7},
    {"000101", 8},         {"000100", 9},         {"0000100", 10},       {"0000101", 11},
    {"0000111", 12},       {"00000100", 13},      {"00000111", 14},      {"000011000", 15},
    {"0000010111", 16},    {"0000011000", 17},    {"0000001000", 18},    {"00001100111", 19},
    {"00001101000", 20},   {"00001101100", 21},   {"00000110111", 22},   {"00000101000", 23},
    {"00000010111", 24},   {"00000011000", 25},   {"000011001010", 26},  {"000011001011", 27},
    {"000011001100", 28},  {"000011001101", 29},  {"000001101000", 30},  {"000001101001", 31},
    {"000001101010", 32},  {"000001101011", 33},  {"000011010010", 34},  {"000011010011", 35},
    {"000011010100", 36},  {"000011010101", 37},  {"000011010110", 38},  {"000011010111", 39},
    {"000001101100", 40},  {"000001101101", 41},  {"000011011010", 42},  {"000011011011", 43},
    {"000001010100", 44},  {"000001010101", 45},  {"000001010110", 46},  {"000001010111", 47},
    {"000001100100", 48},  {"000001100101", 49},  {"000001010010", 50},  {"000001010011", 51},
    {"000000100100", 52},  {"000000110111", 53},  {"000000111000", 54},  {"000000100111", 55},
    {"000000101000", 56},  {"000001011000", 57},  {"000001011001", 58},  {"000000101011", 59},
    {"000000101100", 60},  {"000001011010", 61},  {"000001100110", 62},  {"000001100111", 63},
    {"0000001111", 64},    {"000011001000", 128}, {"000011001001", 192}, {"000001011011", 256},
    {"000000110011", 320}, {"000000110100", 384}, {"000000110101", 448}, {"0000001101100", 512},
    {"0000001101101", 576}, {"0000001001010", 640}, {"0000001001011", 704}, {"0000001001100", 768},
    {"0000001001101", 832}, {"0000001110010", 896}, {"0000001110011", 960}, {"0000001110100", 1024},
    {"0000001110101", 1088}, {"0000001110110", 1152}, {"0000001110111", 1216}, {"0000001010010", 1280},
    {"0000001010011", 1344}, {"0000001010100", 1408}, {"0000001010101", 1472}, {"0000001011010", 1536},
    {"0000001011011", 1600}, {"0000001100100", 1664}, {"0000001100101", 1728},
};

constexpr RunCode extended_makeup_codes[] = {
    {"00000001000", 1792},  {"00000001100", 1856},  {"00000001101", 1920},  {"000000010010", 1984},
    {"000000010011", 2048}, {"000000010100", 2112}, {"000000010101", 2176}, {"000000010110", 2240},
    {"000000010111", 2304}, {"000000011100", 2368}, {"000000011101", 2432}, {"000000011110", 2496},
    {"000000011111", 2560},
};

// Every code is at most 13 bits: a table indexed by the next 13 bits gives
// the code they start with.
constexpr int lookup_bits = 13;

struct Entry {
  uint16_t run = 0;
  uint8_t length = 0;  // 0: no code starts with these bits
};
using RunTable = std::vector<Entry>;

void add_codes(RunTable& table, const RunCode* codes, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const std::string_view bits = codes[i].bits;
    uint32_t value = 0;
    for (char c : bits) value = value << 1 | uint32_t(c == '1');
    const int free_bits = lookup_bits - int(bits.size());
    for (uint32_t tail = 0; tail < (1u << free_bits); ++tail)
      table[(value << free_bits) | tail] = Entry{codes[i].run, uint8_t(bits.size())};
  }
}

const RunTable& run_table(bool black) {
  static const std::array<RunTable, 2> tables = [] {
    std::array<RunTable, 2> t{RunTable(1u << lookup_bits), RunTable(1u << lookup_bits)};
    add_codes(t[0], white_codes, std::size(white_codes));
    add_codes(t[0], extended_makeup_codes, std::size(extended_makeup_codes));
    add_codes(t[1], black_codes, std::size(black_codes));
    add_codes(t[1], extended_makeup_codes, std::size(extended_makeup_codes));
    return t;
  }();
  return tables[black ? 1 : 0];
}

// Bits most significant first; zeros past the end of the data.
class BitReader {
 public:
  explicit BitReader(std::string_view data) : data_(data) {}

  uint32_t peek(int n) const {
    uint32_t value = 0;
    size_t at = position_;
    for (int taken = 0; taken < n;) {
      const size_t byte = at >> 3;
      const int offset = int(at & 7);
      const int take = std::min(8 - offset, n - taken);
      const uint32_t bits = byte < data_.size() ? uint8_t(data_[byte]) : 0u;
      value = value << take | ((bits >> (8 - offset - take)) & ((1u << take) - 1));
      taken += take;
      at += size_t(take);
    }
    return value;
  }
  void skip(size_t n) { position_ += n; }
  void align() { position_ = (position_ + 7) & ~size_t(7); }
  bool at_end() const { return position_ >= data_.size() * 8; }
  size_t position() const { return position_; }

  // An end-of-line code at this point: eleven or more 0 bits (fill bits
  // included) then a 1. Only an end-of-line has so many zeros in a row.
  size_t end_of_line_length() const {
    size_t zeros = 0;
    while (zeros < 64 && position_ + zeros < data_.size() * 8 && peek_at(position_ + zeros) == 0) ++zeros;
    if (zeros < 11 || zeros == 64 || position_ + zeros >= data_.size() * 8) return 0;
    return zeros + 1;
  }

 private:
  uint32_t peek_at(size_t bit) const { return (uint8_t(data_[bit >> 3]) >> (7 - (bit & 7))) & 1u; }

  std::string_view data_;
  size_t position_ = 0;
};

// Changing elements: the columns where the colour changes, the first to
// black. A row's changes serve as the next row's reference.
using Changes = std::vector<uint32_t>;

// One run of a colour: make-up codes then a terminating code. -1 at damage.
int64_t read_run(BitReader& bits, bool black, uint32_t columns) {
  const RunTable& table = run_table(black);
  int64_t total = 0;
  for (;;) {
    const Entry e = table[bits.peek(lookup_bits)];
    if (e.length == 0) return -1;
    bits.skip(e.length);
    total += e.run;
    if (e.run < 64) return total;
    if (total > int64_t(columns) + 2560) return -1;
  }
}

bool decode_row_1d(BitReader& bits, uint32_t columns, Changes& row) {
  uint32_t a0 = 0;
  while (a0 < columns) {
    const int64_t run = read_run(bits, row.size() % 2 == 1, columns);
    if (run < 0) return false;
    a0 = uint32_t(std::min<int64_t>(a0 + run, columns));
    row.push_back(a0);
  }
  return true;
}

enum class Mode { pass, horizontal, vertical, damaged };

// The 2-D mode codes of T.4 table 4; `offset` is a vertical mode's a1 - b1.
Mode read_mode(BitReader& bits, int& offset) {
  const uint32_t b = bits.peek(7);
  struct Code { uint32_t bits; int length; Mode mode; int offset; };
  static constexpr Code codes[] = {
      {0b1, 1, Mode::vertical, 0},       {0b011, 3, Mode::vertical, 1},  {0b010, 3, Mode::vertical, -1},
      {0b001, 3, Mode::horizontal, 0},   {0b0001, 4, Mode::pass, 0},     {0b000011, 6, Mode::vertical, 2},
      {0b000010, 6, Mode::vertical, -2}, {0b0000011, 7, Mode::vertical, 3}, {0b0000010, 7, Mode::vertical, -3},
  };
  for (const Code& c : codes) {
    if (b >> (7 - c.length) == c.bits) {
      bits.skip(size_t(c.length));
      offset = c.offset;
      return c.mode;
    }
  }
  return Mode::damaged;  // extensions (uncompressed mode) and end-of-line codes
}

bool decode_row_2d(BitReader& bits, uint32_t columns, const Changes& reference, Changes& row) {
  int64_t a0 = -1;  // before the first pixel, as T.4 puts it
  size_t j = 0;     // search start in `reference`; it only moves forward
  while (a0 < int64_t(columns)) {
    // b1: the first change on the reference row right of a0 and to the
    // colour opposite a0's; its index has the parity of the changes so far.
    const size_t parity = row.size() % 2;
    while (j > 0 && int64_t(reference[j - 1]) > a0) --j;
    while (int64_t(reference[j]) <= a0 || j % 2 != parity) ++j;
    const int64_t b1 = reference[j], b2 = reference[j + 1];
    int offset = 0;
    switch (read_mode(bits, offset)) {
      case Mode::pass:
        a0 = b2;
        break;
      case Mode::horizontal: {
        const bool black = parity == 1;
        const int64_t first = read_run(bits, black, columns);
        const int64_t second = first < 0 ? -1 : read_run(bits, !black, columns);
        if (second < 0) return false;
        const int64_t a1 = std::min<int64_t>(std::max<int64_t>(a0, 0) + first, columns);
        const int64_t a2 = std::min<int64_t>(a1 + second, columns);
        row.push_back(uint32_t(a1));
        row.push_back(uint32_t(a2));
        a0 = a2;
        break;
      }
      case Mode::vertical: {
        // Damaged data may point left of a0 or past the row; clamping keeps
        // the changes in order.
        const int64_t a1 = std::clamp<int64_t>(b1 + offset, std::max<int64_t>(a0, 0), columns);
        row.push_back(uint32_t(a1));
        a0 = a1;
        break;
      }
      case Mode::damaged:
        return false;
    }
    if (row.size() > 2 * size_t(columns) + 2) return false;
  }
  return true;
}

// Clears (or, for BlackIs1, sets) the bits of the black runs.
void write_row(const Changes& changes, uint32_t columns, bool black_is_1, uint8_t* out) {
  const size_t row_bytes = (size_t(columns) + 7) / 8;
  std::fill(out, out + row_bytes, black_is_1 ? 0x00 : 0xff);
  for (size_t i = 0; i + 1 <= changes.size(); i += 2) {
    const uint32_t from = changes[i];
    const uint32_t to = i + 1 < changes.size() ? changes[i + 1] : columns;
    for (uint32_t x = from; x < to && x < columns; ++x) {
      const uint8_t bit = uint8_t(0x80 >> (x & 7));
      if (black_is_1)
        out[x >> 3] |= bit;
      else
        out[x >> 3] &= uint8_t(~bit);
    }
  }
}

}  // namespace

std::string decode_ccitt(std::string_view data, const CcittParams& params, size_t limit) {
  const uint32_t columns = params.columns;
  if (columns == 0 || columns > (1u << 20)) return {};
  const size_t row_bytes = (size_t(columns) + 7) / 8;
  std::string out;
  BitReader bits(data);
  Changes reference{columns, columns, columns}, row;
  for (uint32_t y = 0; params.rows == 0 || y < params.rows; ++y) {
    if (out.size() + row_bytes > limit) break;
    if (params.k < 0 && params.encoded_byte_align) bits.align();
    size_t eol = bits.end_of_line_length();
    if (eol == 0 && params.encoded_byte_align && params.k >= 0) {
      bits.align();
      eol = bits.end_of_line_length();
    }
    if (eol > 0) {
      // Group 4 has an end-of-line code only in its end-of-block mark;
      // Group 3 marks its end with end-of-line codes in a row.
      if (params.k < 0) break;
      bits.skip(eol);
      BitReader after = bits;
      if (params.k > 0) after.skip(1);
      if (after.end_of_line_length() > 0) break;
    }
    if (bits.at_end()) break;
    bool two_d = params.k < 0;
    if (params.k > 0) {
      two_d = bits.peek(1) == 0;
      bits.skip(1);
    }
    row.clear();
    const bool ok = two_d ? decode_row_2d(bits, columns, reference, row) : decode_row_1d(bits, columns, row);
    if (!ok) break;
    out.resize(out.size() + row_bytes);
    write_row(row, columns, params.black_is_1, reinterpret_cast<uint8_t*>(out.data()) + out.size() - row_bytes);
    reference.assign(row.begin(), row.end());
    reference.insert(reference.end(), {columns, columns, columns});
  }
  return out;
}

}  // namespace quirelle
