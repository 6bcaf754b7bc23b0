/*
 * Makes the report engine usable from scripts by registering its constants, enumerations, classes
 * with their members and the function IIF in the global script. Creating the library object
 * registers them and destroying it takes them out again. A script call reaches a small call-back,
 * which converts the Variant arguments or unwraps the objects in them, calls the engine object and
 * hands the result back as a Variant or an object handle. Classes have to be registered before
 * their members, because members are attached to a class entry that is looked up by name.
 */
#include "xmlreport/script/report_classes_library.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/list.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/variant.h"
#include "script/libraries/library_registration.h"
#include "script/libraries/script_streams.h"
#include "script/object_handles.h"
#include "script/scope.h"
#include "xmlreport/common/start_up.h"
#include "xmlreport/data/data_set.h"
#include "xmlreport/data/report_options.h"
#include "xmlreport/data/variables.h"
#include "xmlreport/engine/engine.h"
#include "xmlreport/engine/report.h"
#include "xmlreport/objects/bands.h"
#include "xmlreport/objects/dialog_control.h"
#include "xmlreport/objects/dialog_page.h"
#include "xmlreport/objects/memo_view.h"
#include "xmlreport/objects/picture_view.h"
#include "xmlreport/objects/view.h"
#include "xmlreport/prepared/preview_pages.h"

#include <QtCore/QFile>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Engine objects travel to scripts as handles wrapped in a Variant. ObjectArgument does the
// reverse for objects that scripts pass in.
Variant ObjectResult(TObject* object) { return Variant(ScriptHandleOf(object)); }

// The measures agree with 96 units to the inch: 96 / 2.54 is 37.7953 for a centimetre, and a tenth
// of an inch is 9.6. Currency keeps four decimals, so 3.77953, which has five, is passed as a
// plain double.
void AddReportConstants(TscScript& global) {
  const QString measure = QStringLiteral("Extended");
  global.AddConst(QStringLiteral("br01cm"), measure, 3.77953);
  global.AddConst(QStringLiteral("br1cm"), measure, Currency::FromDouble(37.7953));
  global.AddConst(QStringLiteral("br01in"), measure, Currency::FromDouble(9.6));
  global.AddConst(QStringLiteral("br1in"), measure, 96);
  global.AddConst(QStringLiteral("br1CharX"), measure, Currency::FromDouble(9.6));
  global.AddConst(QStringLiteral("br1CharY"), measure, 17);
  AddLibraryConstants(global, {{"clTransparent", 0x1FFFFFFF}, {"crHand", crHand}, {"crZoom", crZoom}, {"crFormat", crFormat}});
}

// The shape kinds are the engine's own list, so each kind draws what its name says.
QString EngineMembers(const QString& typeName) { return TypeInfoByName(typeName)->EnumNames.join(QStringLiteral(", ")); }

// Scripts name the outline button pbTree; the engine has no refresh button,
// so pbRefresh sets no bit. Every other name has the engine's bit.
std::vector<std::pair<QString, int>> ScriptPreviewButtons() {
  return {{QStringLiteral("pbPrint"), pbPrint},         {QStringLiteral("pbLoad"), pbLoad},
          {QStringLiteral("pbSave"), pbSave},           {QStringLiteral("pbExport"), pbExport},
          {QStringLiteral("pbZoom"), pbZoom},           {QStringLiteral("pbFind"), pbFind},
          {QStringLiteral("pbTree"), pbOutline},        {QStringLiteral("pbPageSetup"), pbPageSetup},
          {QStringLiteral("pbRefresh"), 0},             {QStringLiteral("pbTools"), pbTools},
          {QStringLiteral("pbEdit"), pbEdit},           {QStringLiteral("pbNavigator"), pbNavigator}};
}

