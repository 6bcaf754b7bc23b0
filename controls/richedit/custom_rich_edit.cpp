// The rich edit control: its widget, its properties, content moving as RTF
// or text, find in a range, form data, and the formatting rectangle.
#include "controls/richedit/custom_rich_edit.h"

#include "controls/foundation/control_routines.h"
#include "controls/foundation/published_access.h"
#include "controls/richedit/header_footer.h"
#include "controls/richedit/rich_edit_strings.h"
#include "controls/richedit/rtf/rtf_format.h"
#include "controls/richedit/rtf/rtf_writer.h"
#include "controls/richedit/stream_in.h"
#include "platform/rtl/code_pages.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/stream.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/control_widget.h"
#include "platform/ui/core/keys.h"
#include "platform/ui/core/messages.h"
#include "platform/ui/core/screen.h"
#include "platform/ui/graphics/geometry.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/services/find_dialogs.h"
#include "platform/ui/services/font_dialog.h"

#include <QtCore/QMimeData>
#include <QtCore/QtEndian>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtPrintSupport/QPrinterInfo>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTextEdit>

#include <cmath>

namespace {

// A QTextEdit whose text area the control places, and whose pastes keep to
// the control's MaxLength.
class RichTextWidget : public QTextEdit {
public:
  using QTextEdit::QTextEdit;
  using QAbstractScrollArea::setViewportMargins;
  // The number of characters a paste may still add. A negative result, or no callback at all,
  // means no limit.
  std::function<int()> roomLeft;
  std::function<void()> beforePaint;

protected:
  void paintEvent(QPaintEvent* event) override {
    if (beforePaint) beforePaint();
    QTextEdit::paintEvent(event);
  }
  void insertFromMimeData(const QMimeData* source) override {
    // Without a limit the base class pastes with formatting. With one, the clipboard's plain text
    // is cut to the room left and its formatting is dropped.
    const int room = roomLeft ? roomLeft() : -1;
    if (room < 0) return QTextEdit::insertFromMimeData(source);
    textCursor().insertText(source->text().left(room));
  }
};

// Null while the control has no window, so callers test the result to choose between the live
// widget and the stored state. The cast holds because CreateWindowHandle builds its widget on
// RichTextWidget.
RichTextWidget* WidgetOf(const TWinControl* control) {
  auto* windowed = const_cast<TWinControl*>(control);
  return windowed->HandleAllocated() ? static_cast<RichTextWidget*>(windowed->Handle()) : nullptr;
}

}  // namespace

// selection_ is a cursor into document_, so document_ must stay declared before it in the class:
// members are initialised in declaration order.
TdcCustomRichEdit::TdcCustomRichEdit(TComponent* owner)
    : TWinControl(owner),
      document_(std::make_unique<QTextDocument>()),
      lines_(std::make_unique<TdcRichEditStrings>(this)),
      printHeader_(std::make_unique<TdcRTFHeaderFooter>()),
      printFooter_(std::make_unique<TdcRTFHeaderFooter>()),
      selection_(document_.get()),
      printJobName_(Application->Title()) {
  // Edits by the user, by the setters and by loads all reach Change() through this one signal.
  QObject::connect(document_.get(), &QTextDocument::contentsChanged, document_.get(), [this] { Change(); });
  SetColor(clWindow);
  SetParentColor(false);
  CreateStandardDialogs();
  BuildPopupMenu();
}

TdcCustomRichEdit::~TdcCustomRichEdit() {
  // The document dies with the members, before the base class destructor runs, so a widget still
  // alive at that point must no longer show it.
  if (RichTextWidget* widget = WidgetOf(this)) widget->setDocument(nullptr);
}

QTextDocument* TdcCustomRichEdit::Document() const { return document_.get(); }
TStrings* TdcCustomRichEdit::Lines() const { return lines_.get(); }

void TdcCustomRichEdit::SetLines(TStrings* value) {
  if (value) lines_->Assign(value);
}

void TdcCustomRichEdit::SetAutoURLDetect(bool value) {
  if (value == autoURLDetect_) return;
  autoURLDetect_ = value;
  MarkLinks();
}

