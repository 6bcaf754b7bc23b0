/*
 * Draws one graphic inside a report object's rectangle and lets data fields, scripts and the
 * designer's menu change it. Draw prepares the scaled geometry, asks TargetRect where the graphic
 * goes and restores the geometry at the end. LoadFromBlobField and the LOADFROMFILE method replace
 * the graphic held in picture_, and both empty it when there is nothing to load. The property
 * overrides let TbrView handle a name first and add only the picture's own flags and blob kind.
 */
#include "report/objects/picture_view.h"

#include "platform/data/field.h"
#include "report/data/report_dataset.h"
#include "platform/rtl/class_registry.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/user_file.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/icon.h"
#include "platform/ui/graphics/jpeg_image.h"
#include "platform/ui/graphics/metafile.h"
#include "platform/rtl/format.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/graphic.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/graphics/picture.h"
#include "report/engine/globals.h"
#include "report/engine/strings.h"
#include "report/expression/parser.h"
#include "report/expression/variables.h"
#include "report/engine/utilities.h"

#include <QtCore/QFileInfo>

namespace {

const bool picture_view_registered = [] {
  RegisterClassInfo<TbrPictureView, TbrView>(QStringLiteral("TbrPictureView"));
  return true;
}();

}  // namespace

TbrPictureView::TbrPictureView() : picture_(std::make_unique<TPicture>()) {
  TypeCode = brtype::Picture;
  Flags = pfStretched | pfKeepAspect;
  BaseName = QStringLiteral("Picture");
  // Each name gets its position as its value, so the order must match TbrBlobType: btICO is third
  // here and is 2 in both places.
  const char* kinds[] = {"btBMP", "btJPG", "btICO", "btWMF"};
  for (int i = 0; i < 4; ++i) ReportConstants().SetVariable(QString::fromLatin1(kinds[i]), Variant(i));
}

TbrPictureView::~TbrPictureView() = default;

// Reads DrawRect and the scaled Width and Height, so the result holds only between PrepareGeometry
// and RestoreGeometry.
TRect TbrPictureView::TargetRect() const {
  const TRect& r = DrawRect;
  const int pictureWidth = picture_->Width();
  const int pictureHeight = picture_->Height();
  if (Flags & pfStretched) {
    TRect target = r;
    if ((Flags & pfKeepAspect) && pictureWidth > 0 && pictureHeight > 0) {
      // The smaller factor wins, so the whole picture fits. A 100 by 100 picture in a 200 by 100
      // object gives kx 2 and ky 1: the height fills the object and the width becomes 100.
      const double kx = static_cast<double>(Width) / pictureWidth;
      const double ky = static_cast<double>(Height) / pictureHeight;
      if (kx >= ky) target.Right = r.Left + RoundInt(pictureWidth * ky);
      else target.Bottom = r.Top + RoundInt(pictureHeight * kx);
      if (Flags & pfCenter) {
        // The side that was fitted still ends on the edge of r, so its shift is 0 and only the
        // other axis moves.
        const int dx = (r.Right - target.Right) / 2;
        const int dy = (r.Bottom - target.Bottom) / 2;
        target = TRect{target.Left + dx, target.Top + dy, target.Right + dx, target.Bottom + dy};
      }
    }
    return target;
  }
  // Without stretching the picture keeps its own size times the scale. If it is larger than the
  // rectangle, centring shifts it outwards: width 50 and w 80 give -15, so it sticks out equally
  // on both sides.
  const int w = RoundInt(pictureWidth * HScale);
  const int h = RoundInt(pictureHeight * VScale);
  int left = r.Left, top = r.Top;
  if (Flags & pfCenter) {
    left += (r.Width() - w) / 2;
    top += (r.Height() - h) / 2;
  }
  return TRect{left, top, left + w, top + h};
}

void TbrPictureView::Draw(TCanvas* canvas) {
  // Must come first: it sets the Canvas that DrawFill and DrawFrame paint on, and may move the
  // object before its geometry is scaled.
  ApplyBandAlign(canvas);
  PrepareGeometry();
  DrawFill();
  TGraphic* graphic = picture_->Graphic();
  if (graphic && !graphic->Empty()) {
    canvas->StretchDraw(TargetRect(), graphic);
  } else if (RunState().PrintingMode == 0) {
    SetDesignerFont(canvas);
    canvas->Brush()->SetStyle(bsClear);
    canvas->TextRect(DrawRect, Left + 20, Top + 3, LoadLocalizedString(brstr::EmptyPicture));
  }
  DrawFrame();
  RestoreGeometry();
}

