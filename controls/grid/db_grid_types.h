// The vocabulary of the control family's data grid: its option sets (one bit
// per value, in declaration order, as stored forms count them), the small
// enumerations, the event types, the per-cell drawing record and the line
// colours.
#pragma once

#include "platform/rtl/events.h"
#include "platform/rtl/persistent.h"
#include "platform/data/alignment.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/geometry.h"
#include "platform/ui/grids/grid_types.h"

#include <QtCore/QFlags>
#include <QtCore/QString>
#include <functional>

// Gives the grid and its event handlers the types they exchange. Choices that can be combined are
// QFlags sets, while a choice of one value is a plain enum. The drawing and title image records
// start with defaults, and the events hand them or single values over by pointer or non-const
// reference, so a handler answers by changing them. The line colours are an object tied to one
// grid. Grid, field and canvas types are only forward-declared, which is enough for pointers and
// references.
class TBrush;
class TCanvas;
class TdcCustomDBGrid;
class TdcGridHintWindow;
class TDataSet;
class TField;
class TFont;

// The bit position is part of the stored value: dgIndicator is the fourth name, so bit 3, value 8.
// Inserting or reordering a name would change the meaning of sets already stored, so a new option
// belongs after the last one. Bits 0 to 29 are taken, which leaves two in a 32-bit set.
enum TdcDBGridOption : unsigned {
  dgEditing = 1u << 0,
  dgAlwaysShowEditor = 1u << 1,
  dgTitles = 1u << 2,
  dgIndicator = 1u << 3,
  dgColumnResize = 1u << 4,
  dgColLines = 1u << 5,
  dgRowLines = 1u << 6,
  dgTabs = 1u << 7,
  dgRowSelect = 1u << 8,
  dgAlwaysShowSelection = 1u << 9,
  dgConfirmDelete = 1u << 10,
  dgCancelOnExit = 1u << 11,
  dgWordWrap = 1u << 12,
  dgPerfectRowFit = 1u << 13,
  dgMultiSelect = 1u << 14,
  dgShowFooter = 1u << 15,
  dgFooter3DCells = 1u << 16,
  dgNoLimitColSize = 1u << 17,
  dgTrailingEllipsis = 1u << 18,
  dgShowCellHint = 1u << 19,
  dgTabExitsOnLastCol = 1u << 20,
  dgFixedResizable = 1u << 21,
  dgFixedEditable = 1u << 22,
  dgProportionalColResize = 1u << 23,
  dgRowResize = 1u << 24,
  dgRowLinesDisableFixed = 1u << 25,
  dgColLinesDisableFixed = 1u << 26,
  dgFixedProportionalResize = 1u << 27,
  dgHideBottomDataLine = 1u << 28,
  dgDblClickColSizing = 1u << 29,
};
// Makes the set a type of its own, and the operators below let dgTitles | dgIndicator (4 | 8 = 12)
// yield that type instead of a bare integer.
Q_DECLARE_FLAGS(TdcDBGridOptions, TdcDBGridOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TdcDBGridOptions)

enum TdcDBGridKeyOption : unsigned { dgEnterToTab = 0x1, dgAllowDelete = 0x2, dgAllowInsert = 0x4 };
Q_DECLARE_FLAGS(TdcDBGridKeyOptions, TdcDBGridKeyOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TdcDBGridKeyOptions)

enum TdcEditControlOption : unsigned {
  ecoCheckboxSingleClick = 0x01,
  ecoSearchOwnerForm = 0x02,
  ecoDisableCustomControls = 0x04,
  ecoDisableDateTimePicker = 0x08,
  ecoDisableEditorIfReadOnly = 0x10,
};
// Each option has its own bit, so the full set is 0x1F and testing one option never picks up
// another.
Q_DECLARE_FLAGS(TdcEditControlOptions, TdcEditControlOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TdcEditControlOptions)

enum TdcMultiSelectOption : unsigned { msoAutoUnselect = 0x1, msoShiftSelect = 0x2 };
Q_DECLARE_FLAGS(TdcMultiSelectOptions, TdcMultiSelectOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TdcMultiSelectOptions)

enum TIndicatorColorType { icBlack, icYellow };
// One value at a time, not bits: pcsPadHeaderAndData is 2, so these must not be joined with |.
enum TdcPadColumnStyle { pcsPlain, pcsPadHeader, pcsPadHeaderAndData };
enum TdcGridLineStyle { glsSingle, gls3D, glsDynamic };

