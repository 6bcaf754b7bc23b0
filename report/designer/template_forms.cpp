/*
 * Two dialogs for report templates: one picks a template file and previews its description and
 * picture, the other collects a description and picture for a new one. The picker lists a folder
 * when shown, loads the preview on a click and sets TemplateFileName when it closes with mrOk. The
 * second starts empty at each showing, and its SaveTemplate hands the contents to the report.
 */
#include "report/designer/template_forms.h"

#include "platform/rtl/string_list.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/group_box.h"
#include "platform/ui/controls/image.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/controls/list_box.h"
#include "platform/ui/controls/memo.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/picture.h"
#include "platform/ui/services/file_dialogs.h"
#include "report/designer/designer_form.h"
#include "report/designer/dialog_layout.h"
#include "report/designer/picture_editor.h"
#include "report/engine/control_helpers.h"
#include "report/engine/report_template.h"
#include "report/engine/strings.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace {

// Used to list the files and to rebuild their names from the list entries, so the two always
// agree.
const QString kTemplateExtension = QStringLiteral(".brt");
constexpr int kBitmapFiles = 55217;


}  // namespace

TbrTemplForm::TbrTemplForm(TComponent* owner) : TForm(owner) {
  StartDialogWindow(this, "brTemplForm", 53318, 440, 260);
  LB1 = PlaceControl<TListBox>(this, this, "LB1", 8, 8, 200, 212);
  LB1->SetSorted(true);
  GroupBox1 = PlaceCaptioned<TGroupBox>(this, this, "GroupBox1", 53319, 216, 4, 216, 216);
  Memo1 = PlaceControl<TMemo>(this, GroupBox1, "Memo1", 8, 18, 200, 80);
  Memo1->SetReadOnly(true);
  Image1 = PlaceControl<TImage>(this, GroupBox1, "Image1", 8, 106, 200, 102);
  Image1->SetCenter(true);
  Image1->SetProportional(true);
  AddOkCancelButtons(this, OkBtn, CancelBtn, 276, 228);
  LB1->OnClick = [this](TObject*) { LB1Click(); };
  // Goes through OkBtn, so a template whose preview failed cannot be picked by double click
  // either.
  LB1->OnDblClick = [this](TObject*) {
    if (OkBtn->Enabled()) OkBtn->Click();
  };
  OnShow = [this](TObject* sender) { FormShow(sender); };
  OnClose = [this](TObject*, TCloseAction&) {
    if (ModalResult() == mrOk && LB1->ItemIndex() >= 0)
      TemplateFileName = folder_ + LB1->Items()->Get(LB1->ItemIndex()) + kTemplateExtension;
  };
  DoCreate();
}

void TbrTemplForm::FormShow(TObject*) {
  folder_ = TemplateDir.isEmpty() ? QCoreApplication::applicationDirPath() : TemplateDir;
  // File names are appended to folder_ directly, so it must end in a separator: "D:/forms" becomes
  // "D:/forms/".
  if (!folder_.endsWith(u'/') && !folder_.endsWith(u'\\')) folder_ += u'/';
  LB1->Items()->Clear();
  const QFileInfoList files =
      QDir(folder_).entryInfoList({u'*' + kTemplateExtension}, QDir::Files, QDir::Name | QDir::IgnoreCase);
  // Cuts off the last extension alone: "a.b.brt" is listed as "a.b", and adding the extension
  // again gives the file's name back.
  for (const QFileInfo& file : files) LB1->Items()->Add(file.completeBaseName());
  Memo1->Lines()->Clear();
  Image1->Picture()->SetGraphic(nullptr);
  // Nothing is selected yet; LB1Click enables the button.
  OkBtn->SetEnabled(false);
}

void TbrTemplForm::LB1Click() {
  const int index = LB1->ItemIndex();
  OkBtn->SetEnabled(index >= 0);
  // Without a Report there is no preview, but the entry can still be chosen.
  if (index < 0 || !Report) return;
  TBitmap picture;
  const QString fileName = folder_ + LB1->Items()->Get(index) + kTemplateExtension;
  if (!Report->LoadShowingFailure([&] { Report->LoadTemplate(fileName, Memo1->Lines(), &picture, false); })) {
    // A template that cannot be read is said once: it cannot be chosen either.
    Memo1->Lines()->Clear();
    picture.Assign(nullptr);
    // Takes back the enabling above.
    OkBtn->SetEnabled(false);
  }
  // A null graphic removes the preview of the template selected before.
  Image1->Picture()->SetGraphic(picture.Empty() ? nullptr : &picture);
}

TbrTemplNewForm::TbrTemplNewForm(TComponent* owner) : TForm(owner) {
  StartDialogWindow(this, "brTemplNewForm", 53320, 380, 212);
  Label1 = PlaceCaptioned<TLabel>(this, this, "Label1", 53321, 8, 8, 160, 14);
  Memo1 = PlaceControl<TMemo>(this, this, "Memo1", 8, 24, 200, 148);
  Label1->SetFocusControl(Memo1);
  GroupBox1 = PlaceCaptioned<TGroupBox>(this, this, "GroupBox1", 53322, 216, 4, 156, 168);
  Image1 = PlaceControl<TImage>(this, GroupBox1, "Image1", 8, 18, 140, 110);
  Image1->SetCenter(true);
  Image1->SetProportional(true);
  FileBtn = PlaceCaptioned<TButton>(this, GroupBox1, "FileBtn", 53323, 40, 134, 75, 25);
  AddOkCancelButtons(this, OkBtn, CancelBtn, 216, 180);
  FileBtn->OnClick = [this](TObject*) {
    TOpenDialog dialog(nullptr);
    dialog.SetFilter(LoadLocalizedString(kBitmapFiles) + QStringLiteral(" (*.bmp)|*.bmp"));
    if (dialog.Execute()) LoadPicture(dialog.FileName());
  };
  OnShow = [this](TObject* sender) { FormShow(sender); };
  DoCreate();
}

void TbrTemplNewForm::FormShow(TObject*) {
  Memo1->Lines()->Clear();
  Image1->Picture()->SetGraphic(nullptr);
  // SetFocus is meant for a control that can take the focus, hence the question first.
  if (Memo1->CanFocus()) Memo1->SetFocus();
}

// The answer is dropped: after a failure the message has been shown and the image is unchanged.
void TbrTemplNewForm::LoadPicture(const QString& fileName) { LoadPictureOrSayWhy(*Image1->Picture(), fileName); }

bool TbrTemplNewForm::SaveTemplate(TbrReportTemplate& report, const QString& fileName) const {
  TBitmap picture;
  if (Image1->Picture()->Graphic()) picture.Assign(Image1->Picture()->Graphic());
  // Null stands for no picture chosen. Otherwise it points to the local bitmap, which lives until
  // SaveDesignerFile returns.
  TBitmap* chosen = picture.Empty() ? nullptr : &picture;
  return SaveDesignerFile([&] { report.SaveTemplate(fileName, *Memo1->Lines(), chosen); });
}
