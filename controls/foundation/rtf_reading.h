// The one reading of RTF bytes that every road showing them takes: the
// rich edit's document and the memo's plain text are two outputs of it, so
// they hold the same paragraphs, cells and characters by construction.
//
// The reading owns what decides where text goes and what it says: groups
// and their destinations, the "\uc" count, the font table and the code page
// of each byte (the face's "\fcharset", else "\ansicpg", through
// CodePageDecode), table rows and cells (rtf_table_place.h), section, page
// and column breaks (rtf_breaks.h), fields, pictures and objects. An output
// is told what to make where: text, paragraphs, cells, pictures; the words
// of formatting it keeps itself are passed on to it.
//
// Invariants the outputs rely on:
// 1. Text reaches the output only after the place it goes to: EnterCell,
//    TableEnded or ParagraphApart come first.
// 2. Text read is given to the output before a word passed to FormatWord
//    takes effect, and before any word that moves where text goes; a row's
//    definition, read where it stands, does neither.
// 3. GroupOpened and GroupClosed pair, also for groups the reading skips.
#pragma once

#include "controls/foundation/rtf_breaks.h"
#include "controls/foundation/rtf_table_place.h"
#include "controls/foundation/rtf_tokenizer.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>
#include <utility>
#include <vector>

// Groups nested deeper are skipped.
inline constexpr int kMaxRtfDepth = 256;
// The columns a table read from RTF keeps; a row's further cells are read
// into its last column.
inline constexpr int kMaxRtfTableColumns = 63;
// The faces a font table names, at most.
inline constexpr int kMaxRtfFonts = 4096;
// The largest measure a rich text holds, 44 inches: the reading caps larger
// ones there, so the writer writes none larger, or a save read back would
// write another.
inline constexpr int kMaxMeasureTwips = 63360;

enum class RtfDestination {
  Text, FontTable, ColorTable, ListTable, ListOverrideTable, FieldInstruction, Picture, Object, ObjectResult,
  ParagraphNumber  // "\pn": a paragraph's old-style number, its text not shown
};

struct RtfFont {
  QByteArray nameBytes;  // not decoded yet
  int charset = -1;
  QString name;
};

struct RtfPicture {
  QByteArray hex;
  QByteArray binary;
  QByteArray kind;
  int goalWidth = 0, goalHeight = 0, scaleX = 100, scaleY = 100;
};

// The cell text goes to: its row and column (past the last kept, the last),
// and the rows the table will have filled once counted.
struct RtfCell {
  int row = 0, column = 0;
  std::optional<int> rowsToFill;
};

// The Windows code page of a face's character set ("\fcharsetN"); none for
// the default one (1) and those that name no code page: the document's
// "\ansicpg" holds there. A symbol face's bytes (2) are read as Latin-1.
std::optional<int> RtfCharsetCodePage(int charset);

// A face's name as a font table holds it: no control characters and no
// spaces around it, so that a name written reads back the same.
QString FontTableName(QString name);

class RtfReading;

// What a reading makes, told in reading order.
class RtfOutput {
public:
  virtual ~RtfOutput() = default;

  virtual void GroupOpened() {}
  virtual void GroupClosed() {}
  // A word the reading leaves to the output: character, paragraph and list
  // words of the text, and the words of the list and colour tables.
  virtual void FormatWord(const RtfToken&, RtfDestination) {}
  // A word of a row's definition other than "\trowd" and "\cellx" (borders,
  // "\trleft"...): true when it was one. Read where it stands, before the
  // text before it is placed.
  virtual bool RowDefinitionWord(const RtfToken&) { return false; }
  // "\trowd" or "\cellx": the row's definition changed.
  virtual void RowDefined(const RtfToken&) {}
  // A colour of the colour table ends (";").
  virtual void ColourEnded() {}
  // "\fldrslt": the field's result follows, its instruction given.
  virtual void FieldResult(const QString&) {}

