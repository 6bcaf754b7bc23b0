/*
 * Paints the toolbar's combo boxes through a style object of their own and manages the font list
 * with its recently used head. PopulateFonts fills the items and reads the stored names; after
 * that Select passes the user's choice to ChooseFont, which reorders the items and stores the head
 * again. mruCount_ is the index of the last recent item, and painting, reordering and storing rely
 * on it. A changed registry key shows in the list only after another PopulateFonts.
 */
#include "report/designer/toolbar_combos.h"

#include "platform/rtl/registry.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/panel.h"
#include "platform/ui/core/messages.h"
#include "platform/ui/core/screen.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/edges.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "report/designer/designer_glyphs.h"
#include "report/windows/placement.h"

#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtCore/QTimer>
#include <QtGui/QFontDatabase>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QApplication>
#include <QtWidgets/QProxyStyle>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QWidget>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The slots are 0 to 4, so mruCount_ ends at 4 at most; the 3 in ChooseFont follows from this
// number and has to change with it.
constexpr int RecentFontSlots = 5;

QString DefaultRecentFontKey() { return QStringLiteral("\\Software\\ZoraZerore\\MRUFont"); }

// Asks about the face that the font table draws the family with; a family without a mapping is
// asked about directly. The result is also stored as the slot's type.
int FontType(const QString& family) {
  const QStringList drawnWith = MapFontFamilies(family, true);
  return QFontDatabase::isScalable(drawnWith.isEmpty() ? family : drawnWith.front()) ? 4 : 0;
}

}  // namespace

// --- Flat look ---

namespace {

// Drawing, the part rectangles and the hit test in DefaultHandler share this width, so they stay
// in step.
constexpr int ButtonWidth = 11;

// Paints a toolbar combo flat, or hot while the mouse is over it, its edit
// part has the focus or its list is open; places the edit part right of the
// combo's indent.
class TbrFlatComboStyle : public QProxyStyle {
public:
  // The base style is created by name. Handing over the application's own style object would make
  // the proxy its owner and delete it with the combo.
  explicit TbrFlatComboStyle(TbrComboBox* combo) : QProxyStyle(QApplication::style()->name()), combo_(combo) {}

  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget) const override {
    if (control != CC_ComboBox) {
      QProxyStyle::drawComplexControl(control, option, painter, widget);
      return;
    }
    TCanvas canvas;
    TCanvasAttachment attached(&canvas, painter);
    const bool enabled = option->state & State_Enabled;
    const bool dropped = option->state & State_On;
    const bool hot = enabled && (dropped || (option->state & (State_MouseOver | State_HasFocus)));
    TRect frame = TRect::FromQRect(option->rect);
    canvas.Brush()->SetColor(enabled ? clWindow : clBtnFace);
    canvas.FillRect(frame);
    // Both looks have a border two pixels wide, the sunken edge in one call and the flat one in
    // two, so nothing inside shifts when the mouse comes. Frame3D shrinks its rectangle, which
    // puts the second line inside the first.
    if (hot) {
      DrawEdge(&canvas, frame, EDGE_SUNKEN, BF_RECT);
    } else {
      Frame3D(&canvas, frame, enabled ? clBtnFace : clWindow, enabled ? clBtnFace : clWindow, 1);
      Frame3D(&canvas, frame, clWindow, clWindow, 1);
    }
    const TRect whole = TRect::FromQRect(option->rect);
    TRect button = Rect(whole.Right - ButtonWidth - 2, 2, whole.Right - 2, whole.Bottom - 2);
    canvas.Brush()->SetColor(clBtnFace);
    canvas.FillRect(button);
    canvas.Pen()->SetColor(hot ? clBtnFace : clWindow);
    canvas.MoveTo(button.Left - 1, button.Top);
    canvas.LineTo(button.Left - 1, button.Bottom);
    if (dropped) Frame3D(&canvas, button, clBtnShadow, clBtnHighlight, 1);
    else if (hot) Frame3D(&canvas, button, clBtnHighlight, clBtnShadow, 1);
    else Frame3D(&canvas, button, clWindow, clWindow, 1);
    DrawArrow(canvas, button, dropped ? 1 : 0);
    if (combo_->Indent() > 0) {
      const TRect edit = TRect::FromQRect(subControlRect(CC_ComboBox, option, SC_ComboBoxEditField, widget));
      combo_->DrawIndent(&canvas, Rect(edit.Left - combo_->Indent(), edit.Top, edit.Left, edit.Bottom));
    }
  }

  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                       const QWidget* widget) const override {
    if (control != CC_ComboBox) return QProxyStyle::subControlRect(control, option, part, widget);
    const QRect& r = option->rect;
    switch (part) {
      case SC_ComboBoxEditField: {
        const int indent = combo_->Indent();
        // With indent 16 and width 150 the edit part starts at 19 and is 150 - 11 - 16 - 7 = 116
        // wide, so it ends before 135; the separator is drawn at 136 and the button begins at 137.
        return QRect(indent + 3, 3, r.width() - ButtonWidth - indent - 7, r.height() - 6);
      }
      case SC_ComboBoxArrow: return QRect(r.width() - ButtonWidth - 2, 2, ButtonWidth, r.height() - 4);
      case SC_ComboBoxFrame: return r;
      default: return QProxyStyle::subControlRect(control, option, part, widget);
    }
  }

