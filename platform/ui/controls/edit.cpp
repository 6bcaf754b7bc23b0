// TCustomEdit: the text lives in the widget while it exists and in the
// control otherwise. The widget is a QLineEdit, or a memo's QPlainTextEdit;
// TEditWidget hides the difference.
#include "platform/ui/controls/edit.h"

#include "platform/rtl/class_registry.h"
#include "platform/ui/controls/control_property_types.h"
#include "platform/ui/controls/control_support.h"
#include "platform/ui/core/control_widget.h"
#include "platform/ui/graphics/graphics_objects.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QValidator>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QProxyStyle>
#include <algorithm>
#include <optional>

namespace {

// Implements the text-editing controls over either of two Qt widgets, switching between stored
// fields and live widget state. CreateWnd pushes the stored text, flags and options into a new
// widget, and DestroyWnd reads text and modified flag back, so both survive a recreated window.
// Getters ask the widget when there is one and fall back to the fields or to an empty selection.
// With a widget, Change is driven by its text signal; without one, SetText calls it directly.
// Height follows font and border, and the disabled look is put back each time font or colours are
// applied.
const bool edit_registered = [] {
  RegisterClassInfo<TCustomEdit, TWinControl>(QStringLiteral("TCustomEdit"))
      .Property(QStringLiteral("AutoSelect"), &TCustomEdit::AutoSelect, &TCustomEdit::SetAutoSelect, true)
      .Property(QStringLiteral("AutoSize"), &TCustomEdit::AutoSize, &TCustomEdit::SetAutoSize)
      .Property(QStringLiteral("BorderStyle"), BorderStyleType(), &TCustomEdit::BorderStyle, &TCustomEdit::SetBorderStyle, bsSingle)
      .Property(QStringLiteral("CharCase"), EditCharCaseType(), &TCustomEdit::CharCase, &TCustomEdit::SetCharCase, ecNormal)
      .Property(QStringLiteral("MaxLength"), &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength, 0)
      .Property(QStringLiteral("PasswordChar"), &TCustomEdit::PasswordChar, &TCustomEdit::SetPasswordChar)
      .Property(QStringLiteral("ReadOnly"), &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly, false)
      .Property(QStringLiteral("Text"), &TCustomEdit::Text, &TCustomEdit::SetText);
  RegisterClassInfo<TEdit, TCustomEdit>(QStringLiteral("TEdit"));
  return true;
}();

}  // namespace

namespace {

// Converts typed text to one case as the widget takes it.
class TCaseValidator : public QValidator {
public:
  TCaseValidator(TEditCharCase charCase, QObject* parent) : QValidator(parent), case_(charCase) {}
  // QLineEdit takes over the text as changed here, so typed and pasted letters are converted
  // before they show. Nothing is refused. Any case but ecUpperCase converts to lower, so no
  // validator is made for ecNormal.
  State validate(QString& input, int&) const override {
    input = case_ == ecUpperCase ? input.toUpper() : input.toLower();
    return Acceptable;
  }

private:
  TEditCharCase case_;
};

// Memo text reads with CR LF line ends, as callers split it.
QString FromDocument(QString text) {
  // A cursor's selected text separates paragraphs with U+2029, while the plain text of the
  // document uses LF. Both become LF first, then CR LF.
  text.replace(QChar::ParagraphSeparator, u'\n');
  return text.replace(u'\n', QLatin1String("\r\n"));
}

QString ToDocument(QString text) {
  // The pairs must go first: replacing a lone CR earlier would turn each CR LF into two line ends.
  // "a\r\nb\rc" becomes "a\nb\nc".
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return text.replace(u'\r', u'\n');
}

// One face for the two edit widgets.
class TEditWidget {
public:
  // The widget must be one of the two types: the methods test line_ and otherwise use plain_
  // without a check. The wrapper owns nothing and is made afresh for each call.
  explicit TEditWidget(QWidget* widget)
      : line_(qobject_cast<QLineEdit*>(widget)), plain_(qobject_cast<QPlainTextEdit*>(widget)) {}