void AddReportTypes(TscScript& global) {
  // A null member list means that the names are fetched from the engine. The written lists have to
  // keep step with the engine's enumerations by hand, in order as well as in names, since values
  // cross over as plain integers.
  const std::pair<const char*, const char*> enums[] = {
      {"TxrStretchMode", "smDontStretch, smActualHeight, smMaxHeight"},
      {"TxrShiftMode", "smDontShift, smAlways, smWhenOverlapped"},
      {"TxrDuplexMode", "dmNone, dmVertical, dmHorizontal"},
      {"TxrAlign", "baNone, baLeft, baRight, baCenter, baWidth, baBottom"},
      {"TxrFrameStyle", "fsSolid, fsDash, fsDot, fsDashDot, fsDashDotDot, fsDouble"},
      {"TxrHAlign", "haLeft, haRight, haCenter, haBlock"},
      {"TxrVAlign", "vaTop, vaBottom, vaCenter"},
      {"TxrShapeKind", nullptr},
      {"TxrZoomMode", "zmDefault, zmWholePage, zmPageWidth, zmManyPages"},
      {"TxrPrintPages", "ppAll, ppOdd, ppEven"},
      {"TxrRangeBegin", "rbFirst, rbCurrent"},
      {"TxrRangeEnd", "reLast, reCurrent, reCount"},
      {"TxrFieldType", "fftNumeric, fftString, fftBoolean"},
  };
  for (const auto& [name, members] : enums) {
    const QString typeName = QString::fromLatin1(name);
    // EngineMembers joins the names with a comma and a space, the same form as the lists written
    // above, so AddEnum gets one format from both sources. It needs the type name to be known to
    // the engine's type information, as the lookup result is used directly.
    global.AddEnum(typeName, members ? QString::fromLatin1(members) : EngineMembers(typeName));
  }
  global.AddEnumSet(QStringLiteral("TxrFrameTypes"), QStringLiteral("ftLeft, ftRight, ftTop, ftBottom"));
  global.AddEnumSet(QStringLiteral("TxrRestrictions"), QStringLiteral("rfDontModify, rfDontSize, rfDontMove, rfDontDelete"));
  // Registered with explicit values instead of a list of names, because the bits are the engine's
  // own and pbRefresh has none. Combining pbPrint with pbRefresh therefore gives the same value as
  // pbPrint alone.
  global.AddEnumValues(QStringLiteral("TxrPreviewButtons"), ScriptPreviewButtons());
  global.AddEnumSet(QStringLiteral("TxrDMPFontStyles"),
                    QStringLiteral("fsxBold, fsxItalic, fsxUnderline, fsxSuperScript, fsxSubScript, fsxCondensed, "
                                   "fsxWide, fsx12cpi, fsx15cpi"));
}

// The classes in their order; ancestors come from the class registry.
const char* const kReportClassNames[] = {
    "TxrDataSet", "TxrUserDataSet", "TxrCustomDBDataSet", "TxrComponent", "TxrReportComponent", "TxrDialogComponent",
    "TxrDialogControl", "TxrFrame", "TxrHighlight", "TxrView", "TxrShapeView", "TxrSubreport", "TxrStretcheable",
    "TxrCustomMemoView", "TxrMemoView", "TxrSysMemoView", "TxrDMPMemoView", "TxrCustomLineView", "TxrLineView",
    "TxrDMPLineView", "TxrPictureView", "TxrBand", "TxrDataBand", "TxrHeader", "TxrFooter", "TxrPageHeader",
    "TxrPageFooter", "TxrColumnHeader", "TxrColumnFooter", "TxrGroupHeader", "TxrGroupFooter", "TxrReportTitle",
    "TxrReportSummary", "TxrChild", "TxrOverlay", "TxrMasterData", "TxrDetailData", "TxrSubdetailData",
    "TxrDataBand4", "TxrDataBand5", "TxrDataBand6", "TxrPage", "TxrReportPage", "TxrDialogPage", "TxrDMPPage",
    "TxrEngineOptions", "TxrPrintOptions", "TxrPreviewOptions", "TxrReportOptions", "TxrVariable", "TxrVariables", "TxrReport",
    "TxrCustomEngine", "TxrEngine", "TxrCustomOutline", "TxrOutline"};

