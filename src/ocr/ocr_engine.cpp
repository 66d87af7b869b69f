#include "ocr/ocr_engine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

namespace quirelle {
namespace {

// A sign that looks like a rule, this share of its height or closer to a
// vertical rule (compared with <=), belongs to it.
constexpr float rule_sign_reach = 0.3f;
// Orientation reports below this confidence (Tesseract's own scale, where
// 15 is sure) are not acted on.
constexpr float min_turn_confidence = 2.0f;

std::vector<std::string> split_languages(const std::string& languages) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= languages.size()) {
    const size_t plus = std::min(languages.find('+', start), languages.size());
    if (plus > start) out.push_back(languages.substr(start, plus - start));
    start = plus + 1;
  }
  return out;
}

// The first folder holding every language of `languages`.
std::string data_folder_for(const std::string& languages) {
  for (const std::string& folder : tessdata_folders()) {
    bool all = true;
    for (const std::string& language : split_languages(languages))
      all = all && std::filesystem::exists(std::filesystem::path(folder) / (language + ".traineddata"));
    if (all) return folder;
  }
  return {};
}

// Tesseract may be built with OpenMP; one thread each keeps pages parallel
// without oversubscribing the cores. The OpenMP runtime reads the variable
// when it loads, which for the Python module is done before the extension
// loads (quirelle/__init__.py); this covers programs that load the runtime
// later themselves.
void limit_tesseract_threads() {
  static std::once_flag once;
  std::call_once(once, [] { setenv("OMP_THREAD_LIMIT", "1", 0); });
}

struct Engine {
  std::unique_ptr<tesseract::TessBaseAPI> api;
  bool ready = false;
};

tesseract::TessBaseAPI* engine_for(const std::string& languages) {
  thread_local std::map<std::string, Engine> engines;
  Engine& engine = engines[languages];
  if (!engine.api) {
    limit_tesseract_threads();
    engine.api = std::make_unique<tesseract::TessBaseAPI>();
    const std::string folder = data_folder_for(languages);
    const tesseract::OcrEngineMode mode =
        languages == "osd" ? tesseract::OEM_TESSERACT_ONLY : tesseract::OEM_LSTM_ONLY;
    engine.ready = !folder.empty() && engine.api->Init(folder.c_str(), languages.c_str(), mode) == 0;
    if (engine.ready) {
      engine.api->SetVariable("debug_file", "/dev/null");
      engine.api->SetPageSegMode(languages == "osd" ? tesseract::PSM_OSD_ONLY : tesseract::PSM_AUTO);
    }
  }
  return engine.ready ? engine.api.get() : nullptr;
}

// The line blocks of the page layout Tesseract found.
void read_rules(tesseract::TessBaseAPI* api, std::vector<OcrRule>& rules) {
  std::unique_ptr<tesseract::PageIterator> it(api->GetIterator());
  if (!it) return;
  do {
    const tesseract::PolyBlockType type = it->BlockType();
    if (type != tesseract::PT_HORZ_LINE && type != tesseract::PT_VERT_LINE) continue;
    OcrRule rule;
    rule.horizontal = type == tesseract::PT_HORZ_LINE;
    if (it->BoundingBox(tesseract::RIL_BLOCK, &rule.left, &rule.top, &rule.right, &rule.bottom)) rules.push_back(rule);
  } while (it->Next(tesseract::RIL_BLOCK));
}

// Whether a vertical rule runs through the box.
bool crosses_rule(const std::vector<OcrRule>& rules, int left, int top, int right, int bottom) {
  return std::any_of(rules.begin(), rules.end(), [&](const OcrRule& r) {
    return !r.horizontal && r.left <= right && r.right >= left && r.top < bottom && r.bottom > top;
  });
}

// The word at `it` as read, split where a vertical rule runs through it:
// OCR may read the rule between two tightly set cells as a sign that
// glues the cells' words into one. The signs on the rule are left out.
void add_split_at_rules(const tesseract::ResultIterator& it, const OcrWord& word, const std::vector<OcrRule>& rules,
                        std::vector<OcrWord>& words) {
  const size_t first = words.size();
  tesseract::ResultIterator symbol(it);
  OcrWord piece = word;
  piece.text.clear();
  auto close = [&] {
    if (!piece.text.empty()) {
      piece.baseline = int(std::lround(float(word.baseline) + word.line_slope * float(piece.left - word.left)));
      words.push_back(piece);
    }
    piece.text.clear();
  };
  do {
    std::unique_ptr<char[]> text(symbol.GetUTF8Text(tesseract::RIL_SYMBOL));
    int left, top, right, bottom;
    if (!text || !symbol.BoundingBox(tesseract::RIL_SYMBOL, &left, &top, &right, &bottom)) continue;
    // A bar or bracket beside the rule is the rule too, read as two signs.
    const int reach = std::string_view("|[]{}!").find(text.get()) != std::string_view::npos
                          ? int(float(bottom - top) * rule_sign_reach) : 0;
    if (crosses_rule(rules, left - reach, top, right + reach, bottom)) {
      close();
      continue;
    }
    if (piece.text.empty()) {
      piece.left = left, piece.top = top, piece.right = right, piece.bottom = bottom;
    } else {
      piece.left = std::min(piece.left, left), piece.top = std::min(piece.top, top);
      piece.right = std::max(piece.right, right), piece.bottom = std::max(piece.bottom, bottom);
    }
    piece.text += text.get();
  } while (symbol.Next(tesseract::RIL_SYMBOL) && !symbol.IsAtBeginningOf(tesseract::RIL_WORD));
  close();
  for (size_t i = first; i < words.size(); ++i) words[i].line_end = word.line_end && i + 1 == words.size();
}

}  // namespace

