// The designer's option dialogs: the page (TbrPgoptForm, "页面设置"), the
// report (TbrDocOptForm, "报表设置") and the designer itself
// (TbrDesOptionsForm, "选项"). The designer presets their controls and reads
// them back after OK; the designer options dialog keeps the text editor's
// fonts in the settings store itself.
#pragma once

#include "platform/ui/core/form.h"

#include <array>

class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TGroupBox;
class TLabel;
class TListBox;
class TPageControl;
class TPaintBox;
class TPanel;
class TRadioButton;
class TSpeedButton;
class TTabSheet;

class TbrPgoptForm : public TForm {
public:
  explicit TbrPgoptForm(TComponent* owner);

  TPageControl* PageControl1;
  TRadioButton* RB1;  // portrait
  TRadioButton* RB2;  // landscape
  TPaintBox* imgPortrait;
  TPaintBox* imgLandScape;
  TComboBox* ComB1;  // papers of the printer
  TLabel* Label1;
  TEdit* E1;  // custom width, mm
  TLabel* Label2;
  TEdit* E2;  // custom height, mm
  TCheckBox* CB2;  // unlimited height
  TListBox* BinList;
  std::array<TLabel*, 4> MarginLabels{};
  TEdit* E3;  // margins, mm: left, top, right, bottom
  TEdit* E4;
  TEdit* E5;
  TEdit* E6;
  TCheckBox* CB5;  // stretch to the printable area
  TCheckBox* CB1;  // print to the previous page
  TLabel* Label7;
  TEdit* Edit1;  // columns
  TSpeedButton* ColumnUpBtn;
  TSpeedButton* ColumnDownBtn;
  TLabel* Label8;
  TEdit* E7;  // column gap, mm
  TButton* OkBtn;
  TButton* CancelBtn;

  void FormShow(TObject* sender);
  // The papers and bins of the report's printer; the caller selects among them.
  void FillPrinterLists();
  void RBClick();
  // Width and height are editable only for the user-defined paper (code 256).
  void ComB1Click();
  // Adds delta to the column count, not below 0; a count that is no number raises.
  void StepColumns(int delta);
};

class TbrDocOptForm : public TForm {
public:
  explicit TbrDocOptForm(TComponent* owner);

  TGroupBox* GroupBox1;
  TListBox* LB1;   // printers
  TCheckBox* CB1;  // select the printer when the report is loaded
  TGroupBox* GroupBox2;
  TCheckBox* CB2;  // two-pass report
  TButton* OkBtn;
  TButton* CancelBtn;

  void FormShow(TObject* sender);
};

class TbrDesOptionsForm : public TForm {
public:
  explicit TbrDesOptionsForm(TComponent* owner);

  TPageControl* PageControl1;
  // The designer tab.
  TCheckBox* CB1;  // grid shown
  TCheckBox* CB2;  // align to grid
  TRadioButton* RB1;  // grid 4, 8, 18 pixels
  TRadioButton* RB2;
  TRadioButton* RB3;
  TCheckBox* CB6;  // contents while moving
  TLabel* Label1;
  TRadioButton* RB6;  // pixels, millimetres, inches
  TRadioButton* RB7;
  TRadioButton* RB8;
  TCheckBox* CB3;  // coloured buttons
  TCheckBox* CB4;  // edit after insert
  TCheckBox* CB5;  // band titles
  TCheckBox* CB7;  // localized property names
  TRadioButton* RB9;  // page centre, left, right
  TRadioButton* RB10;
  TRadioButton* RB11;
  // The editor tab.
  TRadioButton* ERB1;  // the object's font
  TRadioButton* ERB2;  // fixed settings
  TLabel* TextNameLabel;
  TComboBox* TextFontNameCB;
  TLabel* TextSizeLabel;
  TComboBox* TextFontSizeCB;
  TPanel* SampleTextPanel;
  TComboBox* ScriptFontNameCB;
  TComboBox* ScriptFontSizeCB;
  TPanel* SampleScriptPanel;
  TButton* OkBtn;
  TButton* CancelBtn;

  void ERBClick();
  void UpdateSamples();
  // With mrOk: the editor fonts go to the settings store; a file that
  // cannot take them is named (StoreSettings) and the dialog closes.
  void FormHide();
  // False once FormHide could not store the fonts: the designer's own
  // options go to the same file and are not tried, so it is named once.
  bool EditorFontsStored() const { return editorFontsStored_; }

private:
  bool editorFontsStored_ = true;
};