  QString Text() const { return line_ ? line_->text() : FromDocument(plain_->toPlainText()); }
  void SetText(const QString& text, int caret) {
    if (line_) {
      line_->setText(text);
      line_->setCursorPosition(caret);
      return;
    }
    plain_->setPlainText(ToDocument(text));
    QTextCursor cursor = plain_->textCursor();
    // characterCount includes the document's closing paragraph mark, so the last caret position is
    // one less: "abc" counts 4 and allows 0 to 3. setPosition does not move to a position out of
    // range, hence the limit.
    cursor.setPosition(std::min(caret, plain_->document()->characterCount() - 1));
    plain_->setTextCursor(cursor);
  }
  bool Modified() const { return line_ ? line_->isModified() : plain_->document()->isModified(); }
  void SetModified(bool value) {
    if (line_) line_->setModified(value);
    else plain_->document()->setModified(value);
  }
  int SelStart() const {
    // QLineEdit gives -1 as selection start when nothing is selected; the caret's position stands
    // in for it.
    if (line_) return line_->hasSelectedText() ? line_->selectionStart() : line_->cursorPosition();
    return plain_->textCursor().selectionStart();
  }
  int SelLength() const {
    if (line_) return static_cast<int>(line_->selectedText().size());
    const QTextCursor cursor = plain_->textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
  }
  QString SelText() const {
    return line_ ? line_->selectedText() : FromDocument(plain_->textCursor().selectedText());
  }
  void Select(int start, int length) {
    if (line_) {
      // A length of 0 places the caret and drops any selection.
      if (length == 0) line_->setCursorPosition(start);
      else line_->setSelection(start, length);
      return;
    }
    const int last = plain_->document()->characterCount() - 1;
    QTextCursor cursor = plain_->textCursor();
    // The first call sets the anchor, the second drags the caret from it. Both ends are kept
    // inside the text: with 5 characters, start 3 and length 10 select 3 to 5.
    cursor.setPosition(std::clamp(start, 0, last));
    cursor.setPosition(std::clamp(start + length, 0, last), QTextCursor::KeepAnchor);
    plain_->setTextCursor(cursor);
  }
  void Insert(const QString& text) {
    // Replaces the selection, or inserts at the caret without one; an empty text therefore deletes
    // the selection.
    if (line_) line_->insert(text);
    else plain_->insertPlainText(ToDocument(text));
  }
  void SelectAll() { line_ ? line_->selectAll() : plain_->selectAll(); }
  void Copy() { line_ ? line_->copy() : plain_->copy(); }
  void Cut() { line_ ? line_->cut() : plain_->cut(); }
  void Paste() { line_ ? line_->paste() : plain_->paste(); }
  void Undo() { line_ ? line_->undo() : plain_->undo(); }
  bool CanUndo() const {
    return line_ ? line_->isUndoAvailable() : plain_->document()->isUndoAvailable();
  }
  void SetReadOnly(bool value) { line_ ? line_->setReadOnly(value) : plain_->setReadOnly(value); }
  void SetFrame(bool value) {
    if (line_) line_->setFrame(value);
    else plain_->setFrameShape(value ? QFrame::StyledPanel : QFrame::NoFrame);
  }
  void SetMaxLength(int value) {
    // 0 means no limit, for which QLineEdit's own default of 32767 is restored. A memo's widget
    // has no such setting and is left as it is.
    if (line_) line_->setMaxLength(value > 0 ? value : 32767);
  }
  void SetCharCase(TEditCharCase value) {
    if (!line_) return;
    // The old validator belongs to the line edit and would pile up there with each change of case.
    // Deleting null is harmless when none was set.
    delete line_->validator();
    line_->setValidator(value == ecNormal ? nullptr : new TCaseValidator(value, line_));
  }
  template <class Fn>
  void OnTextChanged(QObject* receiver, Fn fn) {
    // The receiver ends the connection when it is deleted, and the wrapper lambda drops the text
    // argument so that both widgets call fn alike.
    if (line_) QObject::connect(line_, &QLineEdit::textChanged, receiver, [fn](const QString&) { fn(); });
    else QObject::connect(plain_, &QPlainTextEdit::textChanged, receiver, fn);
  }
  QObject* Object() const { return line_ ? static_cast<QObject*>(line_) : plain_; }

private:
  QLineEdit* line_;
  QPlainTextEdit* plain_;
};

TEditWidget Widget(TCustomEdit* edit) {
  // Asks for the handle without checking HandleAllocated; callers that must work without a widget
  // check first or use WidgetIfAllocated.
  return TEditWidget(edit->Handle());
}

// Null when the edit has no widget yet.
std::optional<TEditWidget> WidgetIfAllocated(const TCustomEdit* edit) {
  auto* self = const_cast<TCustomEdit*>(edit);
  if (!self->HandleAllocated()) return std::nullopt;
  return TEditWidget(self->Handle());
}

}  // namespace

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
  // Forms are built in code: an edit never shows its component name.
  SetControlStyle(TControlStyle(csClickEvents | csDoubleClicks | csFixedHeight));
  SetBounds(Left(), Top(), 121, 21);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  SetAutoSize(true);
}

TCustomEdit::~TCustomEdit() = default;