// The cast is not checked at run time. It relies on T being the class on which the member is
// registered, or an ancestor of it, so a call-back must not be moved to an unrelated class without
// changing T.
template <class T>
T* Self(TObject* self) {
  return static_cast<T*>(self);
}

// A method whose call-back runs the operation and answers nothing.
template <class T, class Operation>
void AddProcedure(TscClassVariable& item, const char* declaration, Operation operation) {
  // The operation is captured by value because the call-back runs long after this function has
  // returned.
  item.AddMethod(QString::fromLatin1(declaration), [operation](TObject* self, TscArgs& args) {
    operation(*Self<T>(self), args);
    return NoResult();
  });
}

void AddDataSetMembers(TscClassVariable& item) {
  using D = TxrDataSet;
  AddProcedure<D>(item, "procedure Open", [](D& d, TscArgs&) { d.Open(); });
  AddProcedure<D>(item, "procedure Close", [](D& d, TscArgs&) { d.Close(); });
  AddProcedure<D>(item, "procedure First", [](D& d, TscArgs&) { d.First(); });
  AddProcedure<D>(item, "procedure Next", [](D& d, TscArgs&) { d.Next(); });
  AddProcedure<D>(item, "procedure Prior", [](D& d, TscArgs&) { d.Prior(); });
  item.AddMethod(QStringLiteral("function Eof: Boolean"), [](TObject* self, TscArgs&) { return Variant(Self<D>(self)->Eof()); });
  item.AddMethod(QStringLiteral("function FieldsCount: Integer"),
                 [](TObject* self, TscArgs&) { return Variant(Self<D>(self)->FieldsCount()); });
  item.AddMethod(QStringLiteral("function HasField(const fName: String): Boolean"),
                 [](TObject* self, TscArgs& a) { return Variant(Self<D>(self)->HasField(VarToStr(a[0]))); });
  item.AddMethod(QStringLiteral("function IsBlobField(const fName: String): Boolean"),
                 [](TObject* self, TscArgs& a) { return Variant(Self<D>(self)->IsBlobField(VarToStr(a[0]))); });
  AddProcedure<D>(item, "procedure GetFieldList(List: TStrings)", [](D& d, TscArgs& a) {
    // An argument that is not a string list makes the call do nothing; the script gets no error.
    if (auto* list = dynamic_cast<TStrings*>(ObjectArgument(a[0]))) d.GetFieldList(*list);
  });
  item.AddProperty(QStringLiteral("RecNo"), QStringLiteral("Integer"), [](TObject* self) { return Variant(Self<D>(self)->RecNo()); });
  const QString byName = QStringLiteral("String");
  // The properties from here on are indexed by field name, which arrives as a[0]. No setter is
  // given, so scripts can only read them.
  item.AddIndexProperty(QStringLiteral("DisplayText"), byName, QStringLiteral("String"),
                        [](TObject* self, TscArgs& a) { return Variant(Self<D>(self)->DisplayTextOf(VarToStr(a[0]))); });
  item.AddIndexProperty(QStringLiteral("DisplayWidth"), byName, QStringLiteral("Integer"),
                        [](TObject* self, TscArgs& a) { return Variant(Self<D>(self)->DisplayWidthOf(VarToStr(a[0]))); });
  item.AddIndexProperty(QStringLiteral("FieldType"), byName, QStringLiteral("TxrFieldType"), [](TObject* self, TscArgs& a) {
    // The engine's enumeration value is passed as its number, so the order fftNumeric, fftString,
    // fftBoolean in the type table must match the engine's.
    return Variant(static_cast<int>(Self<D>(self)->FieldTypeOf(VarToStr(a[0]))));
  });
  // The field value is already a Variant and goes to the script unconverted, which keeps its own
  // type.
  item.AddIndexProperty(QStringLiteral("Value"), byName, QStringLiteral("Variant"),
                        [](TObject* self, TscArgs& a) { return Self<D>(self)->ValueOf(VarToStr(a[0])); });
}