void TbrPictureView::LoadFromBlobField(TField* field) {
  std::unique_ptr<TGraphic> graphic;
  // BlobType can hold any byte a script writes, so a value outside the four kinds is read as a
  // bitmap.
  switch (BlobType) {
    case btJPG: graphic = std::make_unique<TJPEGImage>(); break;
    case btICO: graphic = std::make_unique<TIcon>(); break;
    case btWMF: graphic = std::make_unique<TMetafile>(); break;
    default: graphic = std::make_unique<TBitmap>(); break;
  }
  if (field->IsNull()) {
    picture_->SetGraphic(nullptr);
    return;
  }
  TMemoryStream bytes;
  LoadBlob(field, bytes);
  graphic->LoadFromStream(bytes);
  picture_->SetGraphic(graphic.get());
}

void TbrPictureView::WriteProperty(const QString& rawName, const Variant& value) {
  TbrView::WriteProperty(rawName, value);
  const QString name = rawName.toUpper();
  if (name == u"CENTER") Flags = value.AsBoolean() ? (Flags | pfCenter) : (Flags & ~pfCenter);
  else if (name == u"KEEPASPECT") Flags = value.AsBoolean() ? (Flags | pfKeepAspect) : (Flags & ~pfKeepAspect);
  else if (name == u"BLOBTYPE") BlobType = static_cast<std::uint8_t>(value.AsInteger());
}

Variant TbrPictureView::ReadProperty(const QString& rawName) {
  // A non-null answer from the base ends the search, so the names below must differ from those
  // TbrView knows.
  Variant result = TbrView::ReadProperty(rawName);
  if (!VarIsNull(result)) return result;
  const QString name = rawName.toUpper();
  if (name == u"CENTER") return Variant((Flags & pfCenter) != 0);
  if (name == u"KEEPASPECT") return Variant((Flags & pfKeepAspect) != 0);
  if (name == u"BLOBTYPE") return Variant(static_cast<int>(BlobType));
  return Variant::Null();
}

void LoadPictureFile(TPicture& picture, const QString& fileName) {
  try {
    picture.LoadFromFile(fileName);
  } catch (const EInvalidGraphic& e) {
    // A refusal found in the error supplies its own message; otherwise the text is built from the
    // fault. The fault code is passed on in both cases.
    const auto refused = UserFileRefusalIn(e);
    throw EInvalidGraphic(refused ? refused->Message() : PictureFaultText(e.Fault(), QFileInfo(fileName).fileName()),
                          e.Fault());
  }
}

Variant TbrPictureView::CallMethod(const QString& name, const Variant& first, const Variant& second,
                                   const Variant& third) {
  Variant result = TbrView::CallMethod(name, first, second, third);
  if (name == u"LOADFROMFILE") {
    // The argument is the text of an expression, not the file name itself. An empty result or a
    // missing file empties the picture instead of raising an error.
    const QString fileName = VarToStr(ExpressionParser().Evaluate(VarToStr(first)));
    if (!fileName.isEmpty() && QFileInfo::exists(fileName)) LoadPictureFile(*picture_, fileName);
    else picture_->SetGraphic(nullptr);
  }
  return result;
}

void TbrPictureView::BuildPropertyList() {
  TbrView::BuildPropertyList();
  AddProperty(QStringLiteral("Picture"), brprop::HasEditor);
  for (const char* name : {"Stretched", "Center", "KeepAspect"}) AddProperty(QString::fromLatin1(name), brprop::Boolean);
  AddProperty(QStringLiteral("DataField"), brprop::Text | brprop::HasEditor | brprop::SingleSelection);
  AddEnumProperty(QStringLiteral("BlobType"), QStringLiteral("btBMP;btJPG;btICO;btWMF"));
}

void TbrPictureView::AddPopupItems(TPopupMenu& menu) {
  TbrView::AddPopupItems(menu);
  AddFlagItem(menu, 55197, pfCenter);
  TMenuItem* keepAspect = AddFlagItem(menu, 55198, pfKeepAspect);
  // TargetRect looks at pfKeepAspect only when stretching, so the item is greyed and unchecked
  // otherwise. The bit in Flags stays as it was and counts again once stretching is on.
  keepAspect->SetEnabled(Flags & pfStretched);
  keepAspect->SetChecked(keepAspect->Checked() && keepAspect->Enabled());
}
