// The binding between the designer window and its object inspector: the
// rows the selection (or the page) shows, and a row's change applied to the
// objects as one undo step.
#include "report/designer/designer_form.h"

#include "platform/rtl/registry.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/variant.h"
#include "platform/ui/controls/scroll_box.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/form.h"
#include "platform/ui/core/message_dialogs.h"
#include "report/designer/designer_page.h"
#include "report/designer/editor_settings.h"
#include "report/windows/placement.h"
#include "report/designer/field_windows.h"
#include "report/designer/inspector.h"
#include "report/designer/inspector_values.h"
#include "report/designer/workspace_state.h"
#include "report/engine/page.h"
#include "report/engine/report_template.h"
#include "report/engine/strings.h"
#include "report/objects/band_view.h"
#include "report/objects/report_object.h"
#include "report/objects/view.h"

#include <QtCore/QStringList>
#include <QtWidgets/QWidget>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// The editor hooks the designer lends, by the property they edit.
TbrEditorHook HookOfProperty(const TbrView* object, const QString& name) {
  // Names are compared in upper case, so the spelling a property was registered with does not
  // matter.
  const QString upper = name.toUpper();
  if (upper == u"MEMO" || upper == u"SCRIPT") return ehMemoEditor;
  if (upper == u"TAG") return ehTag;
  if (upper == u"RESTRICTIONS") return ehRestrictions;
  if (upper == u"HIGHLIGHT") return ehHighlight;
  if (upper == u"DATAFIELD") return ehDataField;
  if (upper == u"PICTURE") return ehPicture;
  if (upper == u"FONT") return ehFont;
  if (upper == u"DATASOURCE") {
    // A null object, as for the page, fails the cast and gets the plain data source editor.
    const auto* band = dynamic_cast<const TbrBandView*>(object);
    return band && band->IsCrossBand() ? ehCrossDataSource : ehDataSource;
  }
  // The count doubles as "no hook"; PropertyEditor tests for it before it indexes the hook table.
  return EditorHookCount;
}

// An enumeration without codes stores the position of its name.
Variant EnumerationCodes(const TbrPropRec& property) {
  // Three names without codes get the codes 0, 1 and 2. Codes that are present pass through
  // unchanged, and a property without names keeps its null.
  if (!VarIsNull(property.EnumValues) || property.EnumNames.isEmpty()) return property.EnumValues;
  std::vector<Variant> positions;
  for (int i = 0; i < property.EnumNames.size(); ++i) positions.emplace_back(i);
  return Variant(std::move(positions));
}

// Properties of kind 0 are not listed. With several objects selected, those marked SingleSelection
// drop out too.
QStringList ListedNames(TbrObject& object, bool several) {
  QStringList names;
  for (const TbrPropRec& property : object.Properties())
    if (property.Kind != 0 && !(several && (property.Kind & brprop::SingleSelection))) names << property.Name;
  return names;
}

// The row text of every object: equal texts show, differing ones show empty.
QString MergedValue(const std::vector<TbrObject*>& objects, const TbrPropRec& property) {
  QString merged = QStringLiteral("-");
  for (TbrObject* object : objects) {
    // A property edited only through a dialog has no text of its own and shows its name in
    // brackets, such as (Font).
    const QString text = (property.Kind & brprop::HasEditor) && !(property.Kind & brprop::Text)
                             ? u'(' + property.Name + u')'
                             : object->ReadProperty(property.Name).AsString();
    // The dash stands for "no object read yet". Texts 10 and 10 give 10; 10 and 12 give an empty
    // text, and a further 10 leaves it empty.
    if (merged == u"-")
      merged = text;
    else if (merged != text)
      merged.clear();
  }
  return merged;
}

QString InspectorClass() { return QStringLiteral("TbrInspForm"); }
QString InspectorSection() { return QStringLiteral("Form\\") + InspectorClass(); }

}  // namespace

