// TbrExprForm: the expression builder. It edits one expression (without its
// outer brackets) in ExprMemo and inserts operators, database fields,
// variables and function calls at the caret through the choosers
// (choosers.h). Shown modally; on OK the caller takes ExprMemo's text.
#pragma once

#include "platform/ui/core/form.h"

#include <QtCore/QString>
#include <vector>

class TButton;
class TMemo;

// The text itself when it holds only ".", digits, letters A-Z and "_"
// (without regard to case); otherwise the text in "[" and "]".
QString BracketIfNeeded(const QString& text);

class TbrExprForm : public TForm {
public:
  explicit TbrExprForm(TComponent* owner);

  TMemo* ExprMemo = nullptr;
  TButton* InsDBBtn = nullptr;
  TButton* InsVarBtn = nullptr;
  TButton* InsFuncBtn = nullptr;
  // "+", "-", "*", "/", "=", "<>", ">", "<", ">=", "<=", "And", "Or", "Not".
  const std::vector<TButton*>& OperatorButtons() const { return operators_; }

  // Replaces the memo's selection by the text (inserts at the caret).
  void InsertText(const QString& text);
  // The three insert buttons: a chooser, then its pick at the caret.
  void InsertField();
  void InsertVariable();
  void InsertFunction();

private:
  std::vector<TButton*> operators_;
};
