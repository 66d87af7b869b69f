/*
 * Rebuilds a line that holds right-to-left text from the spans it was built from. Each span's
 * text, without its trailing spaces, becomes one word. read_line orders the words for the
 * direction rtl_paragraph finds, and neighbouring words of the same style merge into one run.
 */
#include "html/page/rtl_lines.h"

#include "text/bidi.h"
#include "text/bidi_line.h"

namespace quirelle {

void order_rtl_line(TextLine& line, const std::vector<LineSpan>& spans) {
  // Lines without right-to-left letters, and lines with any span that itself mixes directions,
  // keep their page order.
  if (spans.empty() || !has_rtl(line_text(line))) return;
  for (const LineSpan& span : spans)
    if (mixes_directions(span.text)) return;
  std::vector<LineWord> words;
  for (const LineSpan& span : spans) {
    std::string_view text = span.text;
    while (text.ends_with(' ')) text.remove_suffix(1);
    words.push_back(LineWord{text, span.space_before});
  }
  line.rtl = rtl_paragraph(line_words_text(words));
  line.runs.clear();
  for (const ReadWord& read : read_line(words, line.rtl)) {
    const LineSpan& span = spans[read.index];
    TextRun* last = line.runs.empty() ? nullptr : &line.runs.back();
    if (last && last->bold == span.bold && last->italic == span.italic && last->link == span.link &&
        last->script == span.script) {
      if (read.space_before) last->text += ' ';
      last->text += words[read.index].text;
      continue;
    }
    TextRun run;
    if (read.space_before && last) run.text = " ";
    run.text += words[read.index].text;
    run.bold = span.bold;
    run.italic = span.italic;
    run.script = span.script;
    run.link = span.link;
    line.runs.push_back(std::move(run));
  }
}

}  // namespace quirelle