std::function<void()> TbrDesignerForm::PropertyEditor(const TbrView* object, const TbrPropRec& property) const {
  // An editor the property brings itself wins and skips the restriction tests below. An empty
  // result means the row gets no editor.
  if (property.Editor) return property.Editor;
  if (!(property.Kind & brprop::HasEditor)) return {};
  const TbrEditorHook hook = HookOfProperty(object, property.Name);
  // The hook must be assigned when the rows are built, or the row offers no editor.
  if (hook == EditorHookCount || !DesignerEditorHooks()[hook]) return {};
  // The dialog editors (all but the text, restrictions and highlight ones) may be barred.
  const bool dialogEditor = hook == ehTag || hook >= ehDataField;
  // The comparison relies on the order of the hook enumeration: each value from ehDataField on
  // counts as a dialog editor. For the page there is no object, so only the designer's own
  // restriction applies.
  if (dialogEditor && (!Allows(drEditors) || (object && (object->Restrictions & rfDontEditContents)))) return {};
  // Captures the index, not the function, so the hook in force at the time of the click is called.
  return [hook] { DesignerEditorHooks()[hook](); };
}

QStringList TbrDesignerForm::InspectableNames() const {
  QStringList names;
  const TbrPage& page = *CurPage();
  for (int i = 0; i < page.Count(); ++i) names << page.Object(i)->Name;
  // Pages are listed by position, counted from 1, in the same form RefreshInspector uses for
  // InspectedObjectName. Objects come from the current page only, but pages from the whole report.
  for (int p = 0; p < report_->Pages().Count(); ++p) names << QStringLiteral("Page%1").arg(p + 1);
  return names;
}

void TbrDesignerForm::RefreshInspector() {
  ShowSelectionStyle();
  ShowStatus();
  // Style and status are brought up to date even when no inspector has been made.
  if (!inspector_) return;
  inspector_->ClearPropertyRows();
  const std::vector<TbrView*> selection = state_.Selection();
  std::vector<TbrObject*> objects(selection.begin(), selection.end());
  // The last selected object supplies the property records and editors for the rows; with nothing
  // selected the page takes its place.
  TbrObject* top = selection.empty() ? static_cast<TbrObject*>(CurPage()) : selection.back();
  if (objects.empty()) objects.push_back(CurPage());
  const bool several = objects.size() > 1;
  for (TbrObject* object : objects) {
    // The lists are rebuilt for every object before the names are compared; FindProperty below
    // looks in the fresh list.
    object->ClearProperties();
    object->BuildPropertyList();
  }
  // Starts from the first object's names and removes whatever another object lacks, so A, B, C
  // against B, C, D leaves B and C. Only properties that all selected objects share get a row.
  QStringList names = ListedNames(*objects.front(), several);
  for (TbrObject* object : objects) {
    const QStringList own = ListedNames(*object, several);
    names.erase(std::remove_if(names.begin(), names.end(), [&own](const QString& n) { return !own.contains(n); }),
                names.end());
  }
  names.sort(Qt::CaseInsensitive);
  inspector_->InspectedClassName = several ? QString() : top->ClassName();
  inspector_->InspectedObjectName =
      selection.empty() ? QStringLiteral("Page%1").arg(curPage_ + 1) : several ? QString() : selection.front()->Name;
  const bool converted = LengthsConverted();
  for (const QString& name : names) {
    // Can be dereferenced because the name survived the comparison and is therefore in the list of
    // the top object too.
    const TbrPropRec& property = *top->FindProperty(name);
    QString text = MergedValue(objects, property);
    bool number = false;
    const double pixels = QString(text).replace(u',', u'.').toDouble(&number);
    if ((property.Kind & brprop::Pixels) && number)
      text = converted ? LengthText(pixels, settings_.Units) : QString::number(pixels, 'g', 15);
    // Lengths are whole pixels, or numbers of another unit.
    const std::uint16_t kind =
        property.Kind == brprop::Pixels ? property.Kind | (converted ? brprop::Float : brprop::Integer) : property.Kind;
    // The editor gets a null object for the page, which has no object restrictions to test.
    inspector_->AppendProperty(name, Variant(text),
                               PropertyEditor(selection.empty() ? nullptr : selection.back(), property),
                               EnumerationCodes(property), property.EnumNames, kind);
  }
  inspector_->RebuildRows();
}

