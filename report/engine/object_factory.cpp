/*
 * Creates report objects, turns dotted names in expressions into an object and a property, and
 * records expression errors. Built-in types come from a fixed switch, add-in types from a registry
 * searched by class name, and both draw their ID from one counter. Resolving and error recording
 * rely on the shared run state, so the current view and report must be set before an expression is
 * evaluated.
 */
#include "report/engine/object_factory.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/string_utils.h"
#include "report/engine/globals.h"
#include "report/engine/page.h"
#include "report/engine/report_template.h"
#include "report/engine/strings.h"
#include "report/objects/band_view.h"
#include "report/objects/barcode_view.h"
#include "report/objects/line_view.h"
#include "report/objects/memo_view.h"
#include "report/objects/picture_view.h"
#include "report/objects/sub_report_view.h"

#include <vector>

namespace {

// The engine's own add-in classes are there from the first use on.
std::vector<TbrAddInObjectInfo>& AddIns() {
  // The bar code class takes one of the 32 places, which leaves 31 for other modules.
  static std::vector<TbrAddInObjectInfo> addIns{BarCodeViewAddIn()};
  return addIns;
}

// Only grows: IDs stay unique for the life of the program.
std::int32_t& ObjectCounter() {
  static std::int32_t counter = 0;
  return counter;
}

std::unique_ptr<TbrView> CreateBuiltIn(int typeCode) {
  switch (typeCode) {
    case brtype::Memo: return std::make_unique<TbrMemoView>();
    case brtype::Picture: return std::make_unique<TbrPictureView>();
    case brtype::Band: return std::make_unique<TbrBandView>();
    case brtype::SubReport: return std::make_unique<TbrSubReportView>();
    case brtype::Line: return std::make_unique<TbrLineView>();
    default: return nullptr;
  }
}

void AddAddInObject(TbrAddInObjectInfo info) {
  auto& addIns = AddIns();
  // Looked for before the limit is tested, so repeating a known class does no harm when the
  // registry is full.
  for (const auto& registered : addIns)
    if (registered.ClassName == info.ClassName) return;
  if (addIns.size() >= MaxAddInObjects) throw EInvalidOperation(QStringLiteral("Too many report add-in objects"));
  addIns.push_back(std::move(info));
}

}  // namespace

void RegisterAddInObject(const QString& className, TbrViewFactory create, TBitmap* bitmap, const QString& hint) {
  AddAddInObject({className, std::move(create), bitmap, hint});
}

void RegisterDialogControl(const QString& className, TbrViewFactory create, TBitmap* bitmap, const QString& hint) {
  AddAddInObject({className, std::move(create), bitmap, hint, true});
}

int AddInObjectCount() { return static_cast<int>(AddIns().size()); }

// An index out of range raises std::out_of_range. The reference holds only until the next
// registration, which may move the entries.
const TbrAddInObjectInfo& AddInObject(int index) { return AddIns().at(index); }

std::unique_ptr<TbrView> CreateObjectOfType(int typeCode, const QString& className) {
  std::unique_ptr<TbrView> object;
  if (typeCode == brtype::AddIn) {
    // Class names are unique in the registry, so at most one factory runs. A factory that returns
    // null counts as an unknown class.
    for (const auto& info : AddIns())
      if (info.ClassName == className) object = info.Create();
    if (!object) {
      TbrRunState& state = RunState();
      state.ErrorOccurred = true;
      // Appended, not replaced: after unknown classes A and B the message is "A\rB\r", so a caller
      // that goes on after the first failure ends with the full list.
      state.ErrorMessage += className + u'\r';
      throw EClassNotFound(state.ErrorMessage);
    }
    object->TypeCode = brtype::AddIn;
    object->AddInClass = className;
  } else {
    object = CreateBuiltIn(typeCode);
    if (!object) return nullptr;
  }
  // Taken only after the object exists, so a failed creation uses up no ID.
  object->ID = ObjectCounter()++;
  return object;
}

TbrObjectReference ResolveObjectReference(const QString& text) {
  TbrRunState& state = RunState();
  // Text without a dot means a property of the current view; the object is null when there is
  // none.
  TbrObjectReference reference{state.CurrentView, text};
  const int dot = text.indexOf(u'.');
  // Only the first dot splits: "Memo1.Font.Name" gives Memo1 and "Font.Name".
  if (dot >= 0) {
    const QString prefix = text.left(dot);
    reference.property = text.mid(dot + 1);
    TbrReportTemplate* report = state.CurrentReport;
    // The digit after "Page" marks a page number counted from 1, so "Page2" is index 1, while
    // "PageHeader" is looked up as an object name. A number beyond the pages gives null.
    if (prefix.size() > 4 && prefix.toUpper().startsWith(u"PAGE") && prefix[4].isDigit()) {
      const int index = StrToInt(prefix.mid(4)) - 1;
      reference.object = report && index >= 0 && index < report->Pages().Count() ? report->Pages().GetPage(index) : nullptr;
    } else {
      // A report object wins over a property of the current view with the same name. In the second
      // case the whole text stays the property, so "Font.Name" is not cut to "Name".
      reference.object = report ? report->FindObject(prefix) : nullptr;
      if (!reference.object && state.CurrentView) {
        EnsurePropertyList(state.CurrentView);
        if (state.CurrentView->FindProperty(prefix)) {
          reference.object = state.CurrentView;
          reference.property = text;
        }
      }
    }
  }
  EnsurePropertyList(reference.object);
  return reference;
}

void ReportExpressionError(const QString& message) {
  TbrRunState& state = RunState();
  state.ErrorOccurred = true;
  QString text = LoadLocalizedString(brstr::ExpressionErrorCaption);
  if (state.CurrentView)
    for (int i = 0; i < state.CurrentView->Memo->Count(); ++i) text += u'\r' + state.CurrentView->Memo->Get(i);
  text += QStringLiteral("\r\r") + LoadLocalizedString(brstr::ReportLabel) + u' ' +
          (state.CurrentReport ? state.CurrentReport->Name : QString()) + u'\r';
  if (state.CurrentView) text += LoadLocalizedString(brstr::ObjectLabel) + u' ' + state.CurrentView->Name + u'\r';
  text += u'\r' + message;
  // Replaces any earlier message, unlike the list of unknown classes above.
  state.ErrorMessage = text;
  // Nothing is thrown; the running report is marked as terminated, and control returns to the
  // caller.
  if (state.RunningReport) state.RunningReport->Terminated = true;
}
