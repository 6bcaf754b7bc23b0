// TbrBarCodeView: the add-in report object that prints the first line of its
// text as a barcode, with an optional human-readable line under the bars, in
// one of four orientations. The first line is a literal or a bracketed
// expression evaluated while the report is built. Data the symbology cannot
// carry prints no bars: the build reports it once through the engine's error
// path, and drawing (preview, print) then leaves the object without bars.
#pragma once

#include "report/engine/object_factory.h"
#include "report/objects/view.h"

#include <QtCore/QString>
#include <cstdint>
#include <memory>

class TbrBarcode;
class TMetafile;

// The object's own record after the view record: 24 bytes, little-endian.
struct BarcodeParams {
  std::uint8_t CheckSum = 1;
  std::uint8_t ShowText = 1;
  std::uint8_t Reserved = 0;  // kept as read
  std::uint8_t BarType = 3;   // TbrBarcodeType
  std::int32_t Modul = 1;
  double Ratio = 2.0;
  double Angle = 0.0;
};

class TbrBarCodeView : public TbrView {
public:
  TbrBarCodeView();
  ~TbrBarCodeView() override;

  BarcodeParams Params;

  // The barcode set up from Params and the data of the expanded text, as
  // the object draws it.
  TbrBarcode& Barcode() const { return *barcode_; }
  // The first line of the expanded text, or the placeholder for a new object.
  QString BarcodeData() const;

  void Draw(TCanvas* canvas) override;
  void ExpandForPage() override;
  void BuildPropertyList() override;
  // The barcode editor; true when the user confirmed it.
  bool OpenEditor() override;
  // No right-button items of its own.
  void AddPopupItems(TPopupMenu& /*menu*/) override {}

  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) override;

private:
  void SetUpBarcode(const QString& data);
  std::unique_ptr<TMetafile> RecordBars();
  void DrawHumanReadable(TCanvas& canvas, int angle);

  std::unique_ptr<TbrBarcode> barcode_;
};

// The registry entry of the object's class ("TbrBarCodeView").
TbrAddInObjectInfo BarCodeViewAddIn();