void AddComponentMembers(TscClassVariable& item) {
  using C = TxrComponent;
  AddProcedure<C>(item, "procedure Clear", [](C& c, TscArgs&) { c.Clear(); });
  AddProcedure<C>(item, "procedure LoadFromStream(Stream: TStream)", [](C& c, TscArgs& a) {
    // Script streams are TscStream wrappers; the component works on the stream inside. Any other
    // object leaves the component as it was.
    if (auto* stream = dynamic_cast<TscStream*>(ObjectArgument(a[0]))) c.LoadFromStream(stream->Stream());
  });
  AddProcedure<C>(item, "procedure SaveToStream(Stream: TStream; SaveChildren: Boolean = True)", [](C& c, TscArgs& a) {
    // a[1] is read without counting the arguments, so it depends on the default in the declaration
    // to be there when the script leaves it out. The last argument is fixed at false and cannot be
    // chosen by scripts.
    if (auto* stream = dynamic_cast<TscStream*>(ObjectArgument(a[0]))) c.SaveToStream(stream->Stream(), a[1].AsBoolean(), false);
  });
  AddProcedure<C>(item, "procedure SetBounds(ALeft, ATop, AWidth, AHeight: Extended)", [](C& c, TscArgs& a) {
    c.SetBounds(a[0].AsDouble(), a[1].AsDouble(), a[2].AsDouble(), a[3].AsDouble());
  });
  item.AddProperty(QStringLiteral("Objects"), QStringLiteral("TList"),
                   [](TObject* self) { return ObjectResult(Self<C>(self)->ObjectsList()); });
  item.AddProperty(QStringLiteral("AllObjects"), QStringLiteral("TList"),
                   [](TObject* self) { return ObjectResult(Self<C>(self)->AllObjectsList()); });
  item.AddProperty(
      QStringLiteral("Parent"), QStringLiteral("TxrComponent"), [](TObject* self) { return ObjectResult(Self<C>(self)->Parent()); },
      [](TObject* self, const Variant& value) {
        // Assigning an object that is not a component passes null to AttachToParent, so the
        // assignment is not ignored as a wrong stream is above.
        Self<C>(self)->AttachToParent(dynamic_cast<TxrComponent*>(ObjectArgument(value)));
      });
  // Page and the absolute positions are worked out by getters and have no setter; a script moves a
  // component through SetBounds or Parent.
  item.AddProperty(QStringLiteral("Page"), QStringLiteral("TxrPage"),
                   [](TObject* self) { return ObjectResult(Self<C>(self)->GetPage()); });
  item.AddProperty(QStringLiteral("AbsLeft"), QStringLiteral("Extended"),
                   [](TObject* self) { return Variant(Self<C>(self)->GetAbsLeft()); });
  item.AddProperty(QStringLiteral("AbsTop"), QStringLiteral("Extended"),
                   [](TObject* self) { return Variant(Self<C>(self)->GetAbsTop()); });
}

