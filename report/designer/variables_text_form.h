// TbrVaredForm ("变量列表"): the whole variables list of a dictionary as
// plain lines: a category as its name, a variable with one leading blank (the
// stored marking inverted). OK rewrites the list in place: names already
// there keep their values, new ones have none, and the lines' order wins.
#pragma once

#include "platform/ui/core/form.h"
#include "report/stream/dictionary_section.h"

class TButton;
class TLabel;
class TMemo;

class TbrVaredForm : public TForm {
public:
  explicit TbrVaredForm(TComponent* owner);

  // Set by the caller before showing; rewritten on OK.
  TbrNamedValues* Variables = nullptr;
  TLabel* Label1;
  TMemo* M1;
  TButton* OkBtn;
  TButton* CancelBtn;

  void FormShow(TObject* sender);
  void ApplyLines();
};

// The list the lines give, values taken from the old list by name (without
// regard to case); a repeated name keeps its first place.
TbrNamedValues VariablesFromLines(const QStringList& lines, const TbrNamedValues& old);
