// TxrComponent: every object of an XML report. The report owns every object
// (it frees them all); the parent link is the report's own tree (Parent and
// the ordered Objects), which is what is stored, drawn and printed. Bounds
// are pixels at 96 per inch relative to the parent, held as doubles.
//
// Invariants:
//  1. An object is in its parent's Objects exactly while Parent() is that parent.
//  2. Names are unique within one report, without regard to case.
//  3. While ParentFont is set, Font equals the parent's font: a font change
//     flows down to every child that follows its parent.
#pragma once

#include "platform/rtl/component.h"
#include "xmlreport/common/utilities.h"
#include "xmlreport/xml/stored_object.h"

#include <QtCore/QFlags>
#include <QtCore/QString>
#include <memory>
#include <vector>

class TCanvas;
class TFont;
class TList;
class TStream;
class TWinControl;
struct TTypeInfo;

enum TxrRestriction : unsigned { rfDontModify = 1, rfDontSize = 2, rfDontMove = 4, rfDontDelete = 8 };
Q_DECLARE_FLAGS(TxrRestrictions, TxrRestriction)
Q_DECLARE_OPERATORS_FOR_FLAGS(TxrRestrictions)

// Where a view places itself inside its parent (applied by ArrangeChildren).
enum TxrAlign { baNone, baLeft, baRight, baCenter, baWidth, baBottom };

struct TxrBounds {
  double Left = 0, Top = 0, Width = 0, Height = 0;
};

class TxrReportComponent;
class TxrStretcheable;
class TxrSubreport;

class TxrComponent : public TComponent, public TxrStoredObject {
public:
  // With a TxrComponent owner the object joins that owner's children and its
  // report owns it; any other owner owns it and no parent is set.
  explicit TxrComponent(TComponent* owner);
  // Detaches from the parent and frees the children.
  ~TxrComponent() override;

  // The designer's constructor: move and size restrictions apply to its objects.
  template <class T>
  static T* CreateForDesigner(TComponent* owner) {
    designing_ = true;
    T* object = nullptr;
    try {
      object = new T(owner);
    } catch (...) {
      designing_ = false;
      throw;
    }
    designing_ = false;
    return object;
  }

  TxrComponent* Parent() const { return parent_; }
  const std::vector<TxrComponent*>& Objects() const { return objects_; }
  virtual void AttachToParent(TxrComponent* parent);

  double Left() const { return bounds_.Left; }
  double Top() const { return bounds_.Top; }
  double Width() const { return bounds_.Width; }
  double Height() const { return bounds_.Height; }
  virtual void WriteLeft(double value);
  virtual void WriteTop(double value);
  virtual void WriteWidth(double value);
  virtual void WriteHeight(double value);
  void SetBounds(double left, double top, double width, double height);
  double GetAbsLeft() const;
  double GetAbsTop() const;

