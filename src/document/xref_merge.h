#pragma once
// The rows of every cross-reference section, newest first, merged into one
// table the way a reader of incremental updates sees it: the first
// definition of a number met wins, and a free row hides older definitions.
// What it keeps follows the objects the file can hold, not the rows it
// declares: billions of rows cost no memory, and a table whose rows mostly
// point where no such object starts is given up for a scan of the file.

#include <cstddef>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "document/xref_entry.h"

namespace quirelle {

class XrefMerge {
 public:
  // Positions in rows count from `header_offset` in `file`.
  XrefMerge(std::string_view file, size_t header_offset) : file_(file), header_offset_(header_offset) {}

  // The row sink of a section; false once no more rows are wanted.
  bool add(uint32_t number, const XrefEntry& entry);
  // A section and its hidden stream are read: their free rows now hide the
  // older sections' definitions.
  void end_section();
  // Whether the rows are too wrong to be worth keeping.
  bool unusable() const { return misplaced_ > misplaced_allowance && misplaced_ > placed_; }
  // The entries in use, by object number.
  XrefList entries() &&;

 private:
  // A table of real files has a few wrong rows at most; past this many,
  // and more wrong than right, the table is no guide to the objects.
  static constexpr size_t misplaced_allowance = 1024;
  // Runs of free rows remembered; only a crafted table has more, and
  // forgetting a run only lets an older definition show through.
  static constexpr size_t max_free_runs = size_t(1) << 20;

  bool hidden(uint32_t number) const;
  bool names_object(uint64_t position, uint32_t number) const;

  std::string_view file_;
  size_t header_offset_;
  XrefList rows_;  // in use, in the order met
  std::map<uint32_t, uint32_t> hiding_;                 // free runs of the sections read: first to last, disjoint
  std::vector<std::pair<uint32_t, uint32_t>> pending_;  // free runs of the section being read
  size_t placed_ = 0, misplaced_ = 0;
};

}  // namespace quirelle