private:
  // Three black lines 5, 3 and 1 pixels wide, moved by one pixel while pressed.
  static void DrawArrow(TCanvas& canvas, const TRect& button, int pressed) {
    const int centre = (button.Left + button.Right) / 2 + pressed;
    const int top = (button.Top + button.Bottom) / 2 - 1 + pressed;
    canvas.Pen()->SetColor(clBlack);
    // LineTo leaves out its end point: row 0 runs from centre - 2 to just before centre + 3, five
    // pixels, and each further row loses one at both ends.
    for (int row = 0; row < 3; ++row) {
      canvas.MoveTo(centre - 2 + row, top + row);
      canvas.LineTo(centre + 3 - row, top + row);
    }
  }

  TbrComboBox* combo_;
};

}  // namespace

TbrComboBox::TbrComboBox(TComponent* owner) : TCustomComboBox(owner) { SetWidth(100); }

// The window outlives this part of the control: it goes back to the
// application's look before the flat one goes.
TbrComboBox::~TbrComboBox() {
  if (HandleAllocated()) Handle()->setStyle(nullptr);
}

void TbrComboBox::CreateWnd() {
  TCustomComboBox::CreateWnd();
  // Made once and kept when the window is created again. QWidget::setStyle does not take
  // ownership, so flatLook_ must live as long as the window uses it.
  if (!flatLook_) flatLook_ = std::make_unique<TbrFlatComboStyle>(this);
  QWidget* combo = Handle();
  combo->setStyle(flatLook_.get());
  combo->setAttribute(Qt::WA_Hover);  // repainted as the mouse comes and goes
}

void TbrFontComboBox::DrawIndent(TCanvas* canvas, const TRect& rect) {
  if (FontType(GetText()) == 0) return;
  canvas->Draw(rect.Left, rect.Top + (rect.Height() - scalableMark_->Height()) / 2, scalableMark_.get());
}

TbrFontComboBox::TbrFontComboBox(TComponent* owner)
    : TbrComboBox(owner),
      mruRegKey_(DefaultRecentFontKey()),
      scalableMark_(DesignerGlyph(QStringLiteral("TRUETYPE"))),
      dropLater_(std::make_unique<QTimer>()) {
  dropLater_->setSingleShot(true);
  QObject::connect(dropLater_.get(), &QTimer::timeout, [this] { SetDroppedDown(true); });
  SetStyle(csOwnerDrawFixed);
  SetDropDownCount(12);
  SetWidth(150);
  SetItemHeight(std::max(QFontMetrics(QApplication::font()).height(), scalableMark_->Height() + 1));
}

