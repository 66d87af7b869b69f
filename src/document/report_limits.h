#pragma once
// Reports list an entry for every page and every object that page names. A
// file can name one large dictionary from every page, so that a report
// grows with pages × entries; reports are therefore bounded document-wide.
// Real documents stay far below (the largest measured, the R reference
// manual, reports under 25,000 fonts or links); the bound keeps a report
// under about half a gigabyte of Python objects.

#include <cstddef>

namespace quirelle {

inline constexpr size_t max_report_entries = 1'000'000;

}  // namespace quirelle
