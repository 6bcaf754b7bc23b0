// Section, page and column breaks ("\sect", "\page", "\column") as word
// processors read them, as the one reading of RTF (rtf_reading.h) follows
// them, so that no two words around a break are ever one.
//
// A break ends the paragraph it stands in, but one that follows a paragraph's
// end ("\par", a cell's or a table row's end) with nothing shown between adds
// no paragraph: word processors end each section so ("text\par \sect\sectd"),
// and reading that as an empty paragraph would add one at every section a
// stored document has, kept by each save. A break after a break ends the
// (empty) paragraph between them, as word processors show it.
//
// In a section of several columns ("\colsN", until "\sectd" or the group's
// end) a column break is a paragraph's end itself: word processors end such
// a section "text\par \column\sect", which shows no empty paragraph.
//
// A section break that any word follows opens the next section's first
// paragraph: a document that ends there ends in that empty paragraph, as
// word processors show the documents they save ("\sect\sectd..." last).
#pragma once

#include "controls/foundation/rtf_tokenizer.h"

#include <QtCore/QByteArrayView>

#include <utility>

struct RtfBreaks {
  bool afterParagraphEnd = false;  // a paragraph ended and nothing was shown since
  bool sectionEnded = false;  // "\sect" was the last word
  bool sectionOpened = false;  // a word after "\sect" opened a paragraph that nothing has ended or filled

  static bool IsBreak(QByteArrayView word) {
    return RtfWordIs(word, "sect") || RtfWordIs(word, "page") || RtfWordIs(word, "column");
  }

  // "\colsN" and "\sectd" set the columns of the section.
  static void ColumnsWord(const RtfToken& token, int& columns) {
    if (RtfWordIs(token.word, "cols")) columns = token.parameter;
    else if (RtfWordIs(token.word, "sectd")) columns = 1;
  }

  // Any control word or symbol, before it takes effect.
  void Word() {
    if (std::exchange(sectionEnded, false)) sectionOpened = true;
  }
  // Text, a picture or a character word was shown: it fills the paragraph a
  // section opened, whatever word follows.
  void Shown() { afterParagraphEnd = sectionEnded = sectionOpened = false; }
  // "\par", "\cell", a table row's "\row": a paragraph ended.
  void ParagraphEnded() {
    afterParagraphEnd = true;
    sectionOpened = false;
  }
  // A break: whether it ends the paragraph it stands in; the reader ends
  // that paragraph, then calls BreakRead.
  bool EndsParagraph() const { return !afterParagraphEnd; }
  // A break in a section of the given columns was read.
  void BreakRead(QByteArrayView word, int columns) {
    afterParagraphEnd = RtfWordIs(word, "column") && columns > 1;
    sectionEnded = RtfWordIs(word, "sect");
    sectionOpened = false;
  }
  // At the input's end: whether the document ends in the empty paragraph a
  // section opened.
  bool EndsInOpenedSection() const { return sectionOpened; }
};
