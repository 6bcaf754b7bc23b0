// TbrView: what every object on a template page has: position and size,
// frame and fill, a text (Memo) and a script, option flags, designer
// restrictions, band alignment, the template record (written and read in
// report/stream/object_records.cpp) and the drawing steps all classes share.
//
// Invariants:
//  1. Drawing always runs ApplyBandAlign, PrepareGeometry, the class's own
//     drawing, then RestoreGeometry, so the template geometry survives scaling.
//  2. Lengths are report pixels of the design surface; scales and offsets
//     apply only between PrepareGeometry and RestoreGeometry.
#pragma once

#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/geometry.h"
#include "report/objects/report_object.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <cstdint>
#include <functional>
#include <memory>

class TCanvas;
class TRegion;
class TStream;
class TStringList;
class TDataSet;
class TField;
class TbrBand;
class TMenuItem;
class TPopupMenu;

// Type codes of the stored objects.
namespace brtype {
constexpr std::uint8_t Memo = 0;
constexpr std::uint8_t Picture = 1;
constexpr std::uint8_t Band = 2;
constexpr std::uint8_t SubReport = 3;
constexpr std::uint8_t Line = 4;
constexpr std::uint8_t AddIn = 10;
}  // namespace brtype

// Frame sides of FrameTyp.
constexpr std::uint16_t frRight = 1;
constexpr std::uint16_t frBottom = 2;
constexpr std::uint16_t frLeft = 4;
constexpr std::uint16_t frTop = 8;

// Line styles of FrameStyle (psDouble has no platform pen style).
constexpr std::uint16_t frameSolid = 0;
constexpr std::uint16_t frameDouble = 5;


enum TbrBandAlign : std::uint8_t { baNone, baLeft, baRight, baCenter, baWidth, baBottom, baTop, baRest };

// Designer restrictions.
constexpr std::uint16_t rfDontEditMemo = 1;
constexpr std::uint16_t rfDontEditScript = 2;
constexpr std::uint16_t rfDontEditContents = 4;
constexpr std::uint16_t rfDontModify = 8;
constexpr std::uint16_t rfDontSize = 16;
constexpr std::uint16_t rfDontMove = 32;
constexpr std::uint16_t rfDontDelete = 64;

// What the values a text's brackets put in were.
struct TbrExpandedKinds {
  int texts = 0;   // texts shown as they are (codes, names, document numbers)
  int others = 0;  // numbers, dates and texts a display format turned into numbers
};

class TbrView : public TbrObject {
public:
  TbrView();
  ~TbrView() override;

  // --- Template data ---
  QString Name;
  std::uint8_t TypeCode = brtype::AddIn;
  QString AddInClass;  // the registered class name an add-in object is stored under
  std::uint8_t RecordVersion = 2;
  std::uint8_t RecordSubVersion = 0;
  std::int32_t ID = 0;
  int Left = 0, Top = 0, Width = 0, Height = 0;
  std::uint16_t Flags = 1;  // bit 0: stretched, for every class that uses it
  std::uint16_t FrameTyp = 0;
  float FrameWidth = 1;
  TColor FrameColor = 0;
  std::uint16_t FrameStyle = frameSolid;
  TColor FillColor = clNone;
  std::int32_t FormatCode;   // display format word; see report/engine/display_format.h
  QString FormatString;      // custom pattern; bands keep their data source or condition here
  bool Visible = true;
  int GapX = 2, GapY = 1;
  std::uint16_t Restrictions = 0;
  QString Tag;
  std::unique_ptr<TStringList> Memo;
  std::unique_ptr<TStringList> Script;
  std::uint8_t BandAlign = baNone;
  QString BaseName = QStringLiteral("View");

  // --- Run state ---
  bool Selected = false;
  double HScale = 1.0, VScale = 1.0;
  int HOffset = 0, VOffset = 0;
  bool DrawingForPrinter = false;
  bool PreparedPageMode = false;  // selects the prepared-page form of the record
  std::unique_ptr<TStringList> ExpandedText;
  TbrBand* ParentBand = nullptr;
  // The database field the object loads before it prints (set by page forming).
  TDataSet* BlobDataSet = nullptr;
  QString BlobFieldName;
  TCanvas* Canvas = nullptr;
  TRect DrawRect;  // inner rectangle from PrepareGeometry