// Handles the classes that need only one or two members, looking each up itself. If a class is not
// registered, its members are left out silently and the rest still go in.
void AddViewMembers(TscScript& global) {
  if (TscClassVariable* control = global.FindClass(QStringLiteral("TxrDialogControl")))
    AddProcedure<TxrDialogControl>(*control, "procedure SetFocus", [](TxrDialogControl& c, TscArgs&) { c.SetFocus(); });
  if (TscClassVariable* stretcheable = global.FindClass(QStringLiteral("TxrStretcheable")))
    stretcheable->AddMethod(QStringLiteral("function CalcHeight: Extended"),
                            [](TObject* self, TscArgs&) { return Variant(Self<TxrStretcheable>(self)->CalcHeight()); });
  if (TscClassVariable* memo = global.FindClass(QStringLiteral("TxrCustomMemoView"))) {
    using M = TxrCustomMemoView;
    memo->AddMethod(QStringLiteral("function CalcWidth: Extended"),
                    [](TObject* self, TscArgs&) { return Variant(Self<M>(self)->CalcWidth()); });
    memo->AddProperty(
        QStringLiteral("Text"), QStringLiteral("String"), [](TObject* self) { return Variant(Self<M>(self)->GetText()); },
        [](TObject* self, const Variant& value) { Self<M>(self)->SetText(VarToStr(value)); });
  }
  if (TscClassVariable* picture = global.FindClass(QStringLiteral("TxrPictureView")))
    AddProcedure<TxrPictureView>(*picture, "procedure LoadFromFile(filename: String)",
                                 [](TxrPictureView& p, TscArgs& a) { p.LoadFile(VarToStr(a[0])); });
  // Overflow is a plain field of the band, offered for reading only.
  if (TscClassVariable* band = global.FindClass(QStringLiteral("TxrBand")))
    band->AddProperty(QStringLiteral("Overflow"), QStringLiteral("Boolean"),
                      [](TObject* self) { return Variant(Self<TxrBand>(self)->Overflow); });
  if (TscClassVariable* dialog = global.FindClass(QStringLiteral("TxrDialogPage")))
    dialog->AddProperty(
        QStringLiteral("ModalResult"), QStringLiteral("Integer"),
        [](TObject* self) { return Variant(static_cast<int>(Self<TxrDialogPage>(self)->ModalResult())); },
        [](TObject* self, const Variant& value) {
          // The script sees the modal result as an integer, so it is cast in both directions and a
          // number is not checked against the known results.
          Self<TxrDialogPage>(self)->SetModalResult(static_cast<TModalResult>(value.AsInteger()));
        });
}

void AddVariablesMembers(TscClassVariable& item) {
  // As the default property it can be used by indexing the object itself. For Vars['Total'] := 5
  // the setter receives the name 'Total' in a[0] and the new value 5 in a[1].
  item.AddDefaultProperty(
      QStringLiteral("Variables"), QStringLiteral("String"), QStringLiteral("Variant"),
      [](TObject* self, TscArgs& a) { return Self<TxrVariables>(self)->GetVariable(VarToStr(a[0])); },
      [](TObject* self, TscArgs& a) {
        Self<TxrVariables>(self)->SetVariable(VarToStr(a[0]), a[1]);
        return NoResult();
      });
}

void AddReportMembers(TscClassVariable& item) {
  using R = TxrReport;
  // Calc already answers with a Variant, so its result is returned as it is, while the data set
  // below has to be turned into a handle.
  item.AddMethod(QStringLiteral("function Calc(const Expr: String): Variant"),
                 [](TObject* self, TscArgs& a) { return Self<R>(self)->Calc(VarToStr(a[0])); });
  item.AddMethod(QStringLiteral("function GetDataset(const Alias: String): TxrDataset"),
                 [](TObject* self, TscArgs& a) { return ObjectResult(Self<R>(self)->GetDataset(VarToStr(a[0]))); });
  // The Boolean lets a script test whether loading worked; SaveToFile is declared as a procedure
  // and gives the script no such answer.
  item.AddMethod(QStringLiteral("function LoadFromFile(const FileName: String): Boolean"),
                 [](TObject* self, TscArgs& a) { return Variant(Self<R>(self)->LoadFromFile(VarToStr(a[0]))); });
  AddProcedure<R>(item, "procedure SaveToFile(const FileName: String)", [](R& r, TscArgs& a) { r.SaveToFile(VarToStr(a[0])); });
}