std::vector<std::string> tessdata_folders() {
  std::vector<std::string> folders;
  for (const char* variable : {"QUIRELLE_TESSDATA", "TESSDATA_PREFIX"})
    if (const char* value = std::getenv(variable); value && *value) folders.emplace_back(value);
  for (const char* folder : {"/usr/share/tesseract-ocr/5/tessdata", "/usr/share/tesseract-ocr/4.00/tessdata",
                             "/usr/share/tessdata", "/usr/local/share/tessdata"})
    folders.emplace_back(folder);
  return folders;
}

std::vector<std::string> missing_languages(const std::string& languages) {
  std::vector<std::string> missing;
  const auto folders = tessdata_folders();
  for (const std::string& language : split_languages(languages)) {
    bool found = false;
    for (const std::string& folder : folders)
      found = found || std::filesystem::exists(std::filesystem::path(folder) / (language + ".traineddata"));
    if (!found) missing.push_back(language);
  }
  if (split_languages(languages).empty()) missing.push_back(languages);
  return missing;
}

std::vector<OcrWord> recognise_words(const Raster& grey, int dpi, const std::string& languages, int time_ms,
                                     std::vector<OcrRule>* rules) {
  std::vector<OcrWord> words;
  tesseract::TessBaseAPI* api = engine_for(languages);
  if (!api || grey.channels != 1 || grey.width == 0 || grey.height == 0) return words;
  api->SetImage(grey.pixels.data(), int(grey.width), int(grey.height), 1, int(grey.width));
  api->SetSourceResolution(dpi);
  tesseract::ETEXT_DESC monitor;
  monitor.set_deadline_msecs(time_ms);
  api->Recognize(&monitor);
  std::vector<OcrRule> found_rules;
  read_rules(api, found_rules);
  std::unique_ptr<tesseract::ResultIterator> it(api->GetIterator());
  if (it) {
    int line = -1;
    do {
      line += it->IsAtBeginningOf(tesseract::RIL_TEXTLINE);
      std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_WORD));
      if (!text || !text[0]) continue;
      OcrWord word;
      word.line = std::max(line, 0);
      word.text = text.get();
      it->BoundingBox(tesseract::RIL_WORD, &word.left, &word.top, &word.right, &word.bottom);
      int lx0, ly0, lx1, ly1;
      if (it->BoundingBox(tesseract::RIL_TEXTLINE, &lx0, &ly0, &lx1, &ly1)) word.line_height = ly1 - ly0;
      // The row's model heights hold for every line of a type size, with or
      // without capitals and descenders, unlike the line's box.
      float row_height = 0, descenders = 0, ascenders = 0;
      it->RowAttributes(&row_height, &descenders, &ascenders);
      if (row_height > 0 && descenders <= 0) word.line_size = row_height - descenders;
      // The line's baseline where the word starts: every word of a line
      // sits on it, whatever its own descenders.
      word.baseline = word.bottom;
      if (it->Baseline(tesseract::RIL_TEXTLINE, &lx0, &ly0, &lx1, &ly1) && lx1 - lx0 > 0) {
        word.line_slope = float(ly1 - ly0) / float(lx1 - lx0);
        word.baseline = int(std::lround(float(ly0) + word.line_slope * float(word.left - lx0)));
      }
      word.confidence = it->Confidence(tesseract::RIL_WORD);
      word.line_end = it->IsAtFinalElement(tesseract::RIL_TEXTLINE, tesseract::RIL_WORD);
      if (crosses_rule(found_rules, word.left, word.top, word.right, word.bottom))
        add_split_at_rules(*it, word, found_rules, words);
      else
        words.push_back(std::move(word));
    } while (it->Next(tesseract::RIL_WORD));
  }
  if (rules) *rules = std::move(found_rules);
  api->Clear();
  return words;
}

int upright_turn(const Raster& grey, int dpi) {
  tesseract::TessBaseAPI* api = engine_for("osd");
  if (!api || grey.channels != 1) return 0;
  api->SetImage(grey.pixels.data(), int(grey.width), int(grey.height), 1, int(grey.width));
  api->SetSourceResolution(dpi);
  int degrees = 0;
  float confidence = 0, script_confidence = 0;
  const char* script = nullptr;
  const bool found = api->DetectOrientationScript(&degrees, &confidence, &script, &script_confidence);
  api->Clear();
  if (!found || confidence < min_turn_confidence) return 0;
  // Tesseract reports how far the picture is turned clockwise; turning it
  // on by the rest of a full turn sets it upright.
  return ((360 - degrees) / 90) % 4;
}

}  // namespace quirelle
