#pragma once
// PDF files written byte by byte for the tests: objects in any order,
// then a classic table, a cross-reference stream or nothing at all, so that
// each kind of cross-reference data, and each kind of damage, can be made.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace quirelle::test {

class PdfFileBuilder {
 public:
  explicit PdfFileBuilder(std::string prefix = "%PDF-1.7\n") : bytes_(std::move(prefix)) {
    header_ = bytes_.find("%PDF-");
  }

  // Writes "N G obj BODY endobj"; returns its offset from the header.
  size_t object(uint32_t number, const std::string& body, uint16_t generation = 0) {
    size_t offset = bytes_.size() - header_;
    bytes_ += std::to_string(number) + ' ' + std::to_string(generation) + " obj\n" + body + "\nendobj\n";
    offsets_[number] = {offset, generation};
    return offset;
  }

  // A stream object with an exact Length.
  size_t stream(uint32_t number, const std::string& dict_entries, const std::string& data) {
    return object(number, "<< " + dict_entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" +
                              data + "\nendstream");
  }

  void raw(const std::string& text) { bytes_ += text; }

  // A table naming every object written since the last table (or all of
  // them), a trailer with `trailer_entries`, and startxref.
  void classic_table(const std::string& trailer_entries, bool only_new = false) {
    size_t at = bytes_.size() - header_;
    bytes_ += "xref\n0 1\n0000000000 65535 f \n";
    for (const auto& [number, where] : offsets_) {
      if (only_new && where.first < last_table_) continue;
      char row[32];
      std::snprintf(row, sizeof row, "%010zu %05u n \n", where.first, unsigned(where.second));
      bytes_ += std::to_string(number) + " 1\n" + row;
    }
    bytes_ += "trailer\n<< " + trailer_entries + " >>\nstartxref\n" + std::to_string(at) + "\n%%EOF\n";
    last_table_ = at;
  }

  // A cross-reference stream (object `number`, rows W [1 4 2], unfiltered)
  // for `rows`: (object number, type, field 2, field 3).
  size_t xref_stream(uint32_t number, const std::vector<std::vector<uint64_t>>& rows,
                     const std::string& dict_entries, bool with_startxref = true) {
    std::string data, index;
    for (const auto& r : rows) {
      index += std::to_string(r[0]) + " 1 ";
      data += char(r[1]);
      for (int shift = 24; shift >= 0; shift -= 8) data += char((r[2] >> shift) & 0xff);
      data += char((r[3] >> 8) & 0xff);
      data += char(r[3] & 0xff);
    }
    size_t at = bytes_.size() - header_;
    stream(number, "/Type /XRef /W [1 4 2] /Index [" + index + "] /Size " + std::to_string(number + 1) + " " +
                       dict_entries,
           data);
    if (with_startxref) bytes_ += "startxref\n" + std::to_string(at) + "\n%%EOF\n";
    return at;
  }

  size_t offset_of(uint32_t number) const { return offsets_.at(number).first; }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
  size_t header_ = 0;
  size_t last_table_ = 0;
  std::map<uint32_t, std::pair<size_t, uint16_t>> offsets_;
};

// An object stream body: members (number, value text), unfiltered.
inline std::pair<std::string, std::string> object_stream(const std::vector<std::pair<uint32_t, std::string>>& members) {
  std::string header, values;
  for (const auto& [number, value] : members) {
    header += std::to_string(number) + ' ' + std::to_string(values.size()) + ' ';
    values += value + '\n';
  }
  return {"/Type /ObjStm /N " + std::to_string(members.size()) + " /First " + std::to_string(header.size()),
          header + values};
}

}  // namespace quirelle::test