void AddEngineMembers(TscClassVariable& item) {
  using E = TxrCustomEngine;
  // The members are put on TxrCustomEngine and cast to it, so the call-backs use nothing that
  // belongs to TxrEngine alone.
  AddProcedure<E>(item, "procedure AddAnchor(const Text: String)", [](E& e, TscArgs& a) { e.AddAnchor(VarToStr(a[0])); });
  AddProcedure<E>(item, "procedure NewPage", [](E& e, TscArgs&) { e.NewPage(); });
  AddProcedure<E>(item, "procedure NewColumn", [](E& e, TscArgs&) { e.NewColumn(); });
  AddProcedure<E>(item, "procedure ShowBand(Band: TxrBand)", [](E& e, TscArgs& a) {
    // The engine is called only with a real band; another component or object is passed over
    // without an error.
    if (auto* band = dynamic_cast<TxrBand*>(ObjectArgument(a[0]))) e.ShowBand(band);
  });
  AddProcedure<E>(item, "procedure StopReport", [](E& e, TscArgs&) { e.StopReport(); });
  item.AddMethod(QStringLiteral("function FreeSpace: Extended"),
                 [](TObject* self, TscArgs&) { return Variant(Self<E>(self)->FreeSpace()); });
  item.AddMethod(QStringLiteral("function GetAnchorPage(const Text: String): Integer"),
                 [](TObject* self, TscArgs& a) { return Variant(Self<E>(self)->GetAnchorPage(VarToStr(a[0]))); });
}

void AddOutlineMembers(TscClassVariable& item) {
  using O = TxrCustomOutline;
  AddProcedure<O>(item, "procedure AddItem(const Text: String)", [](O& o, TscArgs& a) {
    // The script supplies only the text; the position is the engine's current height at the moment
    // of the call, rounded to a whole number with halves away from zero, so 120.5 is stored as
    // 121. The outline must already have its engine, since CurY is read through it.
    o.AddItem(VarToStr(a[0]), static_cast<int>(std::lround(o.GetEngine()->CurY)));
  });
  AddProcedure<O>(item, "procedure LevelRoot", [](O& o, TscArgs&) { o.LevelRoot(); });
  AddProcedure<O>(item, "procedure LevelUp", [](O& o, TscArgs&) { o.LevelUp(); });
}

void AddReportClasses(TscScript& global) {
  // The whole list is registered before any member is added. Done the other way round, the lookups
  // below would find no class and the members would be missing without any message.
  for (const char* name : kReportClassNames) AddLibraryClass(GetClass(QString::fromLatin1(name)));
  // The members are added through a plain function pointer, so the functions passed in cannot
  // carry state of their own. A name that is not registered is skipped, which means a misspelt one
  // shows up only as missing members in scripts.
  const auto withClass = [&global](const char* name, void (*add)(TscClassVariable&)) {
    if (TscClassVariable* item = global.FindClass(QString::fromLatin1(name))) add(*item);
  };
  withClass("TxrDataSet", AddDataSetMembers);
  withClass("TxrComponent", AddComponentMembers);
  // Takes the whole script instead of one class entry because its members are spread over six
  // classes.
  AddViewMembers(global);
  withClass("TxrVariables", AddVariablesMembers);
  withClass("TxrReport", AddReportMembers);
  withClass("TxrCustomEngine", AddEngineMembers);
  withClass("TxrCustomOutline", AddOutlineMembers);
}

}  // namespace

TscReportClassesLibrary::TscReportClassesLibrary() {
  TscScript& global = *GlobalScript();
  // Marks what is registered during its lifetime as belonging to this library, so that the
  // destructor can find it. It must stay a named variable for the length of the constructor; a
  // temporary would end before the first registration.
  TscAddedByScope addedBy(global, this);
  AddReportConstants(global);
  // The types go in ahead of the classes because member declarations name them, as the FieldType
  // property does with TxrFieldType.
  AddReportTypes(global);
  AddReportClasses(global);
  // Both values arrive as finished arguments, so both are evaluated whichever one is chosen: IIF(N
  // <> 0, 1 / N, 0) still divides when N is 0. Anything that does not equal True selects the
  // second value.
  global.AddMethod(
      QStringLiteral("function IIF(Expr: Boolean; TrueValue, FalseValue: Variant): Variant"),
      [](TscArgs& a) { return a[0] == Variant(true) ? a[1] : a[2]; }, QStringLiteral("ctOther"));
}

// Uses the same pointer that the constructor registered under, so only this library's items leave
// the global script.
TscReportClassesLibrary::~TscReportClassesLibrary() { RemoveLibraryItems(this); }
