// TbrBarCodeForm ("Barcode editor"): the barcode object's editor. The code is
// a literal or an expression; a literal is test-encoded before the dialog
// closes with OK, and a refusal says why the data cannot be encoded.
#pragma once

#include "platform/ui/core/form.h"

class TbrBarCodeView;
class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TbrComboEdit;
class TbrSpeedButton;
class TGroupBox;
class TImage;
class TLabel;
class TRadioButton;

class TbrBarCodeForm : public TForm {
public:
  explicit TbrBarCodeForm(TComponent* owner);

  // Opens the editor on the object; true, and the object changed, on OK.
  static bool Edit(TbrBarCodeView& view);

  TLabel* Label1;
  TbrComboEdit* M1;  // the code: literal data or an expression
  TbrSpeedButton* ExprBtn;  // M1's button: inserts an expression from the designer
  TLabel* Label2;
  TComboBox* cbType;
  TGroupBox* GroupBox1;
  TCheckBox* ckCheckSum;
  TCheckBox* ckViewText;
  TLabel* Label3;
  TEdit* eZoom;
  TbrSpeedButton* brSpeedButton1;  // eZoom + 1
  TbrSpeedButton* brSpeedButton2;  // eZoom - 1, never below 1
  TGroupBox* GroupBox2;
  TRadioButton* RB1;
  TRadioButton* RB2;
  TRadioButton* RB3;
  TRadioButton* RB4;
  TButton* bOk;
  TButton* bCancel;
  TImage* Image1;

  void LoadFrom(const TbrBarCodeView& view);
  void StoreTo(TbrBarCodeView& view) const;

  void FormCreate(TObject* sender);
  void FormActivate(TObject* sender);
  void ExprBtnClick(TObject* sender);
  void bOkClick(TObject* sender);
  void brSpeedButton1Click(TObject* sender);
  void brSpeedButton2Click(TObject* sender);

  // Why the entry cannot be encoded; empty when it can (or is an expression).
  QString TestEncoding() const;
};