void TdcCustomRichEdit::SetOleOptions(unsigned value) {
  if (value == oleOptions_) return;
  oleOptions_ = value;
  // The new window shows the same document, and DestroyWnd and CreateWindowHandle carry the
  // selection across.
  if (HandleAllocated()) RecreateWnd();
}

void TdcCustomRichEdit::SetGutterWidth(int value) {
  gutterWidth_ = value;
  UpdateFormattingRect();
}

void TdcCustomRichEdit::SetPrintPageSize(int value) {
  printPageSize_ = value;
  if (editWidth_ != rewPrinterSize || !GetParentForm(this)) return;
  ApplyPaperSize();
  UpdateFormattingRect();
}

void TdcCustomRichEdit::SetWordWrap(bool value) {
  wordWrap_ = value;
  ApplyWidgetOptions();
}

void TdcCustomRichEdit::SetEditWidth(TdcRichEditWidth value) {
  editWidth_ = value;
  UpdateFormattingRect();
}

void TdcCustomRichEdit::SetScrollBars(TdcRichEditScrollBars value) {
  scrollBars_ = value;
  ApplyWidgetOptions();
}

void TdcCustomRichEdit::SetReadOnly(bool value) {
  readOnly_ = value;
  ApplyWidgetOptions();
}

// --- Content ---