// Defined here because the header only declares the bitmap, panel and timer classes, and
// unique_ptr needs them complete to delete them.
TbrFontComboBox::~TbrFontComboBox() = default;

void TbrFontComboBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state) {
  if (index < 0 || index >= Items()->Count()) return;
  TCanvas* canvas = Canvas();
  canvas->FillRect(rect);
  const QString name = Items()->Get(index);
  const bool scalable = FontType(name) != 0;
  if (scalable) canvas->Draw(rect.Left, rect.Top + (rect.Height() - scalableMark_->Height()) / 2, scalableMark_.get());
  const int textLeft = rect.Left + (scalable ? scalableMark_->Width() + 2 : 15);
  canvas->TextOut(textLeft, rect.Top + (rect.Height() - canvas->TextHeight(name)) / 2, name);
  // The divider is two pixels high and drawn by two items: with mruCount_ 2, item 2 draws its
  // bottom row and item 3 its top row.
  if (showMRU_ && (index == mruCount_ || index == mruCount_ + 1)) {
    const int y = index == mruCount_ ? rect.Bottom - 1 : rect.Top;
    canvas->Pen()->SetColor(clBtnShadow);
    canvas->MoveTo(rect.Left, y);
    canvas->LineTo(rect.Right, y);
  }
  if ((state & odSelected) && preview_ && preview_->Handle()->isVisible()) {
    preview_->Font()->SetName(name);
    preview_->SetCaption(name);
  }
}

// A double-click on the name opens the font dialog: a press on the name
// waits the double-click time before it opens the list, which would take the
// second press. A press on the button opens the list at once.
void TbrFontComboBox::DefaultHandler(TMessage& message) {
  const bool onButton = PointFromLParam(message.LParam).X >= Width() - ButtonWidth - 2;
  // The press ends here without reaching the base class; the timer opens the list later through
  // SetDroppedDown. With the list already open the press is passed on.
  if (message.Msg == WM_LBUTTONDOWN && !onButton && !DroppedDown()) {
    dropLater_->start(QApplication::doubleClickInterval());
    return;
  }
  if (message.Msg == WM_LBUTTONDBLCLK && dropLater_->isActive()) {
    dropLater_->stop();
    DblClick();
    return;
  }
  TbrComboBox::DefaultHandler(message);
}

void TbrFontComboBox::DropDown() {
  // The preview is built at the first opening and kept; CloseUp and Select only hide it.
  if (!preview_) {
    preview_ = std::make_unique<TPanel>(nullptr);
    preview_->SetBevelOuter(bvNone);
    preview_->SetBorderStyle(bsSingle);
    preview_->SetColor(clWindow);
    preview_->Font()->SetColor(clWindowText);
    preview_->Font()->SetSize(18);
    preview_->SetBounds(0, 0, 200, 50);
    // A window of its own that takes no focus from the open list.
    preview_->Handle()->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
  }
  PlacePreview();
  preview_->Handle()->show();  // a window without parent control: shown by its own window
  TbrComboBox::DropDown();
}

void TbrFontComboBox::PlacePreview() {
  const TPoint corner = ClientToScreen(TPoint{Width(), Height()});
  int left = corner.X;
  // For a combo 150 wide at 1800 on a screen of 1920, 1950 + 200 runs past the edge, so the
  // preview starts at 1800 - 200 - 1 = 1599.
  if (left + preview_->Width() > Screen->Width()) left = ClientToScreen(TPoint{0, 0}).X - preview_->Width() - 1;
  preview_->SetBounds(left, corner.Y, preview_->Width(), preview_->Height());
}

void TbrFontComboBox::CloseUp() {
  if (preview_) preview_->Handle()->hide();
  TbrComboBox::CloseUp();
}

void TbrFontComboBox::SetMRURegKey(const QString& value) {
  mruRegKey_ = value.isEmpty() ? DefaultRecentFontKey() : value;
}

