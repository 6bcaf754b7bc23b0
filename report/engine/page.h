// TbrPage: one page of a report template: its paper, margins and page
// columns, whether it is a report or a dialog page, the dialog window's
// properties, the report objects placed on it and its script. Lengths are
// report pixels except the paper width and height, in tenths of a millimetre.
#pragma once

#include "report/objects/report_object.h"
#include "report/printing/report_printer.h"

#include <QtCore/QString>
#include <cstdint>
#include <memory>
#include <vector>

class TStream;
class TStringList;
class TbrView;

enum TbrPageType : std::uint8_t { ptReport, ptDialog };

// The stored bin of the printer's default bin.
constexpr int DefaultPageBin = 0xFFFF;

class TbrPage : public TbrObject {
public:
  TbrPage(int paperSize, int paperWidth, int paperHeight, int bin, int orientation);
  ~TbrPage() override;

  // --- Template data ---
  int PaperSize = 9;
  int PaperWidth = 0, PaperHeight = 0;  // tenths of a millimetre
  // 0 means the printer's unprintable offset.
  int MarginLeft = 0, MarginTop = 0, MarginRight = 0, MarginBottom = 0;
  std::uint8_t Orientation = 0;
  int Bin = DefaultPageBin;
  bool PrintToPrevPage = false;
  bool UseMargins = true;  // stored as "StretchToPrintable"; its negation is that property
  int Columns = 1;
  int ColumnGap = 0;
  std::uint8_t PageType = ptReport;
  QString Name;
  std::uint8_t BorderStyle = 3;  // 3 dialog, 2 sizeable
  QString Caption = QStringLiteral("Form");
  std::int32_t Color = static_cast<std::int32_t>(0x8000000F);
  int WindowLeft = 220, WindowTop = 120, WindowWidth = 380, WindowHeight = 300;
  std::uint8_t Position = 4;  // 0 designed, 4 screen centre
  std::unique_ptr<TStringList> Script;
  bool Visible = true;
  TbrPrnInfo PrnInfo;  // the printer's geometry for this paper
  int ModalResult = 0;  // a dialog page's result while a build runs; a script sets it through MODALRESULT

  // --- Objects, in creation order; the page owns them ---
  int Count() const { return static_cast<int>(objects_.size()); }
  TbrView* Object(int index) const { return objects_.at(index).get(); }
  TbrView* Add(std::unique_ptr<TbrView> object);
  // At the index, clamped to the list (the designer's undo puts objects back).
  TbrView* Insert(int index, std::unique_ptr<TbrView> object);
  void Delete(int index);
  // Moves the object at from to index to, clamped to the list (z-order).
  void Move(int from, int to);
  void Clear();
  int FindObjectByID(std::int32_t id) const;
  TbrView* FindObject(const QString& name) const;

  // Hands the paper to the printer and takes what it accepts; on a printer
  // error retries once with the custom size and the default bin.
  void ChangePaper(int size, int width, int height, int bin, int orientation);
  int LeftMargin() const;
  int TopMargin() const;
  int RightMargin() const;
  int BottomMargin() const;
  int PageWidthPixels() const;
  int PageHeightPixels() const;
  // "Page" + the smallest free number among the current report's pages.
  void CreateUniqueName();
  // The script goes to the designer's text and script editor on a dialog
  // control made for it (the editor shows that kind the script alone); the
  // page keeps the text the editor leaves. Nothing without a designer.
  void EditScript();

  void WriteProperty(const QString& name, const Variant& value) override;
  Variant ReadProperty(const QString& name) override;
  void BuildPropertyList() override;

  // The page record of the template stream (report/stream/page_record.cpp).
  void SaveToStream(TStream& stream) const;
  void LoadFromStream(TStream& stream);

private:
  std::vector<std::unique_ptr<TbrView>> objects_;
};

// Paper lengths: pixels = tenths x 18 / 50, rounded, and back.
int TenthsToPixels(int tenths);
int PixelsToTenths(int pixels);
