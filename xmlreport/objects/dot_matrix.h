// Objects of reports for dot-matrix (character) printers: every position,
// size and paper dimension snaps to a grid of character cells 9.6 pixels wide
// and 17 high (12-point "Courier New" at 96 pixels per inch with one pixel of
// line spacing), the font is that fixed face, and text attributes are printer
// font styles. Objects whose ParentFont is set take the page's styles.
#pragma once

#include "xmlreport/objects/memo_view.h"
#include "xmlreport/objects/report_page.h"

#include <QtCore/QFlags>

enum TxrDMPFontStyle : unsigned {
  fsxBold = 1, fsxItalic = 2, fsxUnderline = 4, fsxSuperScript = 8, fsxSubScript = 16, fsxCondensed = 32,
  fsxWide = 64, fsx12cpi = 128, fsx15cpi = 256
};
Q_DECLARE_FLAGS(TxrDMPFontStyles, TxrDMPFontStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(TxrDMPFontStyles)

constexpr double xrCharWidth = 9.6;
constexpr double xrCharHeight = 17;

class TxrDMPMemoView : public TxrCustomMemoView {
public:
  explicit TxrDMPMemoView(TComponent* owner);

  TxrDMPFontStyles FontStyle() const { return fontStyle_; }
  // Also stops following the page's styles.
  void SetFontStyle(TxrDMPFontStyles value);

  void WriteLeft(double value) override;
  void WriteTop(double value) override;
  void WriteWidth(double value) override;
  void WriteHeight(double value) override;
  void WriteParentFont(bool value) override;
  void PaintFrame() override;
  void Draw(TCanvas* canvas, double scaleX, double scaleY, double offsetX, double offsetY) override;
  void LoadContents() override;
  double CalcHeight() override;
  double CalcWidth() override;
  QString DifferenceText(const TxrComponent* reference) const override;
  QString DescriptionText() const override;

private:
  // "Courier New" 12 with the styles, and no extra spacing or gaps.
  void ApplyFixedFont();

  TxrDMPFontStyles fontStyle_;
};

class TxrDMPLineView : public TxrCustomLineView {
public:
  using TxrCustomLineView::TxrCustomLineView;

  TxrDMPFontStyles FontStyle() const { return fontStyle_; }
  void SetFontStyle(TxrDMPFontStyles value);

  // A line runs through the middle of its cells.
  void WriteLeft(double value) override;
  void WriteTop(double value) override;
  void WriteParentFont(bool value) override;
  QString DifferenceText(const TxrComponent* reference) const override;
  QString DescriptionText() const override;

private:
  TxrDMPFontStyles fontStyle_;
};

class TxrDMPPage : public TxrReportPage {
public:
  explicit TxrDMPPage(TComponent* owner);

  TxrDMPFontStyles FontStyle() const { return fontStyle_; }
  // The objects of the page that follow it take the new styles.
  void SetFontStyle(TxrDMPFontStyles value);

  void WritePaperWidth(double value) override;
  void WritePaperHeight(double value) override;
  void WritePaperSize(int value) override;

private:
  void RoundPaperToCells();

  TxrDMPFontStyles fontStyle_;
};

const TTypeInfo* TxrDMPFontStylesType();
// Puts the dot-matrix text and line into the designer's object registry.
void RegisterDotMatrixObjects();
