// Formatting commands of the rich edit: character formats and effects of
// the selection, paragraph formats with their attribute bits, bullets,
// highlighting, and the state queries of menus and buttons.
#include "controls/richedit/custom_rich_edit.h"

#include "controls/foundation/intl.h"
#include "controls/foundation/intl_texts.h"
#include "controls/richedit/highlight.h"
#include "controls/richedit/rtf/rtf_format.h"
#include "controls/richedit/rtf/rtf_reader.h"
#include "controls/richedit/rtf/rtf_writer.h"

#include <QtCore/QList>
#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextTable>
#include <QtWidgets/QTextEdit>

#include <algorithm>

namespace {

// At 1440 twips to the inch this is half an inch, the hanging offset ToggleBullets gives a
// paragraph.
constexpr int kBulletOffsetTwips = 720;
constexpr int kTwipsPerLineTwentieth = 12;  // a single line is 240 twips, 20 twentieths

// Packs a rule and its value into one signed number and a flag. Line-based rules become 240ths of
// a line with the flag set, so lsMultiple with 25 gives 300, a line and a quarter. Of the plain
// twips, a positive number means at least and a negative one exactly. Other rules give the empty
// spacing, which GetParagraphFormat reads as nothing set.
LineSpacing SpacingOfRule(int rule, int value) {
  switch (rule) {
    case lsOneAndHalf: return {30 * kTwipsPerLineTwentieth, true};
    case lsDouble: return {40 * kTwipsPerLineTwentieth, true};
    case lsAtLeast: return {value, false};
    case lsExactly: return {-value, false};
    case lsMultiple: return {value * kTwipsPerLineTwentieth, true};
    default: return {};
  }
}

// Document positions, from inclusive and to exclusive; from equals to for an empty paragraph or
// cell.
struct TextRange {
  int from = 0, to = 0;
};

// The selection in parts that each lie in one table cell or outside every
// table, in the document's order; a selection of cells gives them whole.
QList<TextRange> SelectionParts(const QTextCursor& selection) {
  QList<TextRange> parts;
  if (selection.hasComplexSelection()) {
    int firstRow = 0, rows = 0, firstColumn = 0, columns = 0;
    selection.selectedTableCells(&firstRow, &rows, &firstColumn, &columns);
    const QTextTable* table = selection.currentTable();
    // A merged cell is returned for each grid place it covers but reports only its top left row
    // and column, so the comparison takes it once.
    for (int r = firstRow; r < firstRow + rows; ++r)
      for (int c = firstColumn; c < firstColumn + columns; ++c)
        if (const QTextTableCell cell = table->cellAt(r, c); cell.row() == r && cell.column() == c)
          parts.append({cell.firstPosition(), cell.lastPosition()});
    return parts;
  }
  const int start = selection.selectionStart(), end = selection.selectionEnd();
  CellPlace partCell;
  // Neighbouring paragraphs in the same place grow one part; a change of cell starts the next.
  // With a selection from 3 to 25, blocks at 0 (length 11) and 11 (length 10) outside a table give
  // 3 to 20, and a block at 21 inside a cell gives 21 to 25.
  for (QTextBlock block = selection.document()->findBlock(start); block.isValid() && block.position() <= end;
       block = block.next()) {
    const CellPlace cell = CellPlaceOf(block);
    // A block's length counts its paragraph separator; taking one off keeps the separator at the
    // end of a part out of it.
    const int blockEnd = qMin(end, block.position() + block.length() - 1);
    if (!parts.isEmpty() && cell == partCell)
      parts.back().to = blockEnd;
    else
      parts.append({qMax(start, block.position()), blockEnd});
    partCell = cell;
  }
  return parts;
}

// The alignment arrives as the paragraph dialog's text in the current language, so it is compared
// with the same texts the dialog shows. Text that matches none of the three counts as centred.
Qt::Alignment AlignmentOfText(const QString& text) {
  const TdcRichEditParagraphDlg* texts = GlobalIntl()->RichEdit()->ParagraphDialog();
  if (text == texts->AlignLeft) return Qt::AlignLeft;
  if (text == texts->AlignRight) return Qt::AlignRight;
  if (text == texts->AlignJustify) return Qt::AlignJustify;
  return Qt::AlignHCenter;
}

}  // namespace

// Sets family, size and all four styles at once: a style bit missing from the mask switches that
// style off across the selection. Properties not named here, such as the background, survive
// because the format is merged and not replaced.
void TdcCustomRichEdit::SetSelectionFont(const QString& name, int size, TColor color, unsigned styles) {
  QTextCharFormat format;
  format.setFontFamilies({name});
  format.setFontPointSize(size);
  format.setFontWeight(styles & fsBold ? QFont::Bold : QFont::Normal);
  format.setFontItalic(styles & fsItalic);
  format.setFontUnderline(styles & fsUnderline);
  format.setFontStrikeOut(styles & fsStrikeOut);
  // With clNone the property stays unset, so the merge leaves the text's colours as they are.
  if (color != clNone) format.setForeground(ColorToQColor(color));
  QTextCursor cursor = Cursor();
  cursor.mergeCharFormat(format);
  // Without a selection Qt keeps the merged format in this cursor alone, so the cursor has to be
  // handed back for the format to reach text typed next.
  SetCursor(cursor);
}