QString TdcCustomRichEdit::GetText() const {
  QString text = document_->toPlainText();
  // An empty paragraph in front of a leading table adds a line break of its own, which is not
  // reported as text: "\nA" becomes "A". This must precede the CRLF conversion, since there the
  // break is still one character.
  if (IsEmptyBlockBeforeLeadingTable(document_->firstBlock())) text.remove(0, 1);
  return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

void TdcCustomRichEdit::SetText(const QString& value) {
  QString text = value;
  // The document breaks lines with "\n" alone, so this undoes GetText's conversion. setPlainText
  // also discards formatting and the undo history.
  document_->setPlainText(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

QTextCursor TdcCustomRichEdit::Cursor() const {
  if (const RichTextWidget* widget = WidgetOf(this)) return widget->textCursor();
  return selection_;
}

void TdcCustomRichEdit::SetCursor(const QTextCursor& cursor) {
  // Both copies are set, but the user then moves only the widget's cursor. While a window exists
  // selection_ may therefore lag behind; DestroyWnd brings it up to date.
  selection_ = cursor;
  if (RichTextWidget* widget = WidgetOf(this)) widget->setTextCursor(cursor);
}

int TdcCustomRichEdit::SelStart() const { return Cursor().selectionStart(); }

void TdcCustomRichEdit::SetSelStart(int value) {
  QTextCursor cursor = Cursor();
  // characterCount() includes the final paragraph's end mark, so the last caret position is one
  // less: "abc" counts 4 and a value of 10 lands on 3. Moving without KeepAnchor also collapses
  // the selection.
  cursor.setPosition(qBound(0, value, document_->characterCount() - 1));
  SetCursor(cursor);
}

int TdcCustomRichEdit::SelLength() const {
  const QTextCursor cursor = Cursor();
  return cursor.selectionEnd() - cursor.selectionStart();
}

void TdcCustomRichEdit::SetSelLength(int value) {
  QTextCursor cursor = Cursor();
  const int start = cursor.selectionStart();
  // The first move drops the old selection at its start, the second drags the position away from
  // that anchor. With "hello" and start 3, a value of 10 is held at position 5 and selects 2
  // characters. A negative value selects backwards, which moves SelStart.
  cursor.setPosition(start);
  cursor.setPosition(qBound(0, start + value, document_->characterCount() - 1), QTextCursor::KeepAnchor);
  SetCursor(cursor);
}

QString TdcCustomRichEdit::SelText() const {
  // Qt marks paragraph breaks in a selection with U+2029. Each counts as one in SelLength but
  // becomes two characters here, so the two lengths differ over several paragraphs.
  return Cursor().selectedText().replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
}

void TdcCustomRichEdit::SetSelText(const QString& value) {
  QTextCursor cursor = Cursor();
  QString text = value;
  // Inserting replaces the selection and leaves the caret behind the new text. Cursor() returned a
  // copy, so SetCursor must hand the new position back. MaxLength is not applied here.
  cursor.insertText(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  SetCursor(cursor);
}

void TdcCustomRichEdit::SelectAll() {
  QTextCursor cursor(document_.get());
  cursor.select(QTextCursor::Document);
  SetCursor(cursor);
}

void TdcCustomRichEdit::Clear() { document_->clear(); }

QByteArray TdcCustomRichEdit::ContentBytes() const {
  if (!plainText_) return WriteRtf(*document_);
  return GbkEncode(GetText());
}

void TdcCustomRichEdit::StreamOut(TStream& stream) const {
  const QByteArray bytes = ContentBytes();
  stream.WriteBuffer(bytes.constData(), bytes.size());
}

void TdcCustomRichEdit::StreamIn(TStream& stream, bool intoSelection, int chunkLimit) {
  InternalChangeScope internal(this);
  QTextCursor cursor = Cursor();
  // A full load empties the document first and starts from a fresh cursor; a load into the
  // selection works at the current one.
  if (!intoSelection) {
    document_->clear();
    cursor = QTextCursor(document_.get());
  }
  StreamContentIn(cursor, stream, plainText_, intoSelection, chunkLimit);
}

int TdcCustomRichEdit::FindTextInRange(const QString& searchStr, int startPos, int length,
                                       unsigned options) const {
  QTextDocument::FindFlags flags;
  if (options & stWholeWord) flags |= QTextDocument::FindWholeWords;
  if (options & stMatchCase) flags |= QTextDocument::FindCaseSensitively;
  // The end comes from startPos as given, while the search itself starts no earlier than 0.
  const int end = startPos + length;
  const QTextCursor found = document_->find(searchStr, qMax(0, startPos), flags);
  // A match must lie wholly inside the range. In "one two", looking for "two" from 0 with length 5
  // finds 4 to 7, and 7 is past 5, so the answer is -1.
  if (found.isNull() || found.selectionEnd() > end) return -1;
  return found.selectionStart();
}

void TdcCustomRichEdit::DoURLOpen(const QString& url, bool& useDefault) {
  if (OnURLOpen) OnURLOpen(this, url, useDefault);
}

void TdcCustomRichEdit::LinesChanged() {
  if (HandleAllocated()) Handle()->update();
  Change();
}

void TdcCustomRichEdit::Change() {
  // Changes made inside an InternalChangeScope, such as loads and window set-up, do not mark links
  // from here, yet OnChange still fires for them.
  if (autoURLDetect_ && !InternalChange()) MarkLinks();
  if (OnChange) OnChange(this);
}

// --- Form data ---

TdcRichEditFormData TdcCustomRichEdit::WriteFormData() {
  richEditVersion_ = 2;
  TdcRichEditFormData data;
  data.richEditVersion = 2;
  // With a bound field the content belongs to that field, so no RTF goes into the form data.
  if (!GetField()) data.data = EncodeDataProperty(WriteRtf(*document_));
  data.lines = GetText();
  return data;
}

void TdcCustomRichEdit::ReadFormData(const TdcRichEditFormData& data) {
  richEditVersion_ = data.richEditVersion.value_or(1);
  // The scope is a counter, so the one StreamIn opens nests inside this one without ending it
  // early.
  InternalChangeScope internal(this);
  if (data.data) {
    // "Data" holds RTF, and StreamIn reads according to plainText_, so the flag must be cleared
    // before the load.
    plainText_ = false;
    const QByteArray rtf = DecodeDataProperty(*data.data);
    if (!rtf.isEmpty() && !GetField()) {
      TBytesStream stream(rtf);
      StreamIn(stream, false, 0);
    }
    // Set even when nothing was loaded, because the data was empty or a field supplies the
    // content.
    fromFormData_ = true;
    return;
  }
  if (GetField()) return;
  // Without "Data" the published Lines may hold RTF text: read it as RTF.
  TBytesStream stream(GbkEncode(data.lines));
  StreamIn(stream, false, 0);
}

QByteArray TdcCustomRichEdit::EncodeDataProperty(const QByteArray& rtf) {
  QByteArray property(4, '\0');
  // The length goes in front, low byte first: 300 bytes of RTF give 2C 01 00 00 and then the 300
  // bytes.
  qToLittleEndian<quint32>(static_cast<quint32>(rtf.size()), property.data());
  return property + rtf;
}

QByteArray TdcCustomRichEdit::DecodeDataProperty(const QByteArray& property) {
  // This test must come first: the subtraction below relies on at least 4 bytes. With 10 bytes in
  // all, a length of 6 passes and 7 raises; bytes past the stated length are ignored.
  if (property.size() < 4) throw EReadError(QStringLiteral("Stream read error"));
  const quint32 length = qFromLittleEndian<quint32>(property.constData());
  if (length > static_cast<quint32>(property.size() - 4)) throw EReadError(QStringLiteral("Stream read error"));
  return property.mid(4, length);
}

// --- Window ---

QWidget* TdcCustomRichEdit::CreateWindowHandle(const TCreateParams& params) {
  auto* widget = new TControlWidget<RichTextWidget>(this, params.WndParent);
  // The document goes in before the cursor, because selection_ points into this document and not
  // into the one a new QTextEdit starts with.
  widget->setDocument(document_.get());
  widget->setTextCursor(selection_);
  widget->roomLeft = [this] {
    if (maxLength_ <= 0) return -1;
    // Selected text will be replaced, so it counts as room: limit 10, 8 characters present and 3
    // selected leave 5. Loads may exceed the limit, and the result is then held at 0, as a
    // negative one would mean no limit.
    return qMax(0, maxLength_ - (document_->characterCount() - 1) + SelLength());
  };
  widget->beforePaint = [this] { BeforePaint(); };
  QObject::connect(widget, &QTextEdit::selectionChanged, widget, [this] {
    if (OnSelectionChange) OnSelectionChange(this);
  });
  return widget;
}

void TdcCustomRichEdit::CreateWnd() {
  InternalChangeScope internal(this);
  TWinControl::CreateWnd();
  // Must follow the base call: until the window exists WidgetOf returns null and the options would
  // be skipped.
  ApplyWidgetOptions();
}

void TdcCustomRichEdit::DestroyWnd() {
  // The document belongs to the control: the next window shows it again.
  if (RichTextWidget* widget = WidgetOf(this)) {
    // Read the cursor while the widget still shows the document; afterwards it would belong to
    // another one.
    selection_ = widget->textCursor();
    // Taking the document away is no selection change of the user's: the
    // owner may be half destroyed by now.
    const QSignalBlocker quiet(widget);
    widget->setDocument(nullptr);
  }
  TWinControl::DestroyWnd();
}

void TdcCustomRichEdit::ApplyWidgetOptions() {
  RichTextWidget* widget = WidgetOf(this);
  // Setters called before there is a window just store their values; CreateWnd applies them all
  // later.
  if (!widget) return;
  widget->setReadOnly(readOnly_);
  widget->setTabChangesFocus(false);
  const bool vertical = scrollBars_ == rsbVertical || scrollBars_ == rsbBoth;
  const bool horizontal = scrollBars_ == rsbHorizontal || scrollBars_ == rsbBoth;
  widget->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  widget->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  UpdateFormattingRect();
}

void TdcCustomRichEdit::WMSize(TMessage& message) {
  TWinControl::WMSize(message);
  // The text area depends on the window's size in window mode, and also in printer mode when no
  // printer width is available.
  if (editWidth_ == rewWindowSize || PrinterTextWidth() < 0) UpdateFormattingRect();
}

// The printable width in screen pixels of the installed printer's page
// less the print margins, or -1 when no printer is installed.
int TdcCustomRichEdit::PrinterTextWidth() const {
  const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
  if (printers.isEmpty()) return -1;
  const QPrinterInfo printer = QPrinterInfo::defaultPrinter().isNull() ? printers.first() : QPrinterInfo::defaultPrinter();
  const double pageInches = printer.defaultPageSize().rect(QPageSize::Inch).width();
  const double margins =
      MeasureToTwips(QString::number(printMargins_.Left), measurementUnits_) / 1440.0 +
      MeasureToTwips(QString::number(printMargins_.Right), measurementUnits_) / 1440.0;
  // A page 8.5 inches wide with margins of 1 inch each gives 6.5 inches, or 624 pixels at 96 per
  // inch. Callers take any negative result as "no printer", so margins wider than the page also
  // fall back to the window's width.
  return static_cast<int>(std::trunc((pageInches - margins) * Screen->PixelsPerInch()));
}

TRect TdcCustomRichEdit::FormattingRect() const {
  if (editWidth_ == rewPrinterSize) {
    if (const int width = PrinterTextWidth(); width >= 0) {
      // With a width of 624 and a gutter of 3 the area runs from 13 to 631. A vertical scroll bar
      // moves the right edge in by its own width and 5 more.
      int right = width + gutterWidth_ + 4;
      if (scrollBars_ == rsbVertical || scrollBars_ == rsbBoth)
        right -= QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 5;
      return TRect{gutterWidth_ + 10, 0, right, Height()};
    }
  }
  if (ParentIsGrid(this)) return TRect{gutterWidth_ - 1, 1, ClientWidth() - 2, Height()};
  return TRect{gutterWidth_ - 2, 2, ClientWidth() - 2, Height() - 2};
}

void TdcCustomRichEdit::UpdateFormattingRect() {
  RichTextWidget* widget = WidgetOf(this);
  if (!widget) return;
  // The margin change below touches the document, so it is marked as the control's own.
  InternalChangeScope internal(this);
  const TRect rect = FormattingRect();
  // Qt's own document margin would add to the viewport margins, which alone are to place the text.
  document_->setDocumentMargin(0);
  const bool printerWidth = editWidth_ == rewPrinterSize && PrinterTextWidth() >= 0;
  // Margins cannot be negative, so a gutter of 0, which puts the left edge at -2, gives 0. The
  // bottom margin stays 0 whatever the rectangle says.
  widget->setViewportMargins(qMax(0, rect.Left), qMax(0, rect.Top),
                             printerWidth ? 0 : qMax(0, ClientWidth() - rect.Right), 0);
  // In printer mode lines wrap at the fixed paper width and wordWrap_ has no say; it counts only
  // for the window's width.
  if (printerWidth) {
    widget->setLineWrapMode(QTextEdit::FixedPixelWidth);
    widget->setLineWrapColumnOrWidth(rect.Right - rect.Left);
  } else {
    widget->setLineWrapMode(wordWrap_ ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
  }
}

void TdcCustomRichEdit::WMGetDlgCode(TMessage& message) {
  message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL;
  if (wantReturns_) message.Result |= DLGC_WANTALLKEYS;
  if (wantTabs_) message.Result |= DLGC_WANTTAB;
}

void TdcCustomRichEdit::DblClick() {
  TWinControl::DblClick();
  if (Parent() && InheritsFromName(Parent(), QStringLiteral("TdcDBGrid"))) Execute();
}

// Returns and tabs reach the text only when wanted; a grid never gets a tab typed.
bool TdcCustomRichEdit::RefusesLineKey(char16_t key) const {
  return (key == u'\r' && !wantReturns_) || (key == u'\t' && (!wantTabs_ || ParentIsGrid(this)));
}

void TdcCustomRichEdit::KeyDown(Word& key, TShiftState shift) {
  TWinControl::KeyDown(key, shift);
  // The base class has run first, so it sees the key before it is cancelled. KeyPress applies the
  // same rule to the character.
  if ((key == VK_RETURN && RefusesLineKey(u'\r')) || (key == VK_TAB && RefusesLineKey(u'\t'))) key = 0;
}

void TdcCustomRichEdit::KeyPress(QChar& key) {
  TWinControl::KeyPress(key);
  if (RefusesLineKey(key.unicode())) key = QChar();
  // A refused key is now 0, and it leaves here together with control characters such as Backspace:
  // neither meets the length limit or calls StartEditing.
  const bool typed = key.unicode() >= 0x20 || key == u'\r' || key == u'\t';
  if (!typed) return;
  if (IsReadOnly()) return;
  // The selection is about to be replaced and does not count: at limit 10 with 10 characters, 2 of
  // them selected, 8 remain and the key passes.
  if (maxLength_ > 0 && document_->characterCount() - 1 - SelLength() >= maxLength_) {
    key = QChar();
    return;
  }
  // Comes last, so a key that was refused or typed into a read-only control does not start an
  // edit.
  StartEditing();
}

void TdcCustomRichEdit::DoEnter() {
  TWinControl::DoEnter();
  if (autoSelect_) SelectAll();
}
