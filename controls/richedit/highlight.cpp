// Highlight code removal over RTF text.
#include "controls/richedit/highlight.h"

#include <cctype>

// Cuts the codes out of a copy of the RTF, left to right, with from marking where the next search
// resumes.
QByteArray StripHighlightCodes(const QByteArray& rtf) {
  static const QByteArray word = "\\highlight";
  QByteArray text = rtf;
  qsizetype from = 0;
  for (qsizetype at = text.indexOf(word, from); at >= 0; at = text.indexOf(word, from)) {
    if (at > 0 && text[at - 1] == '\\') {  // the tail of "\\highlight"
      from = at + word.size();
      continue;
    }
    qsizetype end = at + word.size();
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    // RTF takes one blank after a control word as its delimiter; a second blank is document text
    // and stays.
    if (end < text.size() && text[end] == ' ') ++end;
    text.remove(at, end - at);
    from = at;
  }
  return text;
}
