// The modeless find and replace windows. They report each button press
// through the dialog's events with the options of that press.
#include "platform/ui/services/find_dialogs.h"

#include "platform/rtl/class_registry.h"
#include "platform/ui/services/dialog_texts.h"
#include "platform/ui/services/embedded_dialog.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// Moves search text and options between a dialog object and its window. Execute builds the form on
// first use, and LoadEntries then copies the dialog's fields into the widgets on each call. A
// button press goes the other way: the form's Report reads the widgets, and the dialog's Report
// stores the values before calling the program's handler. Widgets are looked up by object name, so
// the names given in CreateBody must match the lookups. The find window lacks the replace widgets
// and the replace window lacks the direction group, so those lookups can give null.
constexpr TFindOptions kActions = TFindOptions(frFindNext | frReplace | frReplaceAll);

// Hidden or disabled as the options ask.
void ApplyVisibility(QWidget* widget, TFindOptions options, TFindOption hide, TFindOption disable) {
  // Neither call touches the checked state, so a hidden or disabled choice still reports the value
  // the program gave it.
  widget->setVisible(!options.testFlag(hide));
  widget->setEnabled(!options.testFlag(disable));
}

QPushButton* AddButton(QVBoxLayout* column, QWidget* parent, const char* name, QStringView text) {
  auto* button = MakeNamed<QPushButton>(name, text.toString(), parent);
  column->addWidget(button);
  return button;
}

}  // namespace

// --- TFindDialog ---

TFindDialog::TFindDialog(TComponent* owner) : TCommonDialog(owner) {}

// The form is a member, so it outlives this body, and its close handler captures this dialog.
TFindDialog::~TFindDialog() {
  if (form_) form_->OnClose = nullptr;  // closing with the dialog reports nothing
}

// Before the window has a body the text is only stored, and LoadEntries shows it later.
void TFindDialog::SetFindText(const QString& value) {
  findText_ = value;
  if (auto* edit = Named<QLineEdit>(form_ ? form_->Body() : nullptr, "findText")) edit->setText(value);
}

// Does nothing in a find window, which has no such edit.
void TFindDialog::ShowReplaceText() {
  if (auto* edit = Named<QLineEdit>(form_ ? form_->Body() : nullptr, "replaceText")) edit->setText(replaceText_);
}

// A live form answers for itself, since the user may have moved it; position_ holds only the value
// last set.
TPoint TFindDialog::Position() const {
  if (form_) return {form_->Left(), form_->Top()};
  return position_.value_or(TPoint());
}

// Without a form the value waits in position_ until Execute applies it. With one, poDesigned ends
// the centring so that Left and Top count.
void TFindDialog::SetPosition(const TPoint& value) {
  position_ = value;
  if (!form_) return;
  form_->SetPosition(poDesigned);
  form_->SetLeft(value.X);
  form_->SetTop(value.Y);
}

bool TFindDialog::Execute() {
  if (!form_) {
    form_ = std::make_unique<TFindDialogForm>(this);
    form_->SetCaption((IsReplaceDialog() ? DialogTexts::Replace : DialogTexts::Find).toString());
    // OnClose is looked up at the time of closing, so a handler assigned after the first Execute
    // is still called.
    form_->OnClose = [this](TObject*, TCloseAction&) {
      if (OnClose) OnClose(this);
    };
    if (position_) SetPosition(*position_);
  }
  // Runs on a window already showing too: entries typed since the last button press are replaced
  // by the dialog's stored ones, and options set meanwhile take effect.
  form_->LoadEntries();
  form_->Show();
  form_->BringToFront();
  return true;
}

void TFindDialog::CloseDialog() {
  // The check keeps a call on a hidden window from closing it a second time.
  if (form_ && form_->Visible()) form_->Close();
}

// The fields are set before the event because handlers read them from the dialog. Replace and
// Replace All both end in DoReplace; the handler tells them apart by the flag in Options.
void TFindDialog::Report(TFindOption action, const QString& findText, const QString& replaceText,
                         TFindOptions chosen) {
  findText_ = findText;
  replaceText_ = replaceText;
  options_ = chosen;
  if (action == frFindNext) {
    if (OnFind) OnFind(this);
  } else {
    DoReplace();
  }
}

// --- TReplaceDialog ---

