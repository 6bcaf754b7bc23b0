/*
 * Builds one expression in a memo from typed text, operator buttons and three choosers. The
 * buttons and choosers insert through InsertText, which replaces the memo's selection, so the
 * pieces land where the user left the caret. A chosen field or variable passes through
 * BracketIfNeeded first; a function with arguments gets a second dialog that completes the call.
 */
#include "report/designer/expression_builder.h"

#include "platform/ui/controls/button.h"
#include "platform/ui/controls/group_box.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/controls/memo.h"
#include "platform/ui/core/keys.h"
#include "report/designer/choosers.h"
#include "report/engine/control_helpers.h"
#include "report/engine/strings.h"

#include <QtCore/QStringList>

namespace {

constexpr const char* kOperatorCaptions[] = {"+", "-", "*", "/", "=", "<>", ">", "<", ">=", "<=", "And", "Or", "Not"};

}  // namespace

QString BracketIfNeeded(const QString& text) {
  // Only the test uses the upper-case copy; the result keeps its case. Total_1 comes back as it
  // is, Unit Price as [Unit Price], and an empty text stays empty.
  for (const QChar c : text.toUpper())
    if (!(c == u'.' || c == u'_' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z')))
      return u'[' + text + u']';
  return text;
}

TbrExprForm::TbrExprForm(TComponent* owner) : TForm(owner) {
  SetCaption(LoadLocalizedString(53700));
  SetBorderStyle(bsDialog);
  SetClientWidth(420);
  SetClientHeight(290);
  auto* exprBox = PlaceCaptioned<TGroupBox>(this, this, "ExprBox", 53701, 8, 4, 404, 130);
  ExprMemo = PlaceControl<TMemo>(this, exprBox, "ExprMemo", 8, 18, 388, 104);
  ExprMemo->OnKeyDown = [this](TObject*, Word& key, TShiftState) {
    if (key == VK_ESCAPE) SetModalResult(mrCancel);
  };
  for (int i = 0; i < static_cast<int>(std::size(kOperatorCaptions)); ++i) {
    // Seven buttons to a row: the ninth, i = 8, goes to column 1 of row 1, at x = 66 and y = 168.
    auto* button = PlaceControl<TButton>(this, this, "", 8 + (i % 7) * 58, 140 + (i / 7) * 28, 54, 24);
    const QString caption = QString::fromLatin1(kOperatorCaptions[i]);
    button->SetCaption(caption);
    // The caption is captured by value, as the local is gone when the click comes; the space parts
    // the operator from what follows.
    button->OnClick = [this, caption](TObject*) { InsertText(caption + u' '); };
    operators_.push_back(button);
  }
  auto* insertBox = PlaceCaptioned<TGroupBox>(this, this, "InsertBox", 53702, 8, 198, 404, 52);
  const auto insertButton = [this, insertBox](const char* name, int x, int caption, void (TbrExprForm::*command)()) {
    auto* button = PlaceCaptioned<TButton>(this, insertBox, name, caption, x, 18, 120, 25);
    button->OnClick = [this, command](TObject*) { (this->*command)(); };
    return button;
  };
  InsDBBtn = insertButton("InsDBBtn", 8, 53703, &TbrExprForm::InsertField);
  InsVarBtn = insertButton("InsVarBtn", 140, 53704, &TbrExprForm::InsertVariable);
  InsFuncBtn = insertButton("InsFuncBtn", 272, 53705, &TbrExprForm::InsertFunction);
  AddDialogButtons(this);
}

void TbrExprForm::InsertText(const QString& text) { ExprMemo->SetSelText(text); }

void TbrExprForm::InsertField() {
  TbrFieldsForm chooser(this);
  if (chooser.ShowModal() == mrOk && !chooser.ChosenField.isEmpty()) InsertText(BracketIfNeeded(chooser.ChosenField));
}

void TbrExprForm::InsertVariable() {
  TbrVarForm chooser(this);
  if (chooser.ShowModal() == mrOk && !chooser.ChosenVariable.isEmpty())
    InsertText(BracketIfNeeded(chooser.ChosenVariable));
}

void TbrExprForm::InsertFunction() {
  TbrFuncForm chooser(this);
  if (chooser.ShowModal() != mrOk || chooser.FunctionName().isEmpty()) return;
  const QString name = chooser.FunctionName();
  const QString syntax = chooser.FuncLabel->Caption();
  // A syntax line without "(" means a call without arguments, so the name alone is inserted.
  if (!syntax.contains(u'(')) {
    InsertText(BracketIfNeeded(name));
    return;
  }
  TbrFuncArgForm arguments(this);
  arguments.FuncLabel->SetCaption(syntax);
  arguments.DescrLabel->SetCaption(chooser.DescrLabel->Caption());
  // CallText carries the function's name in and the finished call out.
  arguments.CallText = name;
  if (arguments.ShowModal() == mrOk) InsertText(arguments.CallText);
}