void TCustomEdit::SetMaxLength(int value) {
  // Negative lengths count as 0, no limit.
  maxLength_ = std::max(value, 0);
  if (HandleAllocated()) Widget(this).SetMaxLength(maxLength_);
}

QString TCustomEdit::CaseConverted(const QString& text) const {
  if (charCase_ == ecUpperCase) return text.toUpper();
  if (charCase_ == ecLowerCase) return text.toLower();
  return text;
}

void TCustomEdit::SetCharCase(TEditCharCase value) {
  if (value == charCase_) return;
  charCase_ = value;
  // The widget's validator takes care of later typing; text already present is converted below. It
  // is set again only if the conversion alters it, so a change of case that affects no letter
  // neither moves the caret nor fires Change.
  if (HandleAllocated()) Widget(this).SetCharCase(value);
  const QString text = GetText();
  if (CaseConverted(text) != text) SetText(text);
}

void TCustomEdit::SetReadOnly(bool value) {
  readOnly_ = value;
  if (HandleAllocated()) Widget(this).SetReadOnly(value);
}

void TCustomEdit::SetPasswordChar(QChar value) {
  if (value == passwordChar_) return;
  passwordChar_ = value;
  if (HandleAllocated()) ApplyEchoMode();
}

namespace {

// The application's look with a password character of its own; a style
// sheet would do the same but nearly doubles the cost of making the edit.
class TPasswordCharStyle : public QProxyStyle {
public:
  explicit TPasswordCharStyle(QChar passwordChar)
      : QProxyStyle(QApplication::style()->name()), passwordChar_(passwordChar) {}

  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return passwordChar_.unicode();
    return QProxyStyle::styleHint(hint, option, widget, data);
  }

private:
  QChar passwordChar_;
};

}  // namespace

void TCustomEdit::ApplyEchoMode() {
  auto* edit = qobject_cast<QLineEdit*>(Handle());
  // A memo's widget has no echo mode.
  if (!edit) return;
  // The cast tells a style made here from the application's, which style() returns when the edit
  // has none of its own and which must not be deleted.
  QStyle* previous = dynamic_cast<TPasswordCharStyle*>(edit->style());
  if (passwordChar_.isNull()) {
    edit->setEchoMode(QLineEdit::Normal);
    if (previous) edit->setStyle(nullptr);
  } else {
    edit->setEchoMode(QLineEdit::Password);
    auto* style = new TPasswordCharStyle(passwordChar_);
    style->setParent(edit);  // a widget does not own its style
    edit->setStyle(style);
  }
  // Deleted last, once the edit has switched to another style. For a first password character, or
  // none before and after, this is null.
  delete previous;
}

void TCustomEdit::SetBorderStyle(TBorderStyle value) {
  if (value == borderStyle_) return;
  borderStyle_ = value;
  if (HandleAllocated()) Widget(this).SetFrame(borderStyle_ != bsNone);
  // CanAutoSize allows less height without a border, so the size is worked out again after the
  // field has changed.
  AdjustSize();
}

bool TCustomEdit::Modified() const {
  const auto widget = WidgetIfAllocated(this);
  // modified_ is not updated by typing, so it counts only while there is no widget.
  return widget ? widget->Modified() : modified_;
}

void TCustomEdit::SetModified(bool value) {
  modified_ = value;
  if (HandleAllocated()) Widget(this).SetModified(value);
}

int TCustomEdit::SelStart() const {
  const auto widget = WidgetIfAllocated(this);
  return widget ? widget->SelStart() : 0;
}

void TCustomEdit::SetSelStart(int value) {
  // Also drops the selection, so the start has to be set before the length.
  Widget(this).Select(value, 0);
}

int TCustomEdit::SelLength() const {
  const auto widget = WidgetIfAllocated(this);
  return widget ? widget->SelLength() : 0;
}

void TCustomEdit::SetSelLength(int value) {
  // Extends from the current start: in "abcdef", SelStart 2 and then SelLength 3 select "cde".
  Widget(this).Select(SelStart(), value);
}

QString TCustomEdit::SelText() const {
  const auto widget = WidgetIfAllocated(this);
  return widget ? widget->SelText() : QString();
}

void TCustomEdit::SetSelText(const QString& value) {
  Widget(this).Insert(value);
}

void TCustomEdit::SelectAll() {
  Widget(this).SelectAll();
}

void TCustomEdit::ClearSelection() {
  // Inserting nothing over the selection deletes it; without a selection the widget is not
  // touched.
  if (SelLength() > 0) Widget(this).Insert(QString());
}

void TCustomEdit::Clear() {
  SetText(QString());
}