TReplaceDialog::TReplaceDialog(TComponent* owner) : TFindDialog(owner) {}

void TReplaceDialog::SetReplaceText(const QString& value) {
  replaceText_ = value;
  ShowReplaceText();
}

void TReplaceDialog::DoReplace() {
  if (OnReplace) OnReplace(this);
}

// --- TFindDialogForm ---

TFindDialogForm::TFindDialogForm(TFindDialog* dialog) : dialog_(dialog) {}

// Creates the widgets without their values, which LoadEntries fills in. The kind of dialog is read
// here once and fixes which widgets exist.
QDialog* TFindDialogForm::CreateBody(QWidget* parent) {
  auto* body = new TEmbeddedDialog<QDialog>(this, parent);
  const bool replace = dialog_->IsReplaceDialog();
  auto* grid = new QGridLayout(body);

  auto* findEdit = MakeNamed<QLineEdit>("findText", body);
  auto* findLabel = new QLabel(DialogTexts::FindWhat.toString(), body);
  findLabel->setBuddy(findEdit);
  grid->addWidget(findLabel, 0, 0);
  grid->addWidget(findEdit, 0, 1);
  int row = 1;
  if (replace) {
    auto* replaceEdit = MakeNamed<QLineEdit>("replaceText", body);
    auto* replaceLabel = new QLabel(DialogTexts::ReplaceWith.toString(), body);
    replaceLabel->setBuddy(replaceEdit);
    grid->addWidget(replaceLabel, row, 0);
    grid->addWidget(replaceEdit, row, 1);
    ++row;
  }

  auto* choices = new QHBoxLayout;
  auto* checks = new QVBoxLayout;
  checks->addWidget(MakeNamed<QCheckBox>("wholeWord", DialogTexts::MatchWholeWord.toString(), body));
  checks->addWidget(MakeNamed<QCheckBox>("matchCase", DialogTexts::MatchCase.toString(), body));
  choices->addLayout(checks);
  if (!replace) {
    auto* direction = MakeNamed<QGroupBox>("direction", DialogTexts::Direction.toString(), body);
    auto* directions = new QHBoxLayout(direction);
    // Both radio buttons have the group box as parent, which makes them exclude each other.
    directions->addWidget(MakeNamed<QRadioButton>("up", DialogTexts::Up.toString(), direction));
    directions->addWidget(MakeNamed<QRadioButton>("down", DialogTexts::Down.toString(), direction));
    choices->addWidget(direction);
  }
  grid->addLayout(choices, row, 0, 1, 2);

  auto* buttons = new QVBoxLayout;
  QPushButton* findNext = AddButton(buttons, body, "findNext", DialogTexts::FindNext);
  findNext->setDefault(true);
  std::vector<QPushButton*> actions{findNext};
  // With body as the context object, the connection ends when the body is destroyed.
  QObject::connect(findNext, &QPushButton::clicked, body, [this] { Report(frFindNext); });
  if (replace) {
    QPushButton* one = AddButton(buttons, body, "replace", DialogTexts::ReplaceOne);
    QPushButton* all = AddButton(buttons, body, "replaceAll", DialogTexts::ReplaceAll);
    QObject::connect(one, &QPushButton::clicked, body, [this] { Report(frReplace); });
    QObject::connect(all, &QPushButton::clicked, body, [this] { Report(frReplaceAll); });
    actions.push_back(one);
    actions.push_back(all);
  }
  QPushButton* cancel = AddButton(buttons, body, "cancel", DialogTexts::Cancel);
  QObject::connect(cancel, &QPushButton::clicked, body, &QDialog::reject);
  buttons->addStretch();
  // The button column spans all rows used: row is 1 in the find window, giving 2 rows, and 2 in
  // the replace window, giving 3.
  grid->addLayout(buttons, 0, 2, row + 1, 1);

  // Nothing to look for, nothing to press.
  const auto enableActions = [actions](const QString& text) {
    // The list is captured by value because this runs long after CreateBody has returned.
    for (QPushButton* button : actions) button->setEnabled(!text.isEmpty());
  };
  QObject::connect(findEdit, &QLineEdit::textChanged, body, enableActions);
  // No textChanged has come yet, so the starting state is set by hand: the edit is empty and the
  // buttons start disabled until text arrives.
  enableActions(findEdit->text());
  return body;
}