  void SetBounds(int left, int top, int width, int height);
  bool Stretched() const { return Flags & 1; }

  // --- Named properties ---
  void WriteProperty(const QString& name, const Variant& value) override;
  Variant ReadProperty(const QString& name) override;
  Variant CallMethod(const QString& name, const Variant& first, const Variant& second,
                     const Variant& third) override;
  void BuildPropertyList() override;

  // --- Drawing ---
  virtual void DrawFill();
  virtual void DrawFrame();
  virtual void AfterLoad();
  // Takes the object's content from a database field; nothing here.
  virtual void LoadFromBlobField(TField* field);
  virtual void PrepareGeometry();
  virtual void RestoreGeometry();
  virtual void Draw(TCanvas* canvas) = 0;
  // The area drawing touches (frame included), grown by 10 pixels when extended.
  virtual TRect GetDrawRegion(bool extended) const;
  void ApplyBandAlign(TCanvas* canvas);
  // In the designer: the last band of the current page whose rectangle,
  // edges included, holds the object's top-left corner; null when none does.
  TbrView* FindParentBand() const;

  // --- Printing into a prepared page ---
  // Runs the object's before-print step and script, expands its text and
  // writes it in prepared-page form: type code, class name (add-ins), record.
  virtual void PrintToPage(TStream& stream);
  // The type code, the class name of an add-in and the prepared-page record.
  void WritePreparedRecord(TStream& stream);
  // Last step before the record is written: an object computes what its
  // prepared form shows; nothing here.
  virtual void ExpandForPage() {}
  // Hands the object, at its place, to the running export.
  virtual void ExportTo();

  // --- Template record ---
  virtual void LoadFromStream(TStream& stream);
  virtual void SaveToStream(TStream& stream);

  // --- Designer ---
  // Appends the object's own items to the page's right-button menu: here a
  // line and the stretched flag. A change made through them goes between the
  // designer's BeforeChange and AfterChange, so it is one undo step.
  virtual void AddPopupItems(TPopupMenu& menu);
  // The object's own editor (an add-in's dialog); true when the user
  // confirmed a change. Objects without one edit nothing.
  virtual bool OpenEditor() { return false; }

  // Copies everything the template record holds, through a record.
  void Assign(TbrView& source);
  // The template record as the current stream version writes it: two objects
  // with the same name and record are the same to the designer.
  QByteArray TemplateRecord();
  // Base name + the first free number from 1 to 10000; empty when all are taken.
  void CreateUniqueName();
  // Replaces every bracketed expression by its display text. With kinds,
  // counts the values put in that are texts shown as they are, and the others.
  QString ExpandBrackets(const QString& text, TbrExpandedKinds* kinds = nullptr);

protected:
  // Whether the class lists frame, fill, tag and alignment properties.
  virtual bool HasFrameProperties() const { return true; }
  virtual QString MemoPropertyName() const { return QStringLiteral("Memo"); }
  bool Designing() const;
  // Arial 8, regular, black: the font of designer captions.
  static void SetDesignerFont(TCanvas* canvas);
  // Frame line from (x1, y1) to (x2, y2) in the frame pen (styles, double lines).
  void DrawFrameLine(int x1, int y1, int x2, int y2);
  // The report's before-print step and the object's script, when a report is current.
  void RunBeforePrint();
  // Right and bottom edges of the scaled object, without frame insets.
  int ScaledRight() const;
  int ScaledBottom() const;

  // --- Pieces of the right-button items ---
  static void AddPopupLine(TPopupMenu& menu);
  // An item captioned from the string table that runs command.
  static TMenuItem* AddPopupItem(TPopupMenu& menu, int caption, std::function<void()> command);
  // An item ticked while the Flags bit is set; a click gives the bit its new
  // state on every selected object of the page that may be modified.
  TMenuItem* AddFlagItem(TPopupMenu& menu, int caption, std::uint16_t bit);
  // The same for this object alone.
  TMenuItem* AddOwnFlagItem(TPopupMenu& menu, int caption, std::uint16_t bit);
  // Runs change on every selected object of the designer's page that has
  // none of the restriction bits, as one change of the designer.
  static void ChangeSelected(std::uint16_t restriction, const std::function<void(TbrView&)>& change);

private:
  struct SavedGeometry {
    int left, top, width, height, gapX, gapY;
    float frameWidth;
  };
  SavedGeometry saved_{};
};