// What OnCalcTitleImage may set for one title or group header.
struct TdcTitleImageAttributes {
  // The default lies below the first index, 0, so a handler that leaves it alone names no image.
  int ImageIndex = -1;
  TAlignment Alignment = taRightJustify;
  int Margin = 3;
  bool IsGroupHeader = false;  // information only
};

// One cell being painted, handed to OnBeforeDrawCell and OnAfterDrawCell;
// valid only during that call.
struct TdcCustomDrawGridCellInfo {
  TRect Rect;
  // May be null, so a handler has to test it before reading the field.
  TField* Field = nullptr;
  TGridDrawState State;
  // Because of the -1, test this before using it as a column index.
  int DataCol = 0;  // -1 for the indicator column
  int DataRow = 0;  // -1 for the title row
  // This flag and the three below start true; a handler that leaves the record alone keeps the
  // defaults and clears a flag to opt out.
  bool PaintBackground = true;
  bool StartsGroup = true;
  bool ShowBottomLine = true;
  bool ShowText = true;
};

// The grid's line colours.
class TdcGridLineColors : public TPersistent {
public:
  explicit TdcGridLineColors(TdcCustomDBGrid* grid);
  void Assign(TPersistent* source) override;

  TColor DataColor() const { return dataColor_; }
  // Only declared here, as the grid is an incomplete type in this header and nothing can be called
  // on it.
  void SetDataColor(TColor value);
  TColor HighlightColor() const { return highlightColor_; }
  void SetHighlightColor(TColor value);
  TColor ShadowColor() const { return shadowColor_; }
  void SetShadowColor(TColor value);
  TColor FixedColor() const { return fixedColor_; }
  void SetFixedColor(TColor value);

private:
  void Changed();
  // Not owned: the class has no destructor that frees it, so the grid must outlive its colours.
  TdcCustomDBGrid* grid_;
  TColor dataColor_ = clSilver;
  // This and the shadow colour are system colours, which follow the desktop's scheme and need
  // resolving before their red, green and blue parts are read.
  TColor highlightColor_ = clBtnHighlight;
  TColor shadowColor_ = clBtnShadow;
  TColor fixedColor_ = clBlack;
};

// --- Events ---
using TTitleButtonClickEvent = std::function<void(TObject* Sender, const QString& AFieldName)>;
using TCalcTitleAttributesEvent = std::function<void(TObject* Sender, const QString& AFieldName, TFont* AFont,
                                                     TBrush* ABrush, TAlignment& ATitleAlignment)>;
using TdcDrawTitleCellEvent = std::function<void(TObject* Sender, TCanvas* Canvas, TField* Field,
                                                 const TRect& Rect, bool& DefaultDrawing)>;
using TdcDrawGroupHeaderCellEvent = std::function<void(TObject* Sender, TCanvas* Canvas,
                                                       const QString& GroupHeaderName, const TRect& Rect,
                                                       bool& DefaultDrawing)>;
using TdcCalcTitleImageEvent =
    std::function<void(TObject* Sender, TField* Field, TdcTitleImageAttributes& TitleImageAttributes)>;
using TDrawFooterCellEvent = std::function<void(TObject* Sender, TCanvas* Canvas, const TRect& FooterCellRect,
                                                TField* Field, const QString& FooterText, bool& DefaultDrawing)>;
using TColWidthChangedEvent = std::function<void(TObject* Sender, int Column)>;
using TdcLeftColChangedEvent = std::function<void(TObject* Sender, int NewLeftCol)>;
using TdcCreateGridHintWindowEvent =
    std::function<void(TObject* Sender, TdcGridHintWindow* HintWindow, TField* AField, const TRect& R,
                       bool& WordWrap, int& MaxWidth, int& MaxHeight, bool& DoDefault)>;
using TdcFieldChangedEvent = std::function<void(TObject* Sender, TField* Field)>;
using TdcDrawDataCellEvent =
    std::function<void(TObject* Sender, const TRect& Rect, TField* Field, TGridDrawState State)>;
using TdcCustomDrawCellEvent = std::function<void(TdcCustomDBGrid* Sender, TdcCustomDrawGridCellInfo* DrawCellInfo)>;
using TdcGridURLOpenEvent =
    std::function<void(TObject* Sender, QString& URLLink, TField* Field, bool& UseDefault)>;
using TdcDittoEvent = std::function<void(TObject* Sender, TDataSet* DataSet, TField* Field, QString& DittoValue,
                                         bool& AllowDitto)>;
