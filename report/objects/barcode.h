// TbrBarcode: turns a text into one of 23 barcode symbologies and draws it,
// rotated by any angle, on a canvas. The barcode object and its editor use it.
//
// Encoding gives a pattern string, one character per element:
//   "0"-"3" a space, "5"-"8" a bar, "A"-"D" a short bar (two fifths high),
// each of width class 0-3 (narrow, wide, wide x 3 / 2, wide x 2).
// Data a symbology cannot carry is refused with an exception, never dropped
// or replaced, so the bars always read as the text printed under them.
#pragma once

#include "platform/rtl/component.h"
#include "platform/rtl/events.h"
#include "platform/ui/graphics/color.h"

#include <QtCore/QString>
#include <cstdint>

class TCanvas;

enum TbrBarcodeType : std::uint8_t {
  bcCode_2_5_interleaved, bcCode_2_5_industrial, bcCode_2_5_matrix,
  bcCode39, bcCode39Extended,
  bcCode128A, bcCode128B, bcCode128C,
  bcCode93, bcCode93Extended,
  bcCodeMSI, bcCodePostNet, bcCodeCodabar,
  bcCodeEAN8, bcCodeEAN13, bcCodeUPC_A, bcCodeUPC_E0, bcCodeUPC_E1,
  bcCodeUPC_Supp2, bcCodeUPC_Supp5,
  bcCodeEAN128A, bcCodeEAN128B, bcCodeEAN128C
};
constexpr int BarcodeTypeCount = 23;

// The editor's type list and whether a type takes digits only.
struct TBCdata {
  const char* Name;
  bool Num;
};
const TBCdata& BarcodeTypeData(TbrBarcodeType type);

enum TbrCheckSumMethod : std::uint8_t { csmNone, csmModulo10 };

// An element of the pattern: width in pixels and kind.
struct TbrBarModule {
  int width;
  int kind;  // 0 space, 1 bar, 2 short bar
};

class TbrBarcode : public TComponent {
public:
  explicit TbrBarcode(TComponent* owner = nullptr);

  int Height() const { return height_; }
  void SetHeight(int value);
  const QString& Text() const { return text_; }
  void SetText(const QString& value);
  int Top() const { return top_; }
  void SetTop(int value);
  int Left() const { return left_; }
  void SetLeft(int value);
  // 1 to 49; other values are ignored.
  int Modul() const { return modul_; }
  void SetModul(int value);
  double Ratio() const { return ratio_; }
  void SetRatio(double value);
  TbrBarcodeType Typ() const { return typ_; }
  void SetTyp(TbrBarcodeType value);
  bool Checksum() const { return checksum_; }
  void SetChecksum(bool value);
  TbrCheckSumMethod CheckSumMethod() const { return checkSumMethod_; }
  void SetCheckSumMethod(TbrCheckSumMethod value) { checkSumMethod_ = value; }
  // Degrees, counter-clockwise on screen.
  double Angle() const { return angle_; }
  void SetAngle(double value);
  // Reading encodes; writing scales Modul.
  int Width();
  void SetWidth(int value);
  TColor Color = 0xFFFFFF;  // spaces
  TColor ColorBar = 0;      // bars

  TNotifyEvent OnChange;

  // The pattern of Text; may rewrite Text (padding, check digit).
  QString EncodeBarcode();
  TbrBarModule ModuleOf(QChar c) const;
  // Encodes and draws, leaving the canvas's font, pen and brush as they were.
  void DrawOnCanvas(TCanvas* canvas);
  void DrawBarcode(const QString& pattern, TCanvas* canvas);

protected:
  virtual void DoChange();

private:
  void ComputeModules();
  QString FixLength(int length) const;
  QString ApplyCheckDigit(const QString& digits) const;
  QString EncodeEANFamily();
  QString EncodeUPC_E();
  QString EncodeSupplement();
  QString EncodeCode128();
  QString EncodeCode93(const QString& data);

  int height_ = 0;
  QString text_;
  int top_ = 0, left_ = 0;
  int modul_ = 1;
  double ratio_ = 2.0;
  TbrBarcodeType typ_ = bcCodeEAN13;
  bool checksum_ = false;
  TbrCheckSumMethod checkSumMethod_ = csmModulo10;
  double angle_ = 0;
  int modules_[4] = {1, 2, 3, 4};
};

// Check digits shared with tests and the editor.
QString Modulo10CheckDigit(const QString& digits);  // appends the digit
QString Supp5CheckDigit(const QString& digits);      // drops the last character, appends the digit
int MSICheckDigit(const QString& digits);
// The UPC-A number a UPC-E number stands for (number system 0 or 1, six digits).
QString ExpandUPC_E(int numberSystem, const QString& sixDigits);