  virtual void Text(const QString& text) = 0;
  // A picture the text shows (false: an object's result, shown as the object).
  virtual void Picture(const RtfPicture& picture, const QByteArray& group, bool shown) = 0;
  virtual void Object(const QByteArray& group) = 0;
  // The paragraph's properties apply to the paragraph that ends.
  virtual void ParagraphEnded() {}
  // Text after goes into a new paragraph.
  virtual void NewParagraph() = 0;
  // A paragraph of its own in the cell, after a cell that shared it.
  virtual void ParagraphApart() = 0;
  virtual void EnterCell(const RtfCell& cell) = 0;
  // The row the text entered ended; its definition read last applies.
  virtual void RowEnded() {}
  // Text after goes after the table.
  virtual void TableEnded() = 0;
  // Whether EnterCell is to be told the rows a table will fill: counting
  // them reads the table twice.
  virtual bool CountsTableRows() const { return false; }

protected:
  const RtfReading* reading_ = nullptr;  // the reading that tells, for its fonts
  friend class RtfReading;
};

class RtfReading {
public:
  // The output is told what the bytes hold; both must outlive the reading.
  RtfReading(const QByteArray& rtf, RtfOutput& output);

  void Read();

  const RtfFont* Font(int number) const;
  std::optional<int> DefaultFont() const { return defaultFont_; }
  // The right boundaries ("\cellx") of the row's definition read last.
  const QList<int>& CellBoundaries() const { return cellBoundaries_; }

private:
  struct GroupState {
    RtfDestination destination = RtfDestination::Text;
    int font = -1;  // -1: the default font
    int unicodeSkip = 1;
    qsizetype groupStart = 0;
    bool ownsEmbedded = false;  // a \pict or \object group kept as bytes
    bool starred = false;
    bool opening = false;  // nothing but "\*" read since the group's "{"
    int columns = 1;  // the section's ("\colsN")
  };

  void ReadTokens();
  void CountTableRows();
  void GroupStart(qsizetype offset);
  void GroupEnd();
  void LeaveGroup();
  void ControlWord(const RtfToken& token);
  void ControlSymbol(char symbol);
  bool DestinationWord(const RtfToken& token);
  void FontTableWord(const RtfToken& token);
  void FaceWord(const RtfToken& token);
  void PictureWord(const RtfToken& token);
  bool RowWord(const RtfToken& token);
  bool RowDefinitionWord(const RtfToken& token);
  bool CodePageWord(const RtfToken& token);
  void Break(QByteArrayView word);
  void Bytes(QByteArrayView bytes);
  int SkipFallback(qsizetype available);
  void Text(const QString& text);
  int CodePage();
  int FontCodePage(int font) const;
  void FlushBytes();
  void FlushText();
  void BreakParagraph();
  void EndParagraph();
  void PlaceCursor();
  void PlaceContent();
  void EnterCell();
  void FinishFontName();
  void FinishEmbedded(const GroupState& group);

  RtfTokenizer tokens_;
  RtfOutput* output_;
  GroupState state_;
  std::vector<GroupState> stack_;
  QByteArray pendingBytes_;
  int pendingCodePage_ = 0;
  QString pendingText_;
  int pendingSkip_ = 0;  // fallback bytes of the last "\u" still to skip
  size_t skipDepth_ = 0;  // the depth of the group that "\u" stands in

  int documentCodePage_;  // "\ansicpg"
  std::optional<int> codePage_;  // of the bytes read now, until what decides it changes
  std::optional<int> defaultFont_;  // "\deff"
  QHash<int, RtfFont> fonts_;
  int tableFont_ = -1;  // the face the font table is naming

  QString fieldInstruction_;
  RtfPicture picture_;

  // The table being read: the cell the text goes to, the cell boundaries
  // of the row's definition read last.
  RtfTablePlace place_;
  bool tableOpen_ = false;  // text entered a cell since the last table ended
  bool inTable_ = false;  // "\intbl": the paragraph is in a table cell
  QList<int> cellBoundaries_;  // "\cellx" of the current row's definition
  std::optional<int> rowsToFill_;  // the rows the text will have entered when the table ends, once counted
  bool rowsToCount_ = false;  // counted before the next token
  // The cell read last shares its table cell with the text that follows
  // (it was a nested table's, or lay past the last column): that text
  // starts a paragraph of its own.
  bool textApart_ = false;
  std::optional<std::pair<int, int>> cellEntered_;  // the row and column of the cell the output was told of
  // A copy of the reading counts the rows the current table will have
  // filled: it follows the same words, tells no output and stops where the
  // table ends.
  bool counting_ = false;
  bool countedTableEnded_ = false;
  int countedRows_ = 0;
  RtfBreaks breaks_;
};
