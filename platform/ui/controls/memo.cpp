// TMemo: a TCustomEdit on a QPlainTextEdit, and TMemoStrings, its Lines,
// which edits the widget's text blocks in place (or the stored text while
// there is no widget) with the memo's line rules.
#include "platform/ui/controls/memo.h"

#include "platform/rtl/class_registry.h"
#include "platform/ui/controls/control_property_types.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/core/control_widget.h"

#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextOption>
#include <QtWidgets/QPlainTextEdit>

namespace {

// Runs the memo in two states: before a window handle exists its lines are worked out from the
// stored text, and afterwards from the blocks of the QPlainTextEdit. TMemoStrings asks Widget() on
// each line access and either edits the document through a cursor or splits, changes and rejoins
// the whole text, and both paths must give the same lines. The option setters store their value
// and touch the widget only if there is one; CreateWnd applies the stored options to a new widget.
const bool memo_registered = [] {
  // The default given last for a property repeats the initial value of its field in memo.h
  // (WordWrap true, WantTabs false), so the two have to change together.
  RegisterClassInfo<TCustomMemo, TCustomEdit>(QStringLiteral("TCustomMemo"))
      .Property(QStringLiteral("Alignment"), AlignmentType(), &TCustomMemo::Alignment, &TCustomMemo::SetAlignment, taLeftJustify)
      .Property(QStringLiteral("Lines"), &TCustomMemo::Lines, &TCustomMemo::SetLines)
      .Property(QStringLiteral("ScrollBars"), ScrollStyleType(), &TCustomMemo::ScrollBars, &TCustomMemo::SetScrollBars, ssNone)
      .Property(QStringLiteral("WantReturns"), &TCustomMemo::WantReturns, &TCustomMemo::SetWantReturns, true)
      .Property(QStringLiteral("WantTabs"), &TCustomMemo::WantTabs, &TCustomMemo::SetWantTabs, false)
      .Property(QStringLiteral("WordWrap"), &TCustomMemo::WordWrap, &TCustomMemo::SetWordWrap, true);
  RegisterClassInfo<TMemo, TCustomMemo>(QStringLiteral("TMemo"));
  return true;
}();

}  // namespace

namespace {

// The pair "\r\n" is replaced before a lone '\r'; the other way round "a\r\nb" would become three
// blocks instead of two. The result has at least one block, since splitting an empty text gives
// one empty block, and Count relies on that when it calls back().
QStringList SplitBlocks(const QString& text) {
  QString normal = text;
  normal.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
  return normal.split(u'\n');
}

// Lines of a memo. The text is a list of blocks split at line ends; a last
// empty block (the text ends with a line end) is no line. Insert, Delete and
// Put follow the edit control's line messages.
class TMemoStrings : public TStrings {
public:
  explicit TMemoStrings(TCustomMemo* memo) : memo_(memo) {}

  // A QTextBlock's length includes its separator, so length 1 means an empty block. "a\r\nb\r\n"
  // has the blocks "a", "b" and "" and counts 2; an empty text has one empty block and counts 0.
  int Count() const override {
    if (QPlainTextEdit* widget = Widget()) {
      const QTextDocument* doc = widget->document();
      return doc->blockCount() - (doc->lastBlock().length() <= 1 ? 1 : 0);
    }
    const QStringList blocks = Blocks();
    return static_cast<int>(blocks.size()) - (blocks.back().isEmpty() ? 1 : 0);
  }

  QString Get(int index) const override {
    CheckIndex(index, Count());
    if (QPlainTextEdit* widget = Widget()) return widget->document()->findBlockByNumber(index).text();
    return Blocks()[index];
  }

  void Put(int index, const QString& s) override {
    CheckIndex(index, Count());
    if (QPlainTextEdit* widget = Widget()) {
      QTextCursor cursor = BlockCursor(widget, index);
      // The selection stops before the block's separator, so the line end stays and the next line
      // is not joined to this one.
      cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
      cursor.insertText(s);
      return;
    }
    QStringList blocks = Blocks();
    blocks[index] = s;
    SetBlocks(blocks);
  }

