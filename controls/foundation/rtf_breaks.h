// Section, page and column breaks ("\sect", "\page", "\column") as word
// processors read them. The rich edit's reader and the memo's plain-text
// reader both follow it, so that a break gives the same paragraphs on both
// roads and no two words around it are ever one.
//
// A break ends the paragraph it stands in, but one that follows a paragraph's
// end ("\par", a cell's or a row's end) with nothing shown between adds no
// paragraph: word processors end each section so ("text\par \sect\sectd"),
// and reading that as an empty paragraph would add one at every section a
// stored document has, kept by each save. A break after a break ends the
// (empty) paragraph between them, as word processors show it.
#pragma once

#include <QtCore/QByteArrayView>

#include <utility>

struct RtfBreaks {
  bool afterParagraphEnd = false;  // a paragraph ended and nothing was shown since

  static bool IsBreak(QByteArrayView word) { return word == "sect" || word == "page" || word == "column"; }

  // Text, a picture or a character word was shown.
  void Shown() { afterParagraphEnd = false; }
  // "\par", "\cell", "\row": a paragraph ended.
  void ParagraphEnded() { afterParagraphEnd = true; }
  // A break: whether it ends the paragraph it stands in.
  bool EndsParagraph() { return !std::exchange(afterParagraphEnd, false); }
};