// The format carries just one property, so a selection of mixed fonts keeps its other differences.
// Switching off writes an explicit normal value, since a merge cannot take away a property that is
// simply left unset.
void TdcCustomRichEdit::SetSelectionEffect(TdcFontEffect effect, bool on) {
  QTextCharFormat format;
  switch (effect) {
    case feBold: format.setFontWeight(on ? QFont::Bold : QFont::Normal); break;
    case feItalic: format.setFontItalic(on); break;
    case feUnderline: format.setFontUnderline(on); break;
    case feStrikeOut: format.setFontStrikeOut(on); break;
  }
  QTextCursor cursor = Cursor();
  cursor.mergeCharFormat(format);
  SetCursor(cursor);
}

// Only the arguments whose bit is in attributes are used; the others may hold anything. Every
// paragraph the selection touches is changed, and with a bare caret the one it stands in.
void TdcCustomRichEdit::SetParagraphFormat(unsigned attributes, const QString& alignText, int lineSpacingRule,
                                           int lineSpacing, int spaceAfter, int spaceBefore,
                                           const QList<int>& tabs, int tabCount, int startIndent,
                                           int rightIndent, int offset, bool numbering) {
  StartEditing();
  const QTextCursor selection = Cursor();
  // A second cursor does the writing, so the user's selection is not moved, and the edit block
  // makes all paragraphs one undo step.
  QTextCursor edit(document_.get());
  edit.beginEditBlock();
  const QTextBlock last = document_->findBlock(selection.selectionEnd());
  for (QTextBlock block = document_->findBlock(selection.selectionStart()); block.isValid();
       block = block.next()) {
    QTextBlockFormat format = block.blockFormat();
    // The interface speaks of a first line's start and the offset of the lines below it, while the
    // block format stores the left indent of the lines below and a first indent relative to that.
    // Start 360 and offset 720 are stored as left 1080 and first -720. Both old values are
    // recovered first, so that changing one alone leaves the other where it was.
    const int oldOffset = -ParagraphTwips(format, ParagraphMeasure::FirstIndent);
    const int oldStart = ParagraphTwips(format, ParagraphMeasure::LeftIndent) - oldOffset;
    const int newOffset = attributes & paOffset ? offset : oldOffset;
    const int newStart = attributes & paStartIndent ? startIndent : oldStart;
    SetParagraphTwips(format, ParagraphMeasure::LeftIndent, newStart + newOffset);
    SetParagraphTwips(format, ParagraphMeasure::FirstIndent, -newOffset);
    if (attributes & paRightIndent) SetParagraphTwips(format, ParagraphMeasure::RightIndent, rightIndent);
    if (attributes & paSpaceBefore) SetParagraphTwips(format, ParagraphMeasure::SpaceBefore, spaceBefore);
    if (attributes & paSpaceAfter) SetParagraphTwips(format, ParagraphMeasure::SpaceAfter, spaceAfter);
    if (attributes & paLineSpacing) SetLineSpacing(format, SpacingOfRule(lineSpacingRule, lineSpacing));
    if (attributes & paAlignment) format.setAlignment(AlignmentOfText(alignText));
    if (attributes & paTabs) {
      QList<::TabStop> stops;
      // The smallest of the three limits wins, so a tabCount larger than the list never reads past
      // its end.
      const int count = std::min({tabCount, kMaxParagraphTabs, static_cast<int>(tabs.size())});
      for (int i = 0; i < count; ++i) stops.append(::TabStop{tabs[i]});
      SetTabStops(format, stops);
    }
    // The bullet takes the same width as the hanging offset, which may be the paragraph's old one
    // when paOffset is not given.
    if (attributes & paNumbering) SetBulletIndent(format, numbering ? newOffset : 0);
    edit.setPosition(block.position());
    // This writes the whole block format, list membership included, from the copy read at the top
    // of the loop. The bullet change therefore comes after it; the other way round, the stale copy
    // would undo it.
    edit.setBlockFormat(format);
    if (attributes & paNumbering) SetBlockBullet(block, numbering);
    if (block == last) break;
  }
  edit.endEditBlock();
}

