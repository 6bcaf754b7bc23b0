// TBitBtn: the glyph shows as the QPushButton's icon; stock kinds draw
// their own small glyphs.
#include "platform/ui/controls/bit_btn.h"

#include "platform/rtl/class_registry.h"
#include "platform/ui/controls/control_property_types.h"
#include "platform/ui/core/form.h"
#include "platform/ui/graphics/bitmap.h"

#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPixmap>
#include <QtWidgets/QPushButton>

namespace {

// Keeps a button's glyph, kind and layout and turns them into the icon of its QPushButton. The
// owned bitmap's OnChange is the hub: a change of the glyph makes the kind bkCustom and shows the
// picture again, except while SetKind itself stores a stock glyph. ShowGlyph is the one method
// that touches the widget, and it does nothing before the widget exists, so CreateWnd calls it
// again to show what was set earlier.
const bool bit_btn_registered = [] {
  RegisterClassInfo<TBitBtn, TButton>(QStringLiteral("TBitBtn"))
      .Property(QStringLiteral("Glyph"), &TBitBtn::Glyph, &TBitBtn::SetGlyph)
      .Property(QStringLiteral("Kind"), BitBtnKindType(), &TBitBtn::Kind, &TBitBtn::SetKind, bkCustom)
      .Property(QStringLiteral("Layout"), ButtonLayoutType(), &TBitBtn::Layout, &TBitBtn::SetLayout, blGlyphLeft)
      .Property(QStringLiteral("Margin"), &TBitBtn::Margin, &TBitBtn::SetMargin, -1)
      .Property(QStringLiteral("NumGlyphs"), &TBitBtn::NumGlyphs, &TBitBtn::SetNumGlyphs, 1)
      .Property(QStringLiteral("Spacing"), &TBitBtn::Spacing, &TBitBtn::SetSpacing, 4);
  return true;
}();

}  // namespace

namespace {

constexpr int kGlyphSize = 18;

// The caption and modal result a stock kind gives. The table below is indexed by the TBitBtnKind
// value, so its rows must keep the order of that enum: bkRetry is 8 and finds row 8, 重试(&R) with
// mrRetry.
struct TKindInfo {
  const char16_t* caption;
  TModalResult result;
};

// The Chinese desktop's captions of the stock buttons.
const TKindInfo kKinds[] = {
    {u"", mrNone},          {u"确定", mrOk},         {u"取消", mrCancel},   {u"帮助(&H)", mrNone},
    {u"是(&Y)", mrYes},     {u"否(&N)", mrNo},       {u"关闭(&C)", mrNone}, {u"中止", mrAbort},
    {u"重试(&R)", mrRetry}, {u"忽略(&I)", mrIgnore}, {u"全部(&A)", mrAll},
};

// A stock glyph on the olive background stored glyphs use as their
// transparent colour (the bottom-left pixel).
QImage StockGlyph(TBitBtnKind kind) {
  QImage image(kGlyphSize, kGlyphSize, QImage::Format_RGB32);
  image.fill(QColor(0x80, 0x80, 0x00));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box(3, 3, kGlyphSize - 6, kGlyphSize - 6);
  auto stroke = [&painter](const QColor& color) { painter.setPen(QPen(color, 2.2, Qt::SolidLine, Qt::RoundCap)); };
  switch (kind) {
    case bkOK:
    case bkYes:
    case bkAll:
      stroke(QColor(0, 128, 0));
      painter.drawPolyline(QPolygonF({QPointF(3, 9), QPointF(7, 13), QPointF(15, 4)}));
      break;
    case bkCancel:
    case bkNo:
    case bkAbort:
      stroke(QColor(200, 0, 0));
      painter.drawLine(box.topLeft(), box.bottomRight());
      painter.drawLine(box.topRight(), box.bottomLeft());
      break;
    case bkClose:
      painter.setPen(QPen(QColor(0, 0, 128), 1.5));
      painter.setBrush(QColor(160, 160, 220));
      painter.drawRect(QRectF(5, 2, 8, 14));
      break;
    case bkRetry: {
      stroke(QColor(0, 0, 160));
      // Qt counts angles in sixteenths of a degree. The arc starts at 30 degrees and sweeps 300
      // counter-clockwise, which leaves a 60 degree gap at the right.
      painter.drawArc(box, 30 * 16, 300 * 16);
      break;
    }
    case bkHelp:
    case bkIgnore: {
      QFont font = painter.font();
      font.setPixelSize(14);
      font.setBold(true);
      painter.setFont(font);
      painter.setPen(QColor(0, 0, 160));
      painter.drawText(QRectF(0, 0, kGlyphSize, kGlyphSize), Qt::AlignCenter,
                       kind == bkHelp ? QStringLiteral("?") : QStringLiteral("!"));
      break;
    }
    case bkCustom:
      break;
  }
  return image;
}

}  // namespace

