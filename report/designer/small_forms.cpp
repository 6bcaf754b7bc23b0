/*
 * Implements two small forms: a sizeable window that reports moves through OnResize, and a fixed
 * dialog that paints a sketch of a report page above a version label and an OK button.
 */
#include "report/designer/small_forms.h"

#include "platform/ui/controls/button.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/core/paint_box.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "report/designer/designer_contract.h"
#include "report/designer/dialog_layout.h"
#include "report/engine/control_helpers.h"
#include "report/engine/strings.h"

// An owner passed in wins; the current designer is used when it is null.
TbrPageForm::TbrPageForm(TComponent* owner) : TForm(owner ? owner : CurrentDesigner()) {
  SetName(QStringLiteral("brPageForm"));
  SetBorderStyle(bsSizeable);
  DoCreate();
}

void TbrPageForm::WMMove(TMessage& message) {
  // The base class handles the move first, so OnResize runs after it.
  TForm::WMMove(message);
  if (OnResize) OnResize(this);
}

TbrAboutForm::TbrAboutForm(TComponent* owner) : TForm(owner) {
  StartDialogWindow(this, "brAboutForm", 53540, 260, 200);
  PBox = PlaceControl<TPaintBox>(this, this, "PBox", 8, 8, 244, 120);
  VersionLabel = PlaceControl<TLabel>(this, this, "VersionLabel", 8, 138, 244, 16);
  VersionLabel->SetAutoSize(false);
  VersionLabel->SetAlignment(taCenter);
  VersionLabel->SetCaption(QStringLiteral("Version 2.46"));
  OkBtn = PlaceCaptioned<TButton>(this, this, "OkBtn", brstr::Ok, 92, 166, 75, 25);
  OkBtn->SetModalResult(mrOk);
  OkBtn->SetDefault(true);
  // Esc presses the same button as Enter, as the box has no other.
  OkBtn->SetCancel(true);
  PBox->OnPaint = [this](TObject*) { PaintPicture(); };
  DoCreate();
}

// A report page with its bands, stretched over the box.
void TbrAboutForm::PaintPicture() {
  TCanvas* canvas = PBox->Canvas();
  const int width = PBox->Width();
  const int height = PBox->Height();
  canvas->Brush()->SetColor(clWhite);
  canvas->Pen()->SetColor(clGray);
  canvas->Rectangle(width / 4, 4, width * 3 / 4, height - 4);
  const TColor bands[] = {0xC08040, 0x40A0E0, 0x40A0E0, 0x40A0E0, 0x60C060};
  // Leaves 12 pixels above and below the bands. In the 244 by 120 box step is 19, so the bands
  // start at 12, 31, 50, 69 and 88, each 15 high with a gap of 4, between x = 69 and 175.
  const int step = (height - 24) / static_cast<int>(std::size(bands));
  for (std::size_t i = 0; i < std::size(bands); ++i) {
    canvas->Brush()->SetColor(bands[i]);
    const int top = 12 + static_cast<int>(i) * step;
    canvas->FillRect(Rect(width / 4 + 8, top, width * 3 / 4 - 8, top + step - 4));
  }
}