void TbrDesignerForm::InspectorPropertyChanged(int row) {
  // The rows show the objects again whether or not the value could be stored.
  struct Refresh {
    // A local object does the refresh in its destructor, so it also happens on an early return or
    // when an exception leaves the method.
    TbrDesignerForm& form;
    ~Refresh() {
      form.pageView_->Invalidate();
      form.UpdatePageTabs();
      form.RefreshInspector();
    }
  } refresh{*this};
  // Name and value are read before anything is applied, as the refresh clears the rows.
  const QString name = inspector_->RowName(row);
  Variant value = inspector_->RowValue(row);
  const TbrObject* top = state_.Selection().empty() ? static_cast<TbrObject*>(CurPage()) : state_.Selection().back();
  const TbrPropRec* property = top->FindProperty(name);
  // A length typed in another unit is converted back and rounded to whole pixels: 37.8 is stored
  // as 38. A null value is passed on unconverted.
  if (property && (property->Kind & brprop::Pixels) && LengthsConverted() && !VarIsNull(value))
    value = Variant(static_cast<int>(
        std::lround(CheckedLength(ToPixels(value.AsDouble(), settings_.Units), inspector_->RowText(row)))));
  ApplyProperty(name, value);
}

bool TbrDesignerForm::LengthsConverted() const {
  // Pages of other types show and take plain pixels whatever unit is set.
  return settings_.Units != unPixels && CurPage()->PageType == ptReport;
}

void TbrDesignerForm::ApplyProperty(const QString& name, const Variant& value) {
  const std::vector<TbrView*> selection = state_.Selection();
  TbrPage& page = *CurPage();
  if (selection.empty()) {
    if (!Allows(drPageOptions)) return;
    // Changing the type of a page that holds objects deletes them, so the user is asked first; any
    // answer but Yes leaves page and history alone. An empty page, or the same type again, needs
    // no question.
    if (name.compare(QStringLiteral("Type"), Qt::CaseInsensitive) == 0 && page.Count() > 0 &&
        page.ReadProperty(name).AsString() != value.AsString()) {
      if (Application->MessageBox(LoadLocalizedString(55436), LoadLocalizedString(55437),
                                  MB_ICONWARNING | MB_YESNO) != IDYES)
        return;
      // Cleared objects take no undo step: steps recorded on them would replay onto nothing.
      page.Clear();
      history_.Clear();
    }
    // Compared as text before and after the write, so a value that the page adjusts back to the
    // old one does not mark the report as modified.
    const QString before = page.ReadProperty(name).AsString();
    page.WriteProperty(name, value);
    // A value the page already had is no change.
    if (page.ReadProperty(name).AsString() != before) modified_ = true;
    SetCurPage(curPage_);
    return;
  }
  if (!Allows(drProperties)) return;
  // Must come before the first write, so that the undo step covers the objects as they were. One
  // step serves the whole selection.
  RecordEdit(selection);
  const QString upper = name.toUpper();
  for (TbrView* object : selection) {
    if (upper == u"NAME") {
      const QString newName = value.AsString();
      // A name already in use is refused. With several objects selected only the first can take a
      // new name, since the others then find it taken.
      if ((object->Restrictions & rfDontModify) || newName.isEmpty() || report_->FindObject(newName)) continue;
      // Bands on this page refer to their child band by name. They are updated while object->Name
      // still holds the old name, or the link would be lost.
      for (int i = 0; i < page.Count(); ++i)
        if (auto* band = dynamic_cast<TbrBandView*>(page.Object(i)); band && band->ChildBand == object->Name)
          band->ChildBand = newName;
    } else if ((upper == u"LEFT" || upper == u"TOP") && !MayMove(*object)) {
      continue;
    } else if ((upper == u"WIDTH" || upper == u"HEIGHT") && !MaySize(*object)) {
      continue;
    }
    // An object that may not be moved, sized or renamed is skipped by itself; the rest of the
    // selection still takes the value.
    object->WriteProperty(name, value);
  }
  // The latest font, fill and frame values are also kept as the defaults for inserting.
  TbrInsertionDefaults& style = InsertionDefaults();
  if (upper == u"FONT.NAME") style.FontName = value.AsString();
  if (upper == u"FONT.SIZE") style.FontSize = value.AsInteger();
  if (upper == u"FONT.COLOR") style.FontColor = value.AsInteger();
  if (upper == u"FILLCOLOR") style.FillColor = value.AsInteger();
  if (upper == u"FRAMECOLOR") style.FrameColor = value.AsInteger();
  RedrawPage();
}

