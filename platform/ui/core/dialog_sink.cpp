// The dialog sink: the program's Qt dialogs, the installed replacement, and
// the recording sink of tests.
#include "platform/ui/core/dialog_sink.h"

#include "platform/rtl/exceptions.h"
#include "platform/ui/core/control_private.h"
#include "platform/ui/core/form.h"

#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSizePolicy>
#include <QtWidgets/QSpacerItem>
#include <utility>

namespace {

TDialogSink* installed = nullptr;

struct ButtonText {
  TMsgDlgBtn button;
  const char16_t* text;
};

// Display order and the Chinese texts users know.
constexpr ButtonText kButtons[] = {
    {mbYes, u"是(&Y)"},      {mbYesToAll, u"全是(&L)"}, {mbNo, u"否(&N)"},
    {mbNoToAll, u"全否(&O)"}, {mbOK, u"确定"},          {mbAbort, u"中止(&A)"},
    {mbRetry, u"重试(&R)"},   {mbIgnore, u"忽略(&I)"},   {mbAll, u"全部(&A)"},
    {mbCancel, u"取消"},      {mbHelp, u"帮助(&H)"},
};

QMessageBox::Icon IconOf(TMsgDlgType type) {
  switch (type) {
    case mtWarning: return QMessageBox::Warning;
    case mtError: return QMessageBox::Critical;
    case mtInformation: return QMessageBox::Information;
    case mtConfirmation: return QMessageBox::Question;
    default: return QMessageBox::NoIcon;
  }
}

// Room a title bar takes beside its caption: the window icon, the minimise,
// maximise and close buttons and their margins.
constexpr int kTitleBarExtras = 140;

// Widens the box so that a window manager shows its caption whole; a box
// sized to a short text would cut the program's title.
void FitCaption(QMessageBox& box) {
  QFont titleFont = box.font();
  titleFont.setBold(true);  // the usual look of a title bar
  const int needed = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + kTitleBarExtras;
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (!grid) return;
  // A message box resizes itself to its contents: a spacer row is the one
  // width it keeps.
  grid->addItem(new QSpacerItem(needed, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                grid->columnCount());
}

class TQtDialogSink : public TDialogSink {
public:
  TModalResult MessageBox(const TMessageBoxCall& call) override {
    QMessageBox box(IconOf(call.Type), call.Caption, call.Text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    std::vector<std::pair<QAbstractButton*, TModalResult>> answers;
    const TMsgDlgButtons buttons = call.Buttons ? call.Buttons : TMsgDlgButtons(mbOK);
    for (const ButtonText& b : kButtons) {
      if (!(buttons & b.button)) continue;
      QPushButton* button = box.addButton(QString::fromUtf16(b.text), QMessageBox::ActionRole);
      const TModalResult answer = ModalResultOfButton(b.button);
      answers.emplace_back(button, answer);
      if (answer == call.DefaultAnswer) box.setDefaultButton(button);
      if (answer == call.CancelAnswer) box.setEscapeButton(button);
    }
    FitCaption(box);
    box.exec();
    for (const auto& [button, answer] : answers)
      if (button == box.clickedButton()) return answer;
    return call.CancelAnswer != mrNone ? call.CancelAnswer : call.DefaultAnswer;
  }

  bool InputQuery(const QString& caption, const QString& prompt, QString& value) override {
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(value);
    dialog.setOkButtonText(QStringLiteral("确定"));
    dialog.setCancelButtonText(QStringLiteral("取消"));
    if (dialog.exec() != QDialog::Accepted) return false;
    value = dialog.textValue();
    return true;
  }
};

}  // namespace

TDialogSink::~TDialogSink() = default;

void TDialogSink::WaitModal(TCustomForm* form) { TControlAccess::RunModalLoop(form); }

TDialogSink& DialogSink() {
  static TQtDialogSink qtSink;
  return installed ? *installed : qtSink;
}

TDialogSinkScope::TDialogSinkScope(TDialogSink* sink) : previous_(installed) { installed = sink; }

TDialogSinkScope::~TDialogSinkScope() { installed = previous_; }

// --- TTestDialogSink ---

TTestDialogSink::TTestDialogSink() : scope_(this) {}

TTestDialogSink::~TTestDialogSink() = default;

TModalResult TTestDialogSink::MessageBox(const TMessageBoxCall& call) {
  Calls.push_back(call);
  if (OnMessageBox) return OnMessageBox(call);
  if (Answers.empty()) return call.DefaultAnswer;
  const TModalResult answer = Answers.front();
  Answers.pop_front();
  return answer;
}

bool TTestDialogSink::InputQuery(const QString&, const QString&, QString& value) {
  if (Inputs.empty()) return false;
  const std::optional<QString> input = Inputs.front();
  Inputs.pop_front();
  if (!input) return false;
  value = *input;
  return true;
}

void TTestDialogSink::WaitModal(TCustomForm* form) {
  ++ModalCount;
  if (!OnModal) {
    TDialogSink::WaitModal(form);
    return;
  }
  // A form whose close is refused over and over would never return.
  constexpr int kMaxRounds = 100;
  if (ModalCount > kMaxRounds)
    throw EInvalidOperation(QStringLiteral("Modal form '%1' never closed").arg(form->Name()));
  OnModal(form);
  if (form->ModalResult() == mrNone) form->SetModalResult(mrCancel);
}

QString TTestDialogSink::LastText() const { return Calls.empty() ? QString() : Calls.back().Text; }
