// Lines of a rich edit over the blocks of its document.
#include "controls/richedit/rich_edit_strings.h"

#include "controls/richedit/custom_rich_edit.h"
#include "platform/rtl/file_save.h"
#include "platform/rtl/stream.h"

#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtWidgets/QWidget>

namespace {

// Treats each text block of the control's document as one line, so a line number is a block
// number. Get, Put and Delete check the index against Count and pass a bad one to IndexError,
// while Insert also accepts positions at the end and ignores the rest. Line edits go through a
// QTextCursor such as the one built here at the start of a block. Whole texts go through the
// control's own StreamIn and StreamOut.
QTextCursor LineCursor(QTextDocument* document, int index) {
  return QTextCursor(document->findBlockByNumber(index));
}

}  // namespace

int TdcRichEditStrings::Count() const {
  const QTextDocument* document = richEdit_->Document();
  // "a\nb\n" has three blocks, the last one empty, so it counts 2 lines; an empty document has one
  // empty block and counts 0.
  return document->blockCount() - (document->lastBlock().text().isEmpty() ? 1 : 0);
}

QString TdcRichEditStrings::Get(int index) const {
  if (index < 0 || index >= Count()) IndexError(index);
  return richEdit_->Document()->findBlockByNumber(index).text();
}

void TdcRichEditStrings::Put(int index, const QString& s) {
  if (index < 0 || index >= Count()) IndexError(index);
  QTextCursor cursor = LineCursor(richEdit_->Document(), index);
  // The selection stops before the paragraph's end, so the text is replaced while the block and
  // its format stay.
  cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  cursor.insertText(s);
}

void TdcRichEditStrings::Insert(int index, const QString& s) {
  QTextDocument* document = richEdit_->Document();
  // Tests blockCount rather than Count, so the empty last block is a valid place: in an empty
  // document Insert(0, "x") leaves "x" and an empty block, and Count becomes 1.
  if (index >= 0 && index < document->blockCount()) {
    LineCursor(document, index).insertText(s + QLatin1Char('\n'));
    return;
  }
  // Only an index equal to blockCount has a valid block before it here; a negative or larger index
  // inserts nothing.
  const QTextBlock previous = document->findBlockByNumber(index - 1);
  if (!previous.isValid() || previous.text().isEmpty()) return;
  QTextCursor cursor(previous);
  cursor.movePosition(QTextCursor::EndOfBlock);
  cursor.insertText(QLatin1Char('\n') + s);
}

void TdcRichEditStrings::Delete(int index) {
  if (index < 0 || index >= Count()) IndexError(index);
  QTextCursor cursor = LineCursor(richEdit_->Document(), index);
  if (!cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor))
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  cursor.removeSelectedText();
}

void TdcRichEditStrings::Clear() { richEdit_->Clear(); }

void TdcRichEditStrings::LoadFromStream(TStream& stream) { richEdit_->StreamIn(stream, false, 0); }

void TdcRichEditStrings::SaveToStream(TStream& stream) const { richEdit_->StreamOut(stream); }

void TdcRichEditStrings::LoadFromFile(const QString& fileName) {
  TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(file);
}

void TdcRichEditStrings::SaveToFile(const QString& fileName) const {
  SaveStreamWhole(fileName, [this](TStream& stream) { SaveToStream(stream); });
}

void TdcRichEditStrings::SetUpdateState(bool updating) {
  if (richEdit_->HandleAllocated() && richEdit_->Showing()) richEdit_->Handle()->setUpdatesEnabled(!updating);
  if (!updating) richEdit_->LinesChanged();
}
