// The data-source dialogs of data bands. TbrBandEditorForm ("Band 数据源")
// chooses what a master, detail or subdetail data band iterates over: a band
// data source (shown by its alias), a virtual data set of a record count, or
// none ("[无]"). TbrVBandEditorForm does the same per band of the page for a
// cross data band, whose text lists "band=value;" for each of them.
#pragma once

#include "report/designer/designer_contract.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <vector>

class TButton;
class TComboBox;
class TEdit;
class TGroupBox;
class TLabel;
class TListBox;
class TStrings;
class TbrBandView;
class TbrReport;

class TbrBandEditorForm : public TbrObjEditorForm {
public:
  explicit TbrBandEditorForm(TComponent* owner);

  // The report whose dictionary names the data sources; the current report when null.
  TbrReport* Report = nullptr;
  TListBox* LB1;
  TLabel* Label1;
  TEdit* E1;  // the record count
  TButton* OkBtn;
  TButton* CancelBtn;

  TModalResult ShowEditor(TbrView* object) override;
  void LB1Click();
};

class TbrVBandEditorForm : public TbrObjEditorForm {
public:
  explicit TbrVBandEditorForm(TComponent* owner);

  TbrReport* Report = nullptr;
  TGroupBox* BandsGroup;
  TListBox* LB1;  // "name: type" of each band
  TGroupBox* SourceGroup;
  TComboBox* CB1;
  TLabel* Label1;
  TEdit* E1;
  TButton* OkBtn;
  TButton* CancelBtn;

  // mrCancel at once when the page has no band that takes a data source.
  TModalResult ShowEditor(TbrView* object) override;
  // The value the band's text gives one band of the page.
  static QString BandValue(const QString& text, const QString& bandName);
  void LB1Click();
  void StoreCurrentValue();

private:
  void CB1Change();

  std::vector<TbrBandView*> bands_;
  QStringList values_;
  int current_ = -1;
};
