#pragma once

// The parts of a Type0 font's record that say how its codes become text
// when it has no ToUnicode map, and whether it writes vertically.

#include "document/document.h"
#include "text/font_record.h"

namespace quirelle {

// In this order: a predefined CMap that encodes characters (Unicode or a
// national encoding), an Adobe character collection named in CIDSystemInfo,
// the embedded font program's own cmap. A font for which none applies keeps
// reading its codes as code points. Expects `record.tounicode` loaded.
void load_cid_decoding(const Document& doc, const Dictionary& font, FontRecord& record);

}  // namespace quirelle
