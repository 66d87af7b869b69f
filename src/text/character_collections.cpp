/*
 * Maps CIDs of the four Adobe character collections to Unicode code points through generated runs,
 * and maps code points back to CIDs. A run maps count consecutive CIDs from first_cid onto
 * consecutive code points from first_code_point, and the runs must be sorted by first_cid for the
 * forward search. The reverse tables of all four collections are built together on the first
 * collection_cid call and kept for the process.
 */
#include "text/character_collections.h"

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

namespace quirelle {

// The generated tables (character_collection_tables.cpp, written at build time).
extern const CidRun adobe_japan1_runs[];
extern const size_t adobe_japan1_run_count;
extern const CidRun adobe_gb1_runs[];
extern const size_t adobe_gb1_run_count;
extern const CidRun adobe_cns1_runs[];
extern const size_t adobe_cns1_run_count;
extern const CidRun adobe_korea1_runs[];
extern const size_t adobe_korea1_run_count;

namespace {

std::span<const CidRun> runs_of(CharacterCollection collection) {
  switch (collection) {
    case CharacterCollection::japan1: return {adobe_japan1_runs, adobe_japan1_run_count};
    case CharacterCollection::gb1: return {adobe_gb1_runs, adobe_gb1_run_count};
    case CharacterCollection::cns1: return {adobe_cns1_runs, adobe_cns1_run_count};
    case CharacterCollection::korea1: return {adobe_korea1_runs, adobe_korea1_run_count};
    case CharacterCollection::none: break;
  }
  return {};
}

using CodePointCids = std::vector<std::pair<char32_t, uint32_t>>;

// Code point to lowest CID, sorted by code point; built once per collection.
CodePointCids inverse_of(CharacterCollection collection) {
  CodePointCids out;
  for (const CidRun& run : runs_of(collection))
    for (uint32_t k = 0; k < run.count; ++k) out.emplace_back(run.first_code_point + k, run.first_cid + k);
  std::sort(out.begin(), out.end());
  // Sorting by code point, then by CID, lets unique keep the lowest CID of each code point: if
  // CIDs 10 and 500 both gave one code point, 10 is kept.
  out.erase(std::unique(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
            out.end());
  return out;
}

const CodePointCids& inverse(CharacterCollection collection) {
  static const CodePointCids tables[] = {{},
                                         inverse_of(CharacterCollection::japan1),
                                         inverse_of(CharacterCollection::gb1),
                                         inverse_of(CharacterCollection::cns1),
                                         inverse_of(CharacterCollection::korea1)};
  // The index relies on none being 0 and the four collections being 1 to 4 in this order.
  return tables[size_t(collection)];
}

}  // namespace

CharacterCollection collection_named(std::string_view registry, std::string_view ordering) {
  if (registry != "Adobe") return CharacterCollection::none;
  if (ordering == "Japan1") return CharacterCollection::japan1;
  if (ordering == "GB1") return CharacterCollection::gb1;
  if (ordering == "CNS1") return CharacterCollection::cns1;
  if (ordering == "Korea1") return CharacterCollection::korea1;
  return CharacterCollection::none;
}

char32_t collection_code_point(CharacterCollection collection, uint32_t cid) {
  const auto runs = runs_of(collection);
  auto it = std::upper_bound(runs.begin(), runs.end(), cid,
                             [](uint32_t c, const CidRun& run) { return c < run.first_cid; });
  // upper_bound finds the first run starting above cid, so the run before it is the last one
  // starting at or below cid; a cid below every run gives 0. With a run of first_cid 100, count 5
  // and first_code_point 0x4E00, cid 103 gives 0x4E03, and cid 105 gives 0 unless another run
  // starts there.
  if (it == runs.begin()) return 0;
  --it;
  return cid - it->first_cid < it->count ? it->first_code_point + (cid - it->first_cid) : 0;
}

std::optional<uint32_t> collection_cid(CharacterCollection collection, char32_t code_point) {
  if (collection == CharacterCollection::none) return std::nullopt;
  const CodePointCids& table = inverse(collection);
  // A CID of 0 sorts the key before every entry with that code point, so lower_bound lands on its
  // entry if one exists.
  auto it = std::lower_bound(table.begin(), table.end(), std::pair<char32_t, uint32_t>{code_point, 0});
  if (it == table.end() || it->first != code_point) return std::nullopt;
  return it->second;
}

}  // namespace quirelle