TBitBtn::TBitBtn(TComponent* owner) : TButton(owner), glyph_(std::make_unique<TBitmap>()) {
  // Runs on changes from outside too, such as a caller editing the bitmap that Glyph() returns, so
  // the kind and the icon follow without a call to SetGlyph.
  glyph_->OnChange = [this](TObject*) {
    if (!settingKind_) kind_ = bkCustom;
    ShowGlyph();
  };
}

TBitBtn::~TBitBtn() {
  // The handler captures this, so it is taken off before the members go and the bitmap can't call
  // into a half-destroyed button.
  glyph_->OnChange = nullptr;
}

void TBitBtn::SetKind(TBitBtnKind value) {
  kind_ = value;
  // bkCustom only records the kind; the present glyph, caption and modal result stay.
  if (value == bkCustom) return;
  // Without this flag the glyph's OnChange would set the kind just stored back to bkCustom.
  settingKind_ = true;
  glyph_->SetImage(StockGlyph(value));
  settingKind_ = false;
  // A stock glyph is a single picture. The count is reset after the image is stored, so the
  // ShowGlyph at the end is needed to cut it with the new count.
  numGlyphs_ = 1;
  SetCaption(QString::fromUtf16(kKinds[value].caption));
  SetModalResult(kKinds[value].result);
  if (value == bkOK || value == bkYes) SetDefault(true);
  if (value == bkCancel || value == bkNo) SetCancel(true);
  ShowGlyph();
}

void TBitBtn::SetGlyph(TBitmap* value) {
  // Copies into the owned bitmap; OnChange then sets the kind and shows the glyph.
  glyph_->Assign(value);
}

void TBitBtn::SetNumGlyphs(int value) {
  // Out-of-range counts are pulled in: 0 becomes 1 and 7 becomes 4.
  numGlyphs_ = std::clamp(value, 1, 4);
  ShowGlyph();
}

void TBitBtn::SetLayout(TButtonLayout value) {
  layout_ = value;
  ShowGlyph();
}

void TBitBtn::Click() {
  if (kind_ == bkClose) {
    if (TCustomForm* form = GetParentForm(this)) {
      form->Close();
      // Returns before TButton::Click, so neither the modal result nor OnClick is used here.
      // Without a parent form the click goes on as for other kinds.
      return;
    }
  }
  TButton::Click();
}

void TBitBtn::CreateWnd() {
  TButton::CreateWnd();
  ShowGlyph();
}

void TBitBtn::CMEnabledChanged(TMessage& message) {
  TButton::CMEnabledChanged(message);
  ShowGlyph();
}

void TBitBtn::ShowGlyph() {
  if (!HandleAllocated()) return;
  auto* button = static_cast<QPushButton*>(Handle());
  QIcon icon;
  const QImage up = GlyphImage(glyph_.get(), numGlyphs_, bsUp);
  // With an empty glyph the icon stays empty, and setting it below clears an earlier one.
  if (!up.isNull()) {
    icon.addPixmap(QPixmap::fromImage(up), QIcon::Normal);
    // A strip of several pictures brings its own disabled one. With a single picture Qt derives
    // the disabled look from the normal one.
    if (numGlyphs_ > 1) icon.addPixmap(QPixmap::fromImage(GlyphImage(glyph_.get(), numGlyphs_, bsDisabled)), QIcon::Disabled);
    button->setIconSize(up.size());
  }
  button->setIcon(icon);
  // Qt puts a button's icon at the leading side, so right-to-left direction moves it to the right
  // of the caption.
  button->setLayoutDirection(layout_ == blGlyphRight || layout_ == blGlyphBottom ? Qt::RightToLeft
                                                                                 : Qt::LeftToRight);
}
