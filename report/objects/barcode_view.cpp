#include "report/objects/barcode_view.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/variant.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/graphics/metafile.h"
#include "report/engine/globals.h"
#include "report/engine/utilities.h"
#include "report/expression/parser.h"
#include "report/objects/barcode.h"
#include "report/windows/barcode_form.h"


namespace {

const bool barcode_view_registered = [] {
  RegisterClassInfo<TbrBarCodeView, TbrView>(QStringLiteral("TbrBarCodeView"));
  return true;
}();

const QString kBarcodePlaceholder = QStringLiteral("12345678");
constexpr int kHumanReadableHeight = 12;
constexpr int kHumanReadableRoom = 14;

bool Sideways(double angle) { return angle == 90 || angle == 270; }

}  // namespace

TbrAddInObjectInfo BarCodeViewAddIn() {
  // Hint: the number of the object bar's localized hint, written as text.
  return {QStringLiteral("TbrBarCodeView"), [] { return std::make_unique<TbrBarCodeView>(); }, nullptr,
          QStringLiteral("55338")};
}

TbrBarCodeView::TbrBarCodeView() : barcode_(std::make_unique<TbrBarcode>()) {
  TypeCode = brtype::AddIn;
  AddInClass = QStringLiteral("TbrBarCodeView");
  BaseName = QStringLiteral("Bar");
  Memo->Add(kBarcodePlaceholder);
}

TbrBarCodeView::~TbrBarCodeView() = default;

QString TbrBarCodeView::BarcodeData() const {
  const QString first = ExpandedText->Count() > 0 ? ExpandedText->Get(0) : QString();
  // Only the designer shows the placeholder: on a built page an empty value prints nothing.
  if (Designing() && (first.isEmpty() || first.startsWith(u'['))) return kBarcodePlaceholder;
  return first;
}

void TbrBarCodeView::SetUpBarcode(const QString& data) {
  TbrBarcode& b = *barcode_;
  b.SetAngle(Params.Angle);
  b.SetRatio(Params.Ratio);
  b.SetModul(Params.Modul);
  b.SetChecksum(Params.CheckSum != 0);
  b.Color = FillColor == clNone ? clWhite : FillColor;
  b.ColorBar = clBlack;
  b.SetCheckSumMethod(csmModulo10);
  b.SetTyp(static_cast<TbrBarcodeType>(Params.BarType));
  b.SetText(data);
}

void TbrBarCodeView::Draw(TCanvas* canvas) {
  if (Width < 0 || Height < 0) return;
  if (Memo->Count() == 1 && Memo->Get(0).isEmpty()) return;
  ApplyBandAlign(canvas);
  ExpandedText->Assign(Memo.get());
  const QString data = BarcodeData();
  std::unique_ptr<TMetafile> bars;
  if (!data.trimmed().isEmpty()) {
    SetUpBarcode(data);
    try {
      const int barcodeWidth = barcode_->Width();
      (Sideways(Params.Angle) ? Height : Width) = barcodeWidth;
      if (barcode_->Text().trimmed() == u"0") return;
      bars = RecordBars();
    } catch (const Exception&) {
      // The build has reported it; the object stays without bars.
    }
  }
  PrepareGeometry();
  DrawFill();
  if (bars) Canvas->StretchDraw(DrawRect, bars.get());
  DrawFrame();
  RestoreGeometry();
}

