#include "report/designer/toolbar_combos.h"

#include "platform/rtl/registry.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/panel.h"
#include "platform/ui/core/screen.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "report/designer/designer_glyphs.h"

#include <QtCore/QStringList>
#include <QtGui/QFontDatabase>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <algorithm>

namespace {

constexpr int RecentFontSlots = 5;

QString DefaultRecentFontKey() { return QStringLiteral("\\Software\\ZoraZerore\\MRUFont"); }

int FontType(const QString& family) {
  const QStringList drawnWith = MapFontFamilies(family, true);
  return QFontDatabase::isScalable(drawnWith.isEmpty() ? family : drawnWith.front()) ? 4 : 0;
}

}  // namespace

TbrComboBox::TbrComboBox(TComponent* owner) : TCustomComboBox(owner) { SetWidth(100); }

TbrFontComboBox::TbrFontComboBox(TComponent* owner)
    : TbrComboBox(owner), mruRegKey_(DefaultRecentFontKey()), scalableMark_(DesignerGlyph(QStringLiteral("TRUETYPE"))) {
  SetStyle(csOwnerDrawFixed);
  SetDropDownCount(12);
  SetWidth(150);
  SetItemHeight(std::max(QFontMetrics(QApplication::font()).height(), scalableMark_->Height() + 1));
}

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

void TbrFontComboBox::DropDown() {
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
    for (int slot = RecentFontSlots - 1; stored && slot >= 0; --slot) {
      const QString nameValue = QStringLiteral("Font%1").arg(slot);
      const QString name = registry.ValueExists(nameValue) ? registry.ReadString(nameValue) : QString();
      if (!name.isEmpty() && names.contains(name)) {
        Items()->Insert(0, name);
        ++mruCount_;
        continue;
      }
      registry.WriteString(nameValue, QString());
      registry.WriteInteger(QStringLiteral("FontType%1").arg(slot), 0);
    }
  }
  SetText(text);
  if (ItemIndex() < 0 && Items()->Count() > 0) SetItemIndex(0);
  filling_ = false;
}

void TbrFontComboBox::ChooseFont(int index) {
  if (index <= 0 || !showMRU_) return;
  const QString name = Items()->Get(index);
  const int first = Items()->IndexOf(name);
  if (first > mruCount_) {
    Items()->Insert(0, name);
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

void TbrFontComboBox::WriteRecentFonts() {
  TRegistry registry;
  registry.OpenKey(mruRegKey_, true);
  for (int slot = 0; slot < RecentFontSlots; ++slot) {
    const QString name = slot <= mruCount_ ? Items()->Get(slot) : QString();
    registry.WriteString(QStringLiteral("Font%1").arg(slot), name);
    registry.WriteInteger(QStringLiteral("FontType%1").arg(slot), name.isEmpty() ? 0 : FontType(name));
  }
}

void TbrFontComboBox::Select() {
  if (preview_) preview_->Handle()->hide();
  if (filling_) return;
  ChooseFont(ItemIndex());
  if (OnFontClick) OnFontClick(this);
  TbrComboBox::Select();
}
