/*
 * Edits a picture object on a copy. ShowEditor copies the object's picture into picture_, the
 * buttons and the paste keys change that copy and repaint the box, and only mrOk writes it back to
 * the object. Files pass through LoadPictureOrSayWhy, which other forms can use as well.
 */
#include "report/designer/picture_editor.h"

#include "platform/ui/controls/button.h"
#include "platform/ui/controls/panel.h"
#include "platform/ui/core/message_dialogs.h"
#include "platform/ui/core/paint_box.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/graphic.h"
#include "platform/ui/graphics/picture.h"
#include "platform/ui/services/clipboard.h"
#include "platform/ui/services/file_dialogs.h"
#include "report/designer/dialog_layout.h"
#include "report/engine/control_helpers.h"
#include "report/engine/strings.h"
#include "report/objects/picture_view.h"

#include <QtCore/QStringList>

namespace {
constexpr int kPictureFiles = 55216;
constexpr int kAllFiles = 55221;
constexpr int kEmptyPictureText = 55076;
constexpr int kEmptyTextTop = 100;
}  // namespace

TbrGEditorForm::TbrGEditorForm(TComponent* owner) : TbrObjEditorForm(owner), picture_(std::make_unique<TPicture>()) {
  StartDialogWindow(this, "brGEditorForm", 53460, 372, 268);
  // Lets the form see keys before the focused button does; without it FormKeyDown would miss the
  // paste keys.
  SetKeyPreview(true);
  ImagePanel = PlaceControl<TPanel>(this, this, "ImagePanel", 8, 8, 272, 252);
  ImagePanel->SetBevelOuter(bvLowered);
  PBox = PlaceControl<TPaintBox>(this, ImagePanel, "PBox", 2, 2, 268, 248);
  LoadBtn = PlaceCaptioned<TButton>(this, this, "LoadBtn", 53462, 288, 8, 75, 25);
  ClearBtn = PlaceCaptioned<TButton>(this, this, "ClearBtn", 53463, 288, 40, 75, 25);
  OkBtn = PlaceCaptioned<TButton>(this, this, "OkBtn", brstr::Ok, 288, 204, 75, 25);
  OkBtn->SetModalResult(mrOk);
  OkBtn->SetDefault(true);
  CancelBtn = PlaceCaptioned<TButton>(this, this, "CancelBtn", brstr::Cancel, 288, 236, 75, 25);
  CancelBtn->SetModalResult(mrCancel);
  CancelBtn->SetCancel(true);

  PBox->OnPaint = [this](TObject*) { PaintPicture(); };
  LoadBtn->OnClick = [this](TObject*) { LoadBtnClick(); };
  ClearBtn->OnClick = [this](TObject*) {
    picture_->SetGraphic(nullptr);
    PBox->Invalidate();
  };
  OnKeyDown = [this](TObject*, Word& key, TShiftState shift) { FormKeyDown(key, shift); };
  DoCreate();
}

// Defined here, where TPicture is a complete type; the header just declares it, and unique_ptr
// needs the full type to delete it.
TbrGEditorForm::~TbrGEditorForm() = default;

TModalResult TbrGEditorForm::ShowEditor(TbrView* object) {
  auto* view = dynamic_cast<TbrPictureView*>(object);
  // An object of another type is turned away without showing the dialog.
  if (!view) return mrCancel;
  picture_->Assign(&view->Picture());
  const TModalResult result = ShowModal();
  if (result != mrOk) return result;
  // Must come before the Assign below, while the object still has its old picture. Without an open
  // designer the picture is written all the same.
  if (TbrReportDesigner* designer = CurrentDesigner()) designer->BeforeChange();
  view->Picture().Assign(picture_.get());
  return result;
}

QString TbrGEditorForm::PictureFilter() {
  QStringList masks;
  // An extension that has no reader is left out. The masks are then joined with blanks for the
  // visible text and with semicolons for the pattern the dialog filters by.
  for (const char* extension : {"bmp", "jpg", "ico", "wmf", "emf"})
    if (TPicture::CreateGraphicFor(QString::fromLatin1(extension))) masks << QStringLiteral("*.") + extension;
  return LoadLocalizedString(kPictureFiles) + QStringLiteral(" (") + masks.join(u' ') + QStringLiteral(")|") +
         masks.join(u';') + u'|' + LoadLocalizedString(kAllFiles) + QStringLiteral("|*.*");
}

bool LoadPictureOrSayWhy(TPicture& picture, const QString& fileName) {
  // Reads into a local picture first, so a failure halfway cannot damage the caller's. Errors
  // other than EInvalidGraphic pass through to the caller.
  TPicture loaded;
  try {
    LoadPictureFile(loaded, fileName);
  } catch (const EInvalidGraphic& e) {
    ShowMessage(e.Message());
    return false;
  }
  picture.Assign(&loaded);
  return true;
}

void TbrGEditorForm::LoadPicture(const QString& fileName) {
  if (LoadPictureOrSayWhy(*picture_, fileName)) PBox->Invalidate();
}

void TbrGEditorForm::LoadBtnClick() {
  TOpenDialog dialog(nullptr);
  dialog.SetOptions(dialog.Options() | ofHideReadOnly);
  dialog.SetFilter(PictureFilter());
  if (dialog.Execute()) LoadPicture(dialog.FileName());
}

void TbrGEditorForm::FormKeyDown(Word& key, TShiftState shift) {
  const bool paste = (key == VK_INSERT && shift.testFlag(ssShift)) || (key == 'V' && shift.testFlag(ssCtrl));
  if (!paste) return;
  picture_->Assign(Clipboard());
  PBox->Invalidate();
  // Marks the key as handled, so the focused control does not act on it too.
  key = 0;
}

TRect TbrGEditorForm::PictureRect(int boxWidth, int boxHeight, int pictureWidth, int pictureHeight) {
  // Proportions are not kept here: a 300 by 10 picture fills the whole 268 by 248 box. One of 100
  // by 50 is centred at (84, 99) to (184, 149).
  if (pictureWidth > boxWidth || pictureHeight > boxHeight) return Rect(0, 0, boxWidth, boxHeight);
  const int left = (boxWidth - pictureWidth) / 2;
  const int top = (boxHeight - pictureHeight) / 2;
  return Rect(left, top, left + pictureWidth, top + pictureHeight);
}

void TbrGEditorForm::PaintPicture() {
  TCanvas* canvas = PBox->Canvas();
  canvas->Brush()->SetColor(clWindow);
  canvas->FillRect(Rect(0, 0, PBox->Width(), PBox->Height()));
  TGraphic* graphic = picture_->Graphic();
  // Covers a cleared picture as well as a graphic without content; both show the text instead.
  if (!graphic || graphic->Empty()) {
    const QString text = LoadLocalizedString(kEmptyPictureText);
    canvas->TextOut((PBox->Width() - canvas->TextWidth(text)) / 2, kEmptyTextTop, text);
    return;
  }
  canvas->StretchDraw(PictureRect(PBox->Width(), PBox->Height(), picture_->Width(), picture_->Height()), graphic);
}