void TFindDialogForm::LoadEntries() {
  QDialog* body = Body();
  if (!body) {
    HandleNeeded();  // builds the body, which then loads below
    body = Body();
  }
  const TFindOptions options = dialog_->Options();
  // A changed text emits textChanged, which also enables or disables the action buttons.
  Named<QLineEdit>(body, "findText")->setText(dialog_->FindText());
  if (auto* edit = Named<QLineEdit>(body, "replaceText")) edit->setText(dialog_->replaceText_);
  auto* wholeWord = Named<QCheckBox>(body, "wholeWord");
  wholeWord->setChecked(options.testFlag(frWholeWord));
  ApplyVisibility(wholeWord, options, frHideWholeWord, frDisableWholeWord);
  auto* matchCase = Named<QCheckBox>(body, "matchCase");
  matchCase->setChecked(options.testFlag(frMatchCase));
  ApplyVisibility(matchCase, options, frHideMatchCase, frDisableMatchCase);
  if (auto* direction = Named<QGroupBox>(body, "direction")) {
    (options.testFlag(frDown) ? Named<QRadioButton>(body, "down") : Named<QRadioButton>(body, "up"))
        ->setChecked(true);
    ApplyVisibility(direction, options, frHideUpDown, frDisableUpDown);
  }
}

void TFindDialogForm::Report(TFindOption action) {
  QDialog* body = Body();
  // Starts from the dialog's options so the hide and disable flags survive, and drops the action
  // left by the previous press. For example, frDown with frReplace (513) becomes 1; with match
  // case ticked and Replace All pressed it ends as 1 + 32 + 1024 = 1057.
  TFindOptions chosen = dialog_->Options() & ~(kActions | frMatchCase | frWholeWord);
  chosen.setFlag(frMatchCase, Named<QCheckBox>(body, "matchCase")->isChecked());
  chosen.setFlag(frWholeWord, Named<QCheckBox>(body, "wholeWord")->isChecked());
  // The replace window has no direction choice, so frDown stays as the program set it.
  if (auto* down = Named<QRadioButton>(body, "down")) chosen.setFlag(frDown, down->isChecked());
  chosen |= action;
  const auto* replaceEdit = Named<QLineEdit>(body, "replaceText");
  // A find window hands the stored replace text back unchanged.
  dialog_->Report(action, Named<QLineEdit>(body, "findText")->text(),
                  replaceEdit ? replaceEdit->text() : dialog_->replaceText_, chosen);
}

// --- Published properties ---

namespace {

// The initialiser runs the registration during static initialisation. The names stand in the order
// of the enum's bits, frMatchCase sixth for 1 << 5, so a new option needs the same place in both.
const bool find_dialogs_registered = [] {
  const TTypeInfo* optionType = RegisterEnumType(
      QStringLiteral("TFindOption"),
      {QStringLiteral("frDown"), QStringLiteral("frFindNext"), QStringLiteral("frHideMatchCase"),
       QStringLiteral("frHideWholeWord"), QStringLiteral("frHideUpDown"), QStringLiteral("frMatchCase"),
       QStringLiteral("frDisableMatchCase"), QStringLiteral("frDisableUpDown"),
       QStringLiteral("frDisableWholeWord"), QStringLiteral("frReplace"), QStringLiteral("frReplaceAll"),
       QStringLiteral("frWholeWord"), QStringLiteral("frShowHelp")});
  const TTypeInfo* optionsType = RegisterSetType(QStringLiteral("TFindOptions"), optionType);
  // The frDown default given here equals the initial value of options_; change the two together.
  RegisterClassInfo<TFindDialog, TCommonDialog>(QStringLiteral("TFindDialog"))
      .Property(QStringLiteral("FindText"), &TFindDialog::FindText, &TFindDialog::SetFindText)
      .Property(QStringLiteral("Options"), optionsType, &TFindDialog::Options, &TFindDialog::SetOptions,
                TFindOptions(frDown));
  RegisterClassInfo<TReplaceDialog, TFindDialog>(QStringLiteral("TReplaceDialog"))
      .Property(QStringLiteral("ReplaceText"), &TReplaceDialog::ReplaceText, &TReplaceDialog::SetReplaceText);
  return true;
}();

}  // namespace