// Bars and text go into a picture of the object's own size, stretched into
// the drawing rectangle, so that they scale with the page.
std::unique_ptr<TMetafile> TbrBarCodeView::RecordBars() {
  TbrBarcode& b = *barcode_;
  const int angle = RoundInt(Params.Angle);
  int barHeight = Sideways(Params.Angle) ? Width : Height;
  if (Params.ShowText) barHeight -= kHumanReadableRoom;
  b.SetLeft(0);
  b.SetTop(0);
  b.SetHeight(barHeight);
  if (b.Typ() == bcCodePostNet && angle == 0) {
    // The bars grow up from the bottom line, so the half bars stand on it.
    b.SetTop(barHeight);
    b.SetHeight(-barHeight);
  } else if (angle == 180) {
    b.SetTop(Height - barHeight);
  } else if (angle == 270) {
    b.SetLeft(Width - barHeight);
  }
  auto picture = std::make_unique<TMetafile>();
  {
    TMetafileCanvas recording(picture.get());
    // The text first: played back scaled, a text's cell is painted, and it
    // must not cut the ends off the bars beside it.
    if (Params.ShowText) DrawHumanReadable(recording, angle);
    b.DrawOnCanvas(&recording);
  }
  picture->SetWidth(Width);
  picture->SetHeight(Height);
  return picture;
}

void TbrBarCodeView::DrawHumanReadable(TCanvas& canvas, int angle) {
  TFont* font = canvas.Font();
  font->SetName(QStringLiteral("Courier New"));
  font->SetHeight(kHumanReadableHeight);
  font->SetColor(clBlack);
  font->SetStyle({});
  font->SetOrientation(angle * 10);
  canvas.Brush()->SetStyle(bsClear);
  const QString text = barcode_->Text();
  const int w = canvas.TextWidth(text);
  switch (angle) {
    case 0: canvas.TextOut((Width - w) / 2, Height - kHumanReadableHeight, text); break;
    case 90: canvas.TextOut(Width - kHumanReadableHeight, Height - (Height - w) / 2, text); break;
    case 180: canvas.TextOut(Width - (Width - w) / 2, kHumanReadableHeight, text); break;
    default: canvas.TextOut(kHumanReadableHeight, (Height - w) / 2, text); break;
  }
}

// A bracketed first line becomes its value (a failed evaluation prints
// nothing: "0"); a value the symbology refuses ends the build with the reason.
void TbrBarCodeView::ExpandForPage() {
  if (ExpandedText->Count() == 0) return;
  if (ExpandedText->Get(0).startsWith(u'[')) {
    QString value;
    try {
      value = VarToStr(ExpressionParser().Evaluate(ExpandedText->Get(0)));
    } catch (const Exception&) {
      value = QStringLiteral("0");
    }
    ExpandedText->Put(0, value);
  }
  const QString data = ExpandedText->Get(0);
  if (data.trimmed().isEmpty()) return;
  SetUpBarcode(data);
  try {
    barcode_->EncodeBarcode();
  } catch (const Exception& error) {
    ReportExpressionError(error.Message());
  }
}

void TbrBarCodeView::BuildPropertyList() {
  TbrView::BuildPropertyList();
  AddProperty(QStringLiteral("Barcode"), brprop::HasEditor | brprop::SingleSelection, [this] { OpenEditor(); });
  AddProperty(QStringLiteral("DataField"), brprop::Text | brprop::HasEditor | brprop::SingleSelection);
}

bool TbrBarCodeView::OpenEditor() { return TbrBarCodeForm::Edit(*this); }

// barcode := view check-sum show-text reserved bar-type modul ratio angle
void TbrBarCodeView::LoadFromStream(TStream& stream) {
  TbrView::LoadFromStream(stream);
  Params.CheckSum = stream.ReadByte();
  Params.ShowText = stream.ReadByte();
  Params.Reserved = stream.ReadByte();
  Params.BarType = stream.ReadByte();
  Params.Modul = stream.ReadInt32();
  Params.Ratio = stream.ReadDouble();
  Params.Angle = stream.ReadDouble();
}

void TbrBarCodeView::SaveToStream(TStream& stream) {
  TbrView::SaveToStream(stream);
  stream.WriteByte(Params.CheckSum);
  stream.WriteByte(Params.ShowText);
  stream.WriteByte(Params.Reserved);
  stream.WriteByte(Params.BarType);
  stream.WriteInt32(Params.Modul);
  stream.WriteDouble(Params.Ratio);
  stream.WriteDouble(Params.Angle);
}
