#pragma once

// What one page's reading borrows from the whole-document call it is part
// of: the fonts and the decoded streams earlier pages left, and the meter
// its work is counted on for the call's work budget. A call about a single
// page shares nothing and passes the defaults.

#include <cstddef>

#include "document/stream_cache.h"
#include "document/work_budget.h"
#include "text/font_record.h"

namespace quirelle {

struct PageContext {
  FontCache* fonts = nullptr;
  StreamCache* streams = nullptr;
  PageWork* work = nullptr;
};

// Calls `read(index, context)` for the pages of a document of `pages` pages
// in page order (index from 0), sharing fonts and streams, while the call's
// work budget lasts; the pages past it are not read. Returns how many were.
// `keep_lexed_pages` is for readers that walk each page twice (text, then
// rules or media): the second walk reuses the first one's lexing.
template <class Read>
size_t read_pages_within_budget(size_t pages, Read&& read, bool keep_lexed_pages = false) {
  FontCache fonts;
  StreamCache streams;
  streams.keeps_lexed_pages = keep_lexed_pages;
  WorkBudget budget(pages);
  size_t index = 0;
  for (; index < pages && page_may_start(budget, index); ++index) {
    PageWork work;
    read(index, PageContext{&fonts, &streams, &work});
    charge_page(budget, index, work);
  }
  return index;
}

}  // namespace quirelle
