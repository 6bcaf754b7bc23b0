// The report templates (".brt") of the designer: the gallery that starts a
// new report from a template of the template folder (TbrTemplForm, "新建报表")
// and the dialog that asks for the description and picture of a report saved
// as a template (TbrTemplNewForm, "新建报表模板").
#pragma once

#include "platform/ui/core/form.h"

#include <QtCore/QString>

class TButton;
class TGroupBox;
class TImage;
class TLabel;
class TListBox;
class TMemo;
class TbrReportTemplate;

class TbrTemplForm : public TForm {
public:
  explicit TbrTemplForm(TComponent* owner);

  // Set by the designer: the template folder (empty: the program's folder),
  // and the report whose template reader shows the descriptions.
  QString TemplateDir;
  TbrReportTemplate* Report = nullptr;
  // After OK: the full path of the chosen template.
  QString TemplateFileName;

  TListBox* LB1;
  TGroupBox* GroupBox1;
  TMemo* Memo1;
  TImage* Image1;
  TButton* OkBtn;
  TButton* CancelBtn;

  // The folder in use, ending with a separator.
  QString Folder() const { return folder_; }
  void FormShow(TObject* sender);
  void LB1Click();

private:
  QString folder_;
};

class TbrTemplNewForm : public TForm {
public:
  explicit TbrTemplNewForm(TComponent* owner);

  TLabel* Label1;
  TMemo* Memo1;  // the description
  TGroupBox* GroupBox1;
  TImage* Image1;
  TButton* FileBtn;
  TButton* OkBtn;
  TButton* CancelBtn;

  void FormShow(TObject* sender);
  // The bitmap becomes the template's picture; a file that cannot be shown
  // is refused with a message that says why.
  void LoadPicture(const QString& fileName);
  // The report as a template with the description and picture chosen here,
  // written whole or not at all; false, the failure shown, when the file
  // cannot be written (SaveDesignerFile).
  bool SaveTemplate(TbrReportTemplate& report, const QString& fileName) const;
};