void TCustomEdit::CopyToClipboard() {
  Widget(this).Copy();
}

void TCustomEdit::CutToClipboard() {
  Widget(this).Cut();
}

void TCustomEdit::PasteFromClipboard() {
  Widget(this).Paste();
}

void TCustomEdit::Undo() {
  Widget(this).Undo();
}

bool TCustomEdit::CanUndo() const {
  const auto widget = WidgetIfAllocated(this);
  return widget && widget->CanUndo();
}

QString TCustomEdit::GetText() const {
  const auto widget = WidgetIfAllocated(this);
  return widget ? widget->Text() : text_;
}

void TCustomEdit::SetText(const QString& value) {
  // Converted here for text set in code, so that the stored text follows CharCase even without a
  // widget.
  const QString text = CaseConverted(value);
  if (HandleAllocated()) {
    // The widget's change signal fires Change.
    SetWidgetText(text, 0);
  } else {
    text_ = text;
    // Text set in code counts as unmodified, as QLineEdit's setText has it, and with no widget to
    // signal the change it is reported from here.
    modified_ = false;
    Change();
  }
  Perform(CM_TEXTCHANGED);
}

void TCustomEdit::SetWidgetText(const QString& text, int caret) {
  Widget(this).SetText(text, caret);
}

void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

QWidget* TCustomEdit::CreateWindowHandle(const TCreateParams& params) {
  return new TControlWidget<QLineEdit>(this, params.WndParent);
}

void TCustomEdit::CreateWnd() {
  TWinControl::CreateWnd();
  TEditWidget widget = Widget(this);
  {
    // Restoring the text is no change, so the widget's signals are blocked while it happens. The
    // modified flag comes after the text, because setting the text clears it.
    const QSignalBlocker blocker(widget.Object());
    widget.SetText(text_, 0);
    widget.SetModified(modified_);
  }
  widget.SetMaxLength(maxLength_);
  widget.SetReadOnly(readOnly_);
  widget.SetFrame(borderStyle_ != bsNone);
  widget.SetCharCase(charCase_);
  ApplyEchoMode();
  // Connected last, so that nothing done by the settings above reaches OnChange. The object is the
  // connection's context, and DestroyWnd cuts the connection by deleting it.
  signals_ = std::make_unique<QObject>();
  widget.OnTextChanged(signals_.get(), [this] { CallGuarded(this, [this] { Change(); }); });
}

void TCustomEdit::DestroyWnd() {
  TEditWidget widget = Widget(this);
  // Read while the widget still exists; CreateWnd puts both back. Selection and undo history are
  // not kept.
  text_ = widget.Text();
  modified_ = widget.Modified();
  // Cut before the widget is destroyed, so that its teardown cannot call Change.
  signals_.reset();
  TWinControl::DestroyWnd();
}

bool TCustomEdit::CanAutoSize(int& /*newWidth*/, int& newHeight) {
  const int pixelHeight = std::abs(Font()->Height());
  const int lineHeight = QFontMetrics(Font()->ToQFont()).height();
  // With a font height of -12 and a line height of 15, a bordered edit is max(20, 19) = 20 high
  // and a borderless one max(14, 19) = 19.
  newHeight = std::max(pixelHeight + (borderStyle_ == bsNone ? 2 : 8), lineHeight + 4);
  return true;
}

void TCustomEdit::WMGetDlgCode(TMessage& message) {
  // Keeps arrows and characters from a dialog's navigation; DLGC_HASSETSEL declares a control
  // whose text can be selected by message.
  message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL;
}

void TCustomEdit::CMEnter(TMessage& message) {
  // Entering by keyboard selects the whole text. With the left button down the user is clicking,
  // and the click sets the caret itself.
  if (autoSelect_ && !(ControlState() & csLButtonDown)) SelectAll();
  TWinControl::CMEnter(message);
}

void TCustomEdit::CMFontChanged(TMessage& message) {
  TWinControl::CMFontChanged(message);
  // The height is derived from the font in CanAutoSize, so it is worked out again once the
  // inherited handling is done.
  AdjustSize();
}

void TCustomEdit::ApplyFontToHandle() {
  TWinControl::ApplyFontToHandle();
  // The inherited call sets the colours of every palette group, the disabled one included, so the
  // disabled look must be put back afterwards; ApplyColorToHandle does the same.
  if (HandleAllocated()) UseDisabledEditColors(Handle(), Color());
}

void TCustomEdit::ApplyColorToHandle() {
  TWinControl::ApplyColorToHandle();
  if (HandleAllocated()) UseDisabledEditColors(Handle(), Color());
}

TEdit::TEdit(TComponent* owner) : TCustomEdit(owner) {}