// Made when the window shows: a window made before a modal one shows stays
// blocked while it runs. Its window belongs to the designer's, so it stays
// above it and takes input while the designer is modal.
void TbrDesignerForm::OpenInspector() {
  if (!inspector_) {
    inspector_ = new TbrInspForm(this);
    inspector_->OnPropertyChanged = [this](int row) { InspectorPropertyChanged(row); };
    inspector_->OnObjectChosen = [this](const QString& name) { SelectObject(name); };
    inspector_->OnFillObjectList = [this](TStrings* items) {
      for (const QString& name : InspectableNames()) items->Add(name);
    };
    // Default place near the right edge: a designer at 100, 1000 wide, puts an inspector 200 wide
    // at 880. Set before RestoreFormPlacement, so that a stored placement can replace it.
    inspector_->SetLeft(Left() + Width() - inspector_->Width() - 20);
    inspector_->SetTop(Top() + 100);
    QWidget* window = inspector_->Handle();
    // The flags are passed along because setParent without them would turn the inspector into a
    // child embedded in the designer.
    window->setParent(Handle(), window->windowFlags());
    RestoreFormPlacement(inspector_, InspectorClass());
    const TRegistryIniFile ini(RegistryRoot());
    // At least 20, so a bad stored value cannot make the name column vanish.
    inspector_->SetSplitPosition(std::max(20, ini.ReadInteger(InspectorSection(), QStringLiteral("SplitPos"), 75)));
    RefreshInspector();
  }
  inspector_->ShowInspector();
}

bool TbrDesignerForm::InspectorWanted() {
  // Shown by default when nothing has been stored yet.
  return TRegistryIniFile(RegistryRoot()).ReadBool(InspectorSection(), QStringLiteral("isVisible"), true);
}

void TbrDesignerForm::SaveInspectorPlacement() {
  // Without an inspector the stored values stay as they are.
  if (!inspector_) return;
  SaveFormPlacement(inspector_, InspectorClass());
  TRegistryIniFile ini(RegistryRoot());
  ini.WriteInteger(InspectorSection(), QStringLiteral("SplitPos"), inspector_->SplitPosition());
  ini.WriteBool(InspectorSection(), QStringLiteral("isVisible"), inspector_->Visible());
}

bool TbrDesignerForm::FieldListWanted() const {
  const TRegistryIniFile ini(RegistryRoot());
  // Both conditions must hold: a template mode other than 0 and a stored flag that is true or
  // absent.
  return TemplateMode() != 0 && ini.ReadBool(TbrInsFieldsForm::SettingsSection(), QStringLiteral("isVisible"), true);
}

TForm* TbrDesignerForm::FieldListWindow() const {
  return dynamic_cast<TForm*>(FindComponent(QStringLiteral("brInsFieldsForm")));
}

void TbrDesignerForm::SaveFieldListShown() const {
  const TForm* fields = FieldListWindow();
  // A field list that does not exist is stored as not visible.
  TRegistryIniFile(RegistryRoot()).WriteBool(TbrInsFieldsForm::SettingsSection(), QStringLiteral("isVisible"),
                                             fields && fields->Visible());
}

void TbrDesignerForm::StackToolWindows() {
  TForm* fields = FieldListWindow();
  if (!fields || !inspector_ || !inspector_->Visible()) return;
  const int fieldsRight = fields->Left() + fields->Width();
  const auto within = [&](int x) { return fields->Left() <= x && x <= fieldsRight; };
  // Acts only when the inspector's left or right edge lies within the width of the field list;
  // windows standing apart keep their places.
  if (!within(inspector_->Left()) && !within(inspector_->Left() + inspector_->Width())) return;
  const int top = scrollBox_->ClientToScreen(TPoint{0, 0}).Y;
  const int height = scrollBox_->Height() - 2;
  const bool fieldsBelow = fields->Top() > inspector_->Top();
  // The field list keeps its height and the inspector gets what remains: 600 pixels less a list of
  // 200 leaves 400. With the list below, it starts 400 down; with the list on top, the inspector
  // starts 200 down. A list taller than the area leaves 0, not a negative height.
  const int rest = std::max(0, height - fields->Height());
  fields->SetTop(fieldsBelow ? top + rest : top);
  inspector_->SetTop(fieldsBelow ? top : top + fields->Height());
  inspector_->SetHeight(rest);
}
