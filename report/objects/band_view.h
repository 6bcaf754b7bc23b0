// TbrBandView: the template object marking a strip of a report page (a
// title, a page header, a master data row, a group header ...). Page forming
// turns every band object into a run-time band that prints the objects
// inside the strip. Cross bands (types 18-20) are vertical strips.
#pragma once

#include "report/objects/view.h"

#include <QtCore/QString>
#include <cstdint>

enum TbrBandType : int {
  btReportTitle, btReportSummary, btPageHeader, btPageFooter, btMasterHeader, btMasterData,
  btMasterFooter, btDetailHeader, btDetailData, btDetailFooter, btSubDetailHeader,
  btSubDetailData, btSubDetailFooter, btOverlay, btColumnHeader, btColumnFooter, btGroupHeader,
  btGroupFooter, btCrossHeader, btCrossData, btCrossFooter, btChild, btNone
};
constexpr int BandTypeCount = 23;

// Flags of a band.
constexpr std::uint16_t bfStretched = 1;
constexpr std::uint16_t bfFormNewPage = 2;
constexpr std::uint16_t bfPrintIfSubsetEmpty = 4;
constexpr std::uint16_t bfBreaked = 8;
constexpr std::uint16_t bfOnFirstPage = 16;
constexpr std::uint16_t bfOnLastPage = 32;
constexpr std::uint16_t bfRepeatHeader = 64;
constexpr std::uint16_t bfPrintChildIfInvisible = 128;

class TbrBandView : public TbrView {
public:
  TbrBandView();

  // The band type lives in the low byte of FrameTyp.
  int GetBandType() const { return FrameTyp & 0xFF; }
  void SetBandType(int type) { FrameTyp = static_cast<std::uint16_t>(type & 0x7F); }
  bool IsCrossBand() const;

  // Data bands keep their data source and group headers their condition in FormatString.
  const QString& DataSource() const { return FormatString; }

  QString ChildBand;
  QString Master;
  int Columns = 1;
  int ColumnWidth = 200;
  int ColumnGap = 20;
  int NewColumnAfter = 1;

  // Designer drawing: the checker, the outline, the columns and the title.
  void Draw(TCanvas* canvas) override;
  // With band titles shown, the band and its title tab.
  TRect GetDrawRegion(bool extended) const override;
  // Length of the title tab: the title's width in Arial 8 plus 8, at least 100.
  int TitleWidth() const;

  void WriteProperty(const QString& name, const Variant& value) override;
  Variant ReadProperty(const QString& name) override;
  void BuildPropertyList() override;
  // The flags that mean something for the band's type.
  void AddPopupItems(TPopupMenu& menu) override;

  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) override;

protected:
  // The title tab outside the band: left of a cross band, above any other.
  TRect TitleTab() const;
  void DrawTitle(TCanvas* canvas, const QString& title);
  bool HasFrameProperties() const override { return false; }
  // The band's memo is its before-print script.
  QString MemoPropertyName() const override { return QStringLiteral("OnBeforePrint"); }
};