  void Insert(int index, const QString& s) override {
    CheckIndex(index, Count() + 1);
    if (QPlainTextEdit* widget = Widget()) {
      // With "a\n" there are two blocks but one line, so index 1 falls on the empty last block and
      // the new line goes in before it, keeping the final line end. With "a" there is one block,
      // index 1 is past it, and the line end has to go in front of the new text: "a\nb".
      if (index < widget->document()->blockCount()) {
        BlockCursor(widget, index).insertText(s + u'\n');
      } else {
        QTextCursor cursor(widget->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(u'\n' + s);
      }
      return;
    }
    QStringList blocks = Blocks();
    blocks.insert(index, s);
    SetBlocks(blocks);
  }

  void Delete(int index) override {
    CheckIndex(index, Count());
    if (QPlainTextEdit* widget = Widget()) {
      QTextCursor cursor = BlockCursor(widget, index);
      // Selecting up to the start of the next block takes the line end along, so the line
      // disappears whole.
      if (index + 1 < widget->document()->blockCount())
        cursor.setPosition(widget->document()->findBlockByNumber(index + 1).position(),
                           QTextCursor::KeepAnchor);
      else
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
      cursor.removeSelectedText();
      return;
    }
    QStringList blocks = Blocks();
    // The last line loses its text only; the line end before it stays.
    if (index + 1 < blocks.size()) blocks.removeAt(index);
    else blocks[index].clear();
    SetBlocks(blocks);
  }

  void Clear() override { memo_->SetText(QString()); }
  QString Text() const override { return memo_->Text(); }
  void SetText(const QString& text) override { memo_->SetText(text); }

protected:
  void SetUpdateState(bool updating) override {
    if (QPlainTextEdit* widget = Widget()) widget->setUpdatesEnabled(!updating);
  }

private:
  // The limit is exclusive; Insert passes Count() + 1 so that appending is in range.
  static void CheckIndex(int index, int limit) {
    if (index < 0 || index >= limit) IndexError(index);
  }
  static QTextCursor BlockCursor(QPlainTextEdit* widget, int index) {
    return QTextCursor(widget->document()->findBlockByNumber(index));
  }
  // The cast holds because CreateWindowHandle makes a TControlWidget over QPlainTextEdit; a
  // different widget there would break it.
  QPlainTextEdit* Widget() const {
    return memo_->HandleAllocated() ? static_cast<QPlainTextEdit*>(memo_->Handle()) : nullptr;
  }
  QStringList Blocks() const { return SplitBlocks(memo_->Text()); }
  void SetBlocks(const QStringList& blocks) { memo_->SetText(blocks.join(QLatin1String("\r\n"))); }

  TCustomMemo* memo_;
};

}  // namespace

TCustomMemo::TCustomMemo(TComponent* owner)
    : TCustomEdit(owner), lines_(std::make_unique<TMemoStrings>(this)) {
  SetControlStyle(ControlStyle() & ~TControlStyle(csFixedHeight));
  SetAutoSize(false);
  SetBounds(Left(), Top(), 185, 89);
}

// Defined here because the header only forward-declares TStrings, and unique_ptr needs the
// complete type to delete it.
TCustomMemo::~TCustomMemo() = default;

TStrings* TCustomMemo::Lines() const {
  return lines_.get();
}

void TCustomMemo::SetLines(TStrings* value) {
  lines_->Assign(value);
}

void TCustomMemo::SetWordWrap(bool value) {
  if (value == wordWrap_) return;
  wordWrap_ = value;
  if (HandleAllocated()) ApplyWidgetOptions();
}

void TCustomMemo::SetScrollBars(TScrollStyle value) {
  if (value == scrollBars_) return;
  scrollBars_ = value;
  if (HandleAllocated()) ApplyWidgetOptions();
}

void TCustomMemo::SetAlignment(TAlignment value) {
  if (value == alignment_) return;
  alignment_ = value;
  if (HandleAllocated()) ApplyWidgetOptions();
}

TPoint TCustomMemo::CaretPos() const {
  auto* self = const_cast<TCustomMemo*>(this);
  if (!self->HandleAllocated()) return {};
  const QTextCursor cursor = static_cast<QPlainTextEdit*>(self->Handle())->textCursor();
  // Y counts text blocks, not rows on screen, so a long line that wraps over three rows is still
  // one line.
  return {cursor.positionInBlock(), cursor.blockNumber()};
}

void TCustomMemo::SetCaretPos(const TPoint& value) {
  auto* widget = static_cast<QPlainTextEdit*>(Handle());
  const QTextBlock block = widget->document()->findBlockByNumber(value.Y);
  if (!block.isValid()) return;
  QTextCursor cursor(block);
  // The block length includes the separator, hence the minus one: for "abc" (length 4) an X of 99
  // is clamped to 3, just after the "c".
  cursor.setPosition(block.position() + std::clamp(value.X, 0, block.length() - 1));
  widget->setTextCursor(cursor);
}

QWidget* TCustomMemo::CreateWindowHandle(const TCreateParams& params) {
  return new TControlWidget<QPlainTextEdit>(this, params.WndParent);
}

void TCustomMemo::CreateWnd() {
  TCustomEdit::CreateWnd();
  ApplyWidgetOptions();
}

void TCustomMemo::ApplyWidgetOptions() {
  auto* widget = static_cast<QPlainTextEdit*>(Handle());
  widget->setLineWrapMode(wordWrap_ ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  const bool vertical = scrollBars_ == ssVertical || scrollBars_ == ssBoth;
  const bool horizontal = scrollBars_ == ssHorizontal || scrollBars_ == ssBoth;
  widget->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  widget->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  // Tab is decided by the form's key handling (WantTabs), never by Qt.
  widget->setTabChangesFocus(false);
  // Indexed by the TAlignment value, so the order of the entries must follow that enum.
  static const Qt::Alignment kAlign[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
  QTextOption option = widget->document()->defaultTextOption();
  option.setAlignment(kAlign[alignment_]);
  widget->document()->setDefaultTextOption(option);
}

bool TCustomMemo::CanAutoSize(int&, int&) {
  return false;
}

void TCustomMemo::WMGetDlgCode(TMessage& message) {
  TCustomEdit::WMGetDlgCode(message);
  if (wantReturns_) message.Result |= DLGC_WANTALLKEYS;
  if (wantTabs_) message.Result |= DLGC_WANTTAB;
}

void TCustomMemo::KeyPress(QChar& key) {
  TCustomEdit::KeyPress(key);
  // Tested after the base class has had the key, so a key changed there is judged by its new
  // value; the null character drops the Enter.
  if (key == u'\r' && !wantReturns_) key = QChar();
}

void TCustomMemo::CMEnter(TMessage& message) {
  // Calls TWinControl directly and passes over TCustomEdit::CMEnter on purpose; calling the
  // immediate base would bring the edit's own entering behaviour back.
  TWinControl::CMEnter(message);
}

TMemo::TMemo(TComponent* owner) : TCustomMemo(owner) {}