// The reverse of SetParagraphFormat, for the paragraph at the cursor's position only, even when
// more are selected.
TdcParagraphFormat TdcCustomRichEdit::GetParagraphFormat() const {
  const QTextBlock block = Cursor().block();
  const QTextBlockFormat format = block.blockFormat();
  TdcParagraphFormat paragraph;
  paragraph.offset = -ParagraphTwips(format, ParagraphMeasure::FirstIndent);
  paragraph.startIndent = ParagraphTwips(format, ParagraphMeasure::LeftIndent) - paragraph.offset;
  paragraph.rightIndent = ParagraphTwips(format, ParagraphMeasure::RightIndent);
  paragraph.spaceBefore = ParagraphTwips(format, ParagraphMeasure::SpaceBefore);
  paragraph.spaceAfter = ParagraphTwips(format, ParagraphMeasure::SpaceAfter);
  const LineSpacing spacing = GetLineSpacing(format);
  // Zero twips means no spacing was set, and the defaults of the result stay. One and a half or
  // double spacing comes back as lsMultiple: 360 twips read as 30 twentieths. An exact height,
  // stored as -240, comes back as lsExactly with 240.
  if (spacing.twips != 0) {
    paragraph.lineSpacingRule = spacing.multiple ? lsMultiple : spacing.twips > 0 ? lsAtLeast : lsExactly;
    paragraph.lineSpacing = spacing.multiple ? spacing.twips / kTwipsPerLineTwentieth : qAbs(spacing.twips);
  }
  paragraph.alignment = format.alignment() & Qt::AlignHorizontal_Mask;
  paragraph.numbering = block.textList() != nullptr;
  for (const ::TabStop& stop : GetTabStops(format)) paragraph.tabs.append(stop.twips);
  return paragraph;
}

// Switching on also sets the hanging offset, with the first line staying where it started.
// Switching off passes paNumbering alone, so the indents are left as they are.
void TdcCustomRichEdit::ToggleBullets(bool on) {
  StartEditing();
  if (on)
    SetParagraphFormat(paNumbering | paOffset, QString(), 0, 0, 0, 0, {}, 0, 0, 0, kBulletOffsetTwips, true);
  else
    SetParagraphFormat(paNumbering, QString(), 0, 0, 0, 0, {}, 0, 0, 0, 0, false);
}

void TdcCustomRichEdit::SetSelectionBackColor(TColor color) {
  // Tested before the version, so a highlight can be removed in version 1 as well, though none can
  // be set there.
  if (color == -1) return RemoveHighlight();
  if (richEditVersion_ == 1) return;
  QTextCharFormat format;
  format.setBackground(ColorToQColor(color));
  QTextCursor cursor = Cursor();
  cursor.mergeCharFormat(format);
  // The caret is left at the start of the former selection with nothing selected.
  cursor.setPosition(cursor.selectionStart());
  SetCursor(cursor);
}

TColor TdcCustomRichEdit::GetSelectionBackColor() const {
  const QTextCharFormat format = Cursor().charFormat();
  if (richEditVersion_ == 1 || format.background().style() == Qt::NoBrush) return Color();
  return QColorToColor(format.background().color());
}

// The highlight goes part by part: a part read back into its own cell
// leaves the table as it was.
void TdcCustomRichEdit::RemoveHighlight() {
  QTextCursor cursor = Cursor();
  if (!cursor.hasSelection()) return;
  // The parts are worked out once, before anything is deleted; their positions hold only because
  // the loop runs from the last to the first.
  const QList<TextRange> parts = SelectionParts(cursor);
  cursor.beginEditBlock();
  for (auto part = parts.crbegin(); part != parts.crend(); ++part) {  // the last first: no part before moves
    if (part->from == part->to) continue;
    // Each part is written out as RTF, the highlight codes are taken from that text, and the
    // result replaces the part, all inside one edit block and so one undo step.
    const QByteArray rtf = StripHighlightCodes(WriteRtf(*document_, part->from, part->to));
    cursor.setPosition(part->from);
    cursor.setPosition(part->to, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    ReadRtf(rtf, cursor);
  }
  cursor.endEditBlock();
  SetCursor(cursor);
}

bool TdcCustomRichEdit::HasSelection() const { return Cursor().hasSelection(); }

// Only text and HTML count, so a clipboard with just a picture gives false, as does one without
// data.
bool TdcCustomRichEdit::CanPasteNow() const {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data && (data->hasText() || data->hasHtml());
}

bool TdcCustomRichEdit::CanUndo() const { return document_->isUndoAvailable(); }
bool TdcCustomRichEdit::CanRedo() const { return document_->isRedoAvailable(); }

void TdcCustomRichEdit::Undo() { document_->undo(); }
void TdcCustomRichEdit::Redo() { document_->redo(); }

QTextCharFormat TdcCustomRichEdit::SelectionFormat() const { return Cursor().charFormat(); }

void TdcCustomRichEdit::MergeSelectionFormat(const QTextCharFormat& format) {
  QTextCursor cursor = Cursor();
  cursor.mergeCharFormat(format);
  SetCursor(cursor);
}

// The clipboard goes through the window, which keeps pastes within MaxLength.
void TdcCustomRichEdit::CutToClipboard() {
  StartEditing();
  static_cast<QTextEdit*>(Handle())->cut();
}

// Copying changes nothing in the document, so unlike cut and paste it does not call StartEditing.
void TdcCustomRichEdit::CopyToClipboard() { static_cast<QTextEdit*>(Handle())->copy(); }

void TdcCustomRichEdit::PasteFromClipboard() {
  StartEditing();
  static_cast<QTextEdit*>(Handle())->paste();
}

// Deletes without touching the clipboard; with nothing selected the text stays as it is.
void TdcCustomRichEdit::ClearSelection() {
  StartEditing();
  QTextCursor cursor = Cursor();
  cursor.removeSelectedText();
  SetCursor(cursor);
}