void TbrFontComboBox::PopulateFonts() {
  // While this is set Select returns before ChooseFont and OnFontClick, so refilling the list
  // cannot pass for a choice by the user.
  filling_ = true;
  const QString text = GetText();
  // The faces the table draws with are registered first: registering one
  // later would rebuild the font database under the list.
  for (const QString& mapped : MappedFontNames()) {
    MapFontFamilies(mapped, true);
    MapFontFamilies(mapped, false);
  }
  const QStringList names = OfferedFontNames();
  Items()->Clear();
  for (const QString& name : names) Items()->Add(name);
  mruCount_ = -1;
  if (showMRU_) {
    TRegistry registry;
    // Nothing is stored before the first choice.
    const bool stored = registry.OpenKey(mruRegKey_, false);
    std::vector<int> gone;  // slots naming a font no longer installed
    // The slots run backwards because each name goes in at index 0: with A in slot 0 and B in slot
    // 1, B goes in first, then A above it, and mruCount_ ends at 1. The sorted part keeps both
    // names as well.
    for (int slot = RecentFontSlots - 1; stored && slot >= 0; --slot) {
      const QString nameValue = QStringLiteral("Font%1").arg(slot);
      const QString name = registry.ValueExists(nameValue) ? registry.ReadString(nameValue) : QString();
      if (!name.isEmpty() && names.contains(name)) {
        Items()->Insert(0, name);
        ++mruCount_;
      } else if (!name.isEmpty()) {
        gone.push_back(slot);
      }
    }
    // An empty slot is left as it is: the list reads without writing.
    if (!gone.empty())
      StoreSettings([&] {
        for (int slot : gone) {
          registry.WriteString(QStringLiteral("Font%1").arg(slot), QString());
          registry.WriteInteger(QStringLiteral("FontType%1").arg(slot), 0);
        }
      });
  }
  SetText(text);
  if (ItemIndex() < 0 && Items()->Count() > 0) SetItemIndex(0);
  filling_ = false;
}

void TbrFontComboBox::ChooseFont(int index) {
  if (index <= 0 || !showMRU_) return;
  const QString name = Items()->Get(index);
  // IndexOf returns the first match, and the recent names stand before the sorted ones, so a
  // result up to mruCount_ means the font is already recent. With A and B recent, choosing B
  // further down finds index 1 and moves that item up.
  const int first = Items()->IndexOf(name);
  if (first > mruCount_) {
    Items()->Insert(0, name);
    // With five recent names mruCount_ is 4: the insertion makes six, so the oldest, now at index
    // 5, is removed and mruCount_ stays. The sorted part keeps its own copy.
    if (mruCount_ > 3)
      Items()->Delete(RecentFontSlots);
    else
      ++mruCount_;
  } else {
    Items()->Move(first, 0);
  }
  SetItemIndex(0);
  WriteRecentFonts();
}

// The font chosen applies whether or not the list can be stored.
void TbrFontComboBox::WriteRecentFonts() {
  StoreSettings([this] {
    TRegistry registry;
    registry.OpenKey(mruRegKey_, true);
    // All five slots are written each time, so those past mruCount_ lose old names: with mruCount_
    // 1, slots 2 to 4 become empty with type 0.
    for (int slot = 0; slot < RecentFontSlots; ++slot) {
      const QString name = slot <= mruCount_ ? Items()->Get(slot) : QString();
      registry.WriteString(QStringLiteral("Font%1").arg(slot), name);
      registry.WriteInteger(QStringLiteral("FontType%1").arg(slot), name.isEmpty() ? 0 : FontType(name));
    }
  });
}

void TbrFontComboBox::Select() {
  if (preview_) preview_->Handle()->hide();
  if (filling_) return;
  // The list is reordered and stored before OnFontClick, so the handler meets the new order.
  ChooseFont(ItemIndex());
  if (OnFontClick) OnFontClick(this);
  TbrComboBox::Select();
}