  TFont* Font() const { return font_.get(); }
  // Copies the font and stops following the parent's.
  virtual void WriteFont(TFont* font);
  bool ParentFont() const { return parentFont_; }
  virtual void WriteParentFont(bool value);
  bool Visible() const { return visible_; }
  virtual void WriteVisible(bool value);
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int value) { groupIndex_ = value; }
  TxrRestrictions Restrictions() const { return restrictions_; }
  void SetRestrictions(TxrRestrictions value) { restrictions_ = value; }
  bool DesignMode() const { return designMode_; }
  void SetDesignMode(bool value) { designMode_ = value; }
  bool PrinterOutput() const { return printerOutput_; }
  void SetPrinterOutput(bool value) { printerOutput_ = value; }
  bool StoreAllAttributes() const { return storeAllAttributes_; }
  void SetStoreAllAttributes(bool value) { storeAllAttributes_ = value; }
  const QString& DictionaryName() const { return dictionaryName_; }
  void SetDictionaryName(const QString& value) { dictionaryName_ = value; }
  // The stem of automatic names: "Memo" for TxrMemoView.
  QString NameStem() const;
  void SetNameStem(const QString& value) { nameStem_ = value; }
  TxrComponent* SourceObject() const { return sourceObject_; }
  void SetSourceObject(TxrComponent* value) { sourceObject_ = value; }
  TxrComponent* OriginBand() const { return originBand_; }
  void SetOriginBand(TxrComponent* value) { originBand_ = value; }
  const TxrBounds& SavedBounds() const { return savedBounds_; }

  // Raises the text of "prDupl" when another object of the report has the name.
  void SetName(const QString& newName) override;
  void MakeUniqueName();
  TxrComponent* OwningReport() const;
  TxrComponent* GetPage() const;
  // Every descendant, depth first, the object itself excluded.
  std::vector<TxrComponent*> GetAllObjects() const;
  // The children and all descendants as list objects scripts hold, refilled at each call.
  TList* ObjectsList();
  TList* AllObjectsList();
  TxrComponent* FindObjectByName(const QString& name) const;

  // Places the children that publish a TxrAlign "Align" (the views) next to
  // their neighbours on the same line, or centred, or at the bottom; bands
  // keep their places.
  virtual void ArrangeChildren();
  virtual void BeforeReportRun() {}
  virtual void Clear();
  // Replaces the object (and its children) by the stored one; the errors
  // met while reading are returned. A broken file raises and leaves the
  // object as it was.
  virtual QStringList LoadFromStream(TStream& stream);
  virtual void SaveToStream(TStream& stream, bool saveChildren = true, bool saveDefaultValues = false);
  void Assign(TPersistent* source) override;
  void AssignWithChildren(TxrComponent* source);
  virtual void EngineNotify(TObject* /*sender*/) {}
  // The object as a printed, stretching or sub-report object, null where it
  // is none: the engine asks this of every object for every row, and a type
  // search through the object's bases costs far more.
  virtual TxrReportComponent* AsPrinted() { return nullptr; }
  virtual TxrStretcheable* AsStretcheable() { return nullptr; }
  virtual TxrSubreport* AsSubreport() { return nullptr; }
  // Where the controls of dialog objects placed in this one sit; null for none.
  virtual TWinControl* ControlContainer() const { return nullptr; }
  // The attributes in which the object differs from reference.
  virtual QString DifferenceText(const TxrComponent* reference) const;
  QString FullAttributeText(const TxrComponent* reference) const;
  virtual QString DescriptionText() const;

  std::vector<TComponent*> StoredChildren() const override;

protected:
  virtual void FontChanged();
  // The stem when none was set: the class name less "Txr" and then "View".
  virtual QString DefaultNameStem() const;
  // The class name less its first "Txr" and then its first part.
  QString StemWithout(const QString& part) const;
  // The difference of the members every object has.
  QString CommonDifference(const TxrComponent* reference) const;
  void SaveBounds() { savedBounds_ = bounds_; }

private:
  void Detach();

  static bool designing_;  // set by CreateForDesigner for the one object it makes

  std::vector<TxrComponent*> objects_;
  TxrComponent* parent_ = nullptr;
  TxrBounds bounds_;
  std::unique_ptr<TFont> font_;
  bool parentFont_ = true;
  int groupIndex_ = 0;
  bool designMode_ = false;
  bool printerOutput_ = false;
  bool storeAllAttributes_ = false;
  TxrRestrictions restrictions_;
  bool visible_ = true;
  QString dictionaryName_;
  QString nameStem_;
  TxrComponent* sourceObject_ = nullptr;
  TxrBounds savedBounds_;
  TxrComponent* originBand_ = nullptr;
  std::unique_ptr<TList> objectsList_, allObjectsList_;  // made when a script first asks
};

// The published setter of a position or size of printed objects: a value
// from a file or a script beyond the largest coordinate is refused.
template <void (TxrComponent::*write)(double)>
auto CheckedCoordinate(const char16_t* property) {
  return [property](TxrComponent* object, double value) {
    (object->*write)(CheckedGeometry(value, xrMaxCoordinate, QString::fromUtf16(property)));
  };
}

// An object that is printed or shown, with the names of its script procedures.
class TxrReportComponent : public TxrComponent {
public:
  using TxrComponent::TxrComponent;

  QString OnAfterData, OnAfterPrint, OnBeforePrint, OnPreviewClick;

  TxrReportComponent* AsPrinted() override { return this; }

  virtual void Draw(TCanvas* canvas, double scaleX, double scaleY, double offsetX, double offsetY) = 0;
  virtual void BeginOutput() { SaveBounds(); }
  virtual void LoadContents() {}
  virtual void EndOutput();
  virtual QString ContentText() const { return QString(); }
};

// The restrictions' set type and the alignment's type, for descendants that publish them.
const TTypeInfo* TxrRestrictionsType();
const TTypeInfo* TxrAlignType();
