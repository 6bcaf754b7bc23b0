// The drop-down editors' button: its host window, its glyph rule and face.
#include "controls/edit/drop_down_button.h"

#include "controls/edit/combo_button.h"
#include "controls/foundation/control_routines.h"
#include "controls/foundation/edit_frame.h"
#include "controls/foundation/key_helpers.h"
#include "controls/foundation/published_access.h"
#include "platform/ui/core/custom_control.h"
#include "platform/ui/core/messages.h"
#include "platform/ui/core/win_control.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"

#include <QtCore/QString>
#include <QtGui/QImage>
#include <utility>

void LoadDropDownGlyph(TBitmap* glyph) {
  QImage image(10, 8, QImage::Format_RGB32);
  image.fill(Qt::white);
  // Draws a triangle pointing down, 7, 5, 3 and 1 pixels wide: row 0 covers x 1 to 7, row 3 just x
  // 4.
  for (int row = 0; row < 4; ++row)
    for (int x = 1 + row; x < 8 - row; ++x) image.setPixel(x, 2 + row, qRgb(0, 0, 0));
  glyph->SetImage(image);
}

// The small window at the editor's right edge that holds the button.
class TdcDropDownButton::HostControl : public TCustomControl {
public:
  explicit HostControl(TWinControl* editor) : TCustomControl(editor) {
    SetControlStyle(ControlStyle() | csReplicatable);
    SetParent(editor);
  }
};

// The button: the editor draws its face unless it shows its glyph; it is hot
// while the mouse is over it.
class TdcDropDownButton::FaceButton : public TdcComboButton {
public:
  FaceButton(TComponent* owner, TdcDropDownButton* owning) : TdcComboButton(owner), owning_(owning) {
    SetControlStyle(ControlStyle() | csReplicatable);
  }

protected:
  void Paint() override {
    // Nothing is painted in a grid's paint copy. Otherwise the editor's callback draws the face,
    // and false from it means the button paints itself with its glyph.
    if (IsPaintCopyInGrid(owning_->editor_)) return;
    TCanvas* canvas = Canvas();
    canvas->SetFont(Font());
    if (!owning_->drawFace_(canvas, ClientRect())) TdcComboButton::Paint();
  }
  void CMMouseEnter(TMessage& message) override {
    // Set ahead of the repaint, because DrawFace reads hot_ to choose between the glyph and the
    // drawn face.
    owning_->hot_ = true;
    TdcComboButton::CMMouseEnter(message);
    Invalidate();
  }
  void CMMouseLeave(TMessage& message) override {
    owning_->hot_ = false;
    TdcComboButton::CMMouseLeave(message);
    Invalidate();
  }

private:
  TdcDropDownButton* owning_;
};

// ButtonEffects: Flat and Transparent re-apply the glyph rule.
class TdcDropDownButton::Look : public TdcButtonEffects {
public:
  Look(TWinControl* editor, TControl* button, TdcDropDownButton* owning)
      : TdcButtonEffects(editor, button), owning_(owning) {}

protected:
  void Changed() override { owning_->ApplyGlyph(); }

private:
  TdcDropDownButton* owning_;
};

TdcDropDownButton::TdcDropDownButton(TWinControl* editor, TdcComboButtonStyle style,
                                     std::function<bool(TCanvas*, const TRect&)> drawFace,
                                     std::function<void()> clicked)
    : editor_(editor), style_(style), drawFace_(std::move(drawFace)) {
  // The order matters: the button needs the host as owner and parent, and the look needs the
  // button. The editor is passed as the host's owner and the host as the button's, while look_ is
  // held by this object.
  host_ = new HostControl(editor);
  button_ = new FaceButton(host_, this);
  button_->SetParent(host_);
  button_->OnClick = [clicked = std::move(clicked)](TObject*) { clicked(); };
  look_ = std::make_unique<Look>(editor, button_, this);
}

TdcDropDownButton::~TdcDropDownButton() = default;

TWinControl* TdcDropDownButton::Host() const { return host_; }
TdcComboButton* TdcDropDownButton::Button() const { return button_; }
TdcButtonEffects* TdcDropDownButton::Effects() const { return look_.get(); }

void TdcDropDownButton::SetStyle(TdcComboButtonStyle value) {
  if (value == style_) return;
  style_ = value;
  ApplyGlyph();
  button_->Invalidate();
}

// A custom style keeps the glyph it was given. The arrow style gets the small triangle when flat
// or transparent; in the remaining cases an empty bitmap replaces the glyph, so DrawFace no longer
// stops at its glyph test.
void TdcDropDownButton::ApplyGlyph() {
  if (style_ == cbsCustom) return;
  TBitmap glyph;
  if (style_ == cbsDownArrow && (look_->Flat() || look_->Transparent())) LoadDropDownGlyph(&glyph);
  button_->SetGlyph(&glyph);
}

void TdcDropDownButton::Place(const TRect& hostBounds) {
  host_->SetBoundsRect(hostBounds);
  // Read from the host after its bounds are set, so the button fills it completely.
  button_->SetBounds(0, 0, host_->Width(), host_->Height());
}

void TdcDropDownButton::Invalidate() { button_->Invalidate(); }
void TdcDropDownButton::SetEnabled(bool value) { button_->SetEnabled(value); }

// Returns true if the face was drawn here and false if the button is to paint itself. The latter
// holds for a custom style, a transparent arrow, and a button with a glyph that is neither hot nor
// in a focused editor nor in a family grid.
bool TdcDropDownButton::DrawFace(TCanvas* canvas, const TRect& rect, bool editFocused) const {
  const bool inFamilyGrid = InheritsFromName(editor_->Parent(), QStringLiteral("TdcDBGrid"));
  if (!button_->Glyph()->Empty() && !hot_ && !editFocused && !inFamilyGrid) return false;
  if (look_->Transparent() && style_ == cbsDownArrow) return false;
  if (style_ == cbsCustom) return false;
  const TButtonState state = button_->ButtonState();
  // bsExclusive is a button held down, so it gets the pressed face as well.
  const bool down = state == bsDown || state == bsExclusive;
  if (style_ == cbsDownArrow) {
    DrawComboArrowButton(canvas, rect, down, editor_->Enabled(), editor_->ControlState());
  } else {
    // The flat look gives way to the raised one while the mouse is over the button or the editor
    // has the focus.
    const bool flatLook = look_->Flat() && !hot_ && !editFocused;
    DrawEllipsisButton(canvas, rect, down ? dcButtonDown : 0, flatLook, false, editor_->ControlState(),
                       editor_->Enabled());
  }
  return true;
}
