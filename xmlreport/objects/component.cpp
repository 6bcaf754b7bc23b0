// The report object tree: parents and children, bounds with the designer's
// restrictions, fonts flowing down the tree, names unique in a report, and
// the difference texts prepared pages store.
#include "xmlreport/objects/component.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/list.h"
#include "platform/rtl/stream.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "xmlreport/common/resources.h"
#include "xmlreport/common/utilities.h"
#include "xmlreport/xml/xml_document.h"
#include "xmlreport/xml/xml_serializer.h"

#include <algorithm>
#include <cmath>

// Shared by all objects and read in the constructor's initializer list, so it is meaningful only
// from CreateForDesigner until the body of the constructor it runs.
bool TxrComponent::designing_ = false;

namespace {

const bool component_registered = [] {
  RegisterClassInfo<TxrComponent, TComponent>(QStringLiteral("TxrComponent"));
  RegisterClassInfo<TxrReportComponent, TxrComponent>(QStringLiteral("TxrReportComponent"));
  return true;
}();

// The tolerance hides rounding noise: 10 and 10.00005 count as equal, 10 and 10.001 do not.
bool Differs(double a, double b) { return std::fabs(a - b) > 0.0001; }


// Only the name is escaped, since it is the one free text here; the other members are written as
// plain numbers. Equal fonts give an empty text.
QString FontDifference(const TFont* font, const TFont* reference) {
  QString text;
  if (font->Name() != reference->Name()) text += XMLAttribute(QStringLiteral("Font.Name"), XMLEscape(font->Name()));
  if (font->Size() != reference->Size())
    text += XMLAttribute(QStringLiteral("Font.Size"), QString::number(font->Size()));
  if (font->Color() != reference->Color())
    text += XMLAttribute(QStringLiteral("Font.Color"), QString::number(font->Color()));
  if (font->Style() != reference->Style())
    text += XMLAttribute(QStringLiteral("Font.Style"), QString::number(font->Style().toInt()));
  if (font->Charset() != reference->Charset())
    text += XMLAttribute(QStringLiteral("Font.Charset"), QString::number(font->Charset()));
  return text;
}

QString Flag(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

void CollectDescendants(const TxrComponent* object, std::vector<TxrComponent*>& into) {
  for (TxrComponent* child : object->Objects()) {
    into.push_back(child);
    CollectDescendants(child, into);
  }
}

}  // namespace

// The names stand in the order of the bits of TxrRestriction, from rfDontModify = 1 to
// rfDontDelete = 8, so a new flag has to be added in both places.
const TTypeInfo* TxrRestrictionsType() {
  static const TTypeInfo* type = RegisterSetType(
      QStringLiteral("TxrRestrictions"),
      RegisterEnumType(QStringLiteral("TxrRestriction"),
                       {QStringLiteral("rfDontModify"), QStringLiteral("rfDontSize"), QStringLiteral("rfDontMove"),
                        QStringLiteral("rfDontDelete")}));
  return type;
}

// The owner passed in doubles as the parent. Ownership goes to the report found above it, and if
// that parent is in no report the object gets no owner and is freed by its parent's Clear alone.
// AttachToParent runs here as this class's version, because overrides of descendants are not
// active yet.
TxrComponent::TxrComponent(TComponent* owner)
    : TComponent(dynamic_cast<TxrComponent*>(owner) ? dynamic_cast<TxrComponent*>(owner)->OwningReport() : owner),
      font_(std::make_unique<TFont>()),
      designMode_(designing_) {
  designing_ = false;  // objects this constructor makes are not the designer's
  font_->SetName(QStringLiteral("Arial"));
  font_->SetSize(10);
  font_->SetColor(0);
  font_->SetCharset(DEFAULT_CHARSET);
  // Hooked up after the defaults are set, so they cannot reach FontChanged and clear parentFont_,
  // which starts out true.
  font_->OnChange = [this](TObject*) { FontChanged(); };
  if (auto* parent = dynamic_cast<TxrComponent*>(owner)) AttachToParent(parent);
}

// The object leaves its parent's list before anything is freed, so the parent keeps no dangling
// pointer. The font handler captures this and is therefore dropped as well.
TxrComponent::~TxrComponent() {
  Detach();
  Clear();
  font_->OnChange = nullptr;
}

QString TxrComponent::NameStem() const { return nameStem_.isEmpty() ? DefaultNameStem() : nameStem_; }

QString TxrComponent::DefaultNameStem() const { return StemWithout(QStringLiteral("View")); }

// Removes the first match of each part wherever it stands, "Txr" before the given one:
// TxrDialogControl with "Control" becomes DialogControl, then Dialog. A part that does not occur
// changes nothing.
QString TxrComponent::StemWithout(const QString& part) const {
  QString stem = ClassName();
  for (const QString& removed : {QStringLiteral("Txr"), part}) {
    const qsizetype at = stem.indexOf(removed);
    if (at >= 0) stem.remove(at, removed.size());
  }
  return stem;
}

void TxrComponent::Detach() {
  if (!parent_) return;
  std::vector<TxrComponent*>& siblings = parent_->objects_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  parent_ = nullptr;
}

// Attaching to the current parent is a no-op, so the object keeps its place among its siblings; a
// new parent gets it at the end. Null only detaches, and the font stays as it was.
void TxrComponent::AttachToParent(TxrComponent* parent) {
  if (parent == parent_) return;
  Detach();
  parent_ = parent;
  if (!parent_) return;
  parent_->objects_.push_back(this);
  // Writing the flag's own value back copies the new parent's font if the object follows it, and
  // changes no font otherwise.
  WriteParentFont(parentFont_);
}

// Restrictions bind only objects in design mode, and a refused value is dropped silently. Callers
// that need the real position must read Left() back, as ArrangeChildren does.
void TxrComponent::WriteLeft(double value) {
  if (!(designMode_ && restrictions_.testFlag(rfDontMove))) bounds_.Left = value;
}

void TxrComponent::WriteTop(double value) {
  if (!(designMode_ && restrictions_.testFlag(rfDontMove))) bounds_.Top = value;
}

void TxrComponent::WriteWidth(double value) {
  if (!(designMode_ && restrictions_.testFlag(rfDontSize))) bounds_.Width = value;
}

void TxrComponent::WriteHeight(double value) {
  if (!(designMode_ && restrictions_.testFlag(rfDontSize))) bounds_.Height = value;
}

// Goes through the virtual writers, so overrides and restrictions apply to each value separately:
// with rfDontMove in the designer the position stays while the new size is taken.
void TxrComponent::SetBounds(double left, double top, double width, double height) {
  WriteLeft(left);
  WriteTop(top);
  WriteWidth(width);
  WriteHeight(height);
}

// Adds up the Lefts of the parent chain but leaves out a dialog page and whatever is above it. An
// object at 5 in a panel at 20 on a dialog page gives 25, wherever the page itself is.
double TxrComponent::GetAbsLeft() const {
  const bool counts = parent_ && !parent_->InheritsFrom(QStringLiteral("TxrDialogPage"));
  return bounds_.Left + (counts ? parent_->GetAbsLeft() : 0);
}

double TxrComponent::GetAbsTop() const {
  const bool counts = parent_ && !parent_->InheritsFrom(QStringLiteral("TxrDialogPage"));
  return bounds_.Top + (counts ? parent_->GetAbsTop() : 0);
}

void TxrComponent::WriteFont(TFont* font) {
  font_->Assign(font);
  parentFont_ = false;
}

// WriteFont clears parentFont_, so the flag must be set after it. Without a parent only the flag
// is kept, and AttachToParent fetches the font later.
void TxrComponent::WriteParentFont(bool value) {
  if (value && parent_) WriteFont(parent_->font_.get());
  parentFont_ = value;
}

void TxrComponent::WriteVisible(bool value) { visible_ = value; }

// Reached through the font's OnChange, so editing Font() directly also ends following the parent.
// Children that still follow copy the font again; their own change handlers carry it further down,
// and WriteParentFont then restores the flag those handlers cleared.
void TxrComponent::FontChanged() {
  parentFont_ = false;
  for (TxrComponent* child : objects_)
    if (child->parentFont_) child->WriteParentFont(true);
}

// The check comes before the base setter, so a refused name leaves the old one in place. An empty
// name is not checked, nor is an object outside a report. Changing only the case of the object's
// own name passes, because the search then finds the object itself.
void TxrComponent::SetName(const QString& newName) {
  const TxrComponent* report = OwningReport();
  if (!newName.isEmpty() && report) {
    const TxrComponent* found = report->FindObjectByName(newName);
    if (found && found != this) throw EComponentError(GetReportResources().Get(QStringLiteral("prDupl")));
  }
  TComponent::SetName(newName);
}

// Takes the lowest free number: with Memo1 and Memo3 in use the result is Memo2. Outside a report
// only the descendants of the parent are compared, and with no parent either the number is 1. The
// object's own present name does not count as taken.
void TxrComponent::MakeUniqueName() {
  std::vector<TxrComponent*> others;
  if (const TxrComponent* report = OwningReport())
    others = report->GetAllObjects();
  else if (parent_)
    others = parent_->GetAllObjects();
  const QString stem = NameStem();
  for (int number = 1;; ++number) {
    const QString name = stem + QString::number(number);
    const bool taken = std::any_of(others.begin(), others.end(), [&](const TxrComponent* other) {
      return other != this && other->Name().compare(name, Qt::CaseInsensitive) == 0;
    });
    if (!taken) {
      SetName(name);
      return;
    }
  }
}

// The search starts at the object itself, so a report returns itself. Null means the parent chain
// ends without a report.
TxrComponent* TxrComponent::OwningReport() const {
  for (const TxrComponent* object = this; object; object = object->parent_)
    if (IsReportObject(object)) return const_cast<TxrComponent*>(object);
  return nullptr;
}

TxrComponent* TxrComponent::GetPage() const {
  for (const TxrComponent* object = this; object; object = object->parent_)
    if (object->InheritsFrom(QStringLiteral("TxrPage"))) return const_cast<TxrComponent*>(object);
  return nullptr;
}

std::vector<TxrComponent*> TxrComponent::GetAllObjects() const {
  std::vector<TxrComponent*> all;
  CollectDescendants(this, all);
  return all;
}

namespace {

// The same TList is reused at each call, so a pointer a script holds stays valid while its
// contents change. The component owns the list; the objects in it are only referenced.
TList* RefilledList(std::unique_ptr<TList>& list, const std::vector<TxrComponent*>& objects) {
  if (!list) list = std::make_unique<TList>();
  list->Clear();
  for (TxrComponent* object : objects) list->Add(object);
  return list.get();
}

}  // namespace

TList* TxrComponent::ObjectsList() { return RefilledList(objectsList_, objects_); }

TList* TxrComponent::AllObjectsList() { return RefilledList(allObjectsList_, GetAllObjects()); }

// Covers the whole report whichever object is asked, or just this object's descendants when there
// is no report. The root of the search is not among the candidates.
TxrComponent* TxrComponent::FindObjectByName(const QString& name) const {
  const TxrComponent* report = OwningReport();
  for (TxrComponent* object : (report ? report : this)->GetAllObjects())
    if (object->Name().compare(name, Qt::CaseInsensitive) == 0) return object;
  return nullptr;
}

namespace {

// Edges that merely touch do not overlap: an object at 0 with height 20 and another at 20 are on
// different lines.
bool OverlapVertically(const TxrComponent* a, const TxrComponent* b) {
  return !(a->GetAbsTop() >= b->GetAbsTop() + b->Height() || b->GetAbsTop() >= a->GetAbsTop() + a->Height());
}

// The children in the order alignment walks them: by Left, as text keys.
std::vector<TxrComponent*> AlignmentOrder(const std::vector<TxrComponent*>& children) {
  std::vector<std::pair<QString, TxrComponent*>> keyed;
  for (TxrComponent* child : children) {
    // Bands are left out here, so they are neither moved nor taken as neighbours.
    if (child->InheritsFrom(QStringLiteral("TxrBand"))) continue;
    const double left = child->Left();
    // The fixed width makes text order follow numeric order: 12.5 gives "1    12.50" and 100 gives
    // "1   100.00", and a blank sorts before a digit. This holds up to 999999.99, where the nine
    // places are full. The leading digit puts every positive Left after the others.
    keyed.emplace_back(left > 0 ? u'1' + QString::asprintf("%9.2f", left) : u'0' + QString::asprintf("%9.2f", -left),
                       child);
  }
  // Stable, so children whose keys are equal at two decimals stay in the order of Objects.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<TxrComponent*> order;
  for (const auto& entry : keyed) order.push_back(entry.second);
  return order;
}

// Only a property of exactly the registered alignment type counts; a class without "Align", or
// with one of another type, is treated as baNone.
TxrAlign AlignOf(const TxrComponent* object) {
  const TPropInfo* prop = GetPropInfo(object, QStringLiteral("Align"));
  return prop && prop->PropType == TxrAlignType() ? static_cast<TxrAlign>(prop->Get(object).AsInteger()) : baNone;
}

}  // namespace

// The names must keep the order of TxrAlign, since AlignOf casts the stored number straight to the
// enum.
const TTypeInfo* TxrAlignType() {
  static const TTypeInfo* type = RegisterEnumType(
      QStringLiteral("TxrAlign"), {QStringLiteral("baNone"), QStringLiteral("baLeft"), QStringLiteral("baRight"),
                                   QStringLiteral("baCenter"), QStringLiteral("baWidth"), QStringLiteral("baBottom")});
  return type;
}

// The order is fixed before anything moves, but neighbours are measured at their current places,
// so earlier moves affect later ones. In a parent 200 wide take A (baLeft, 0, width 50), B
// (baWidth, 60, width 40) and C (baRight, 150, width 50). A stays at 0, B moves to 50 and, with C
// starting at 150, becomes 100 wide, and C stays at 200 - 50 = 150.
void TxrComponent::ArrangeChildren() {
  const std::vector<TxrComponent*> order = AlignmentOrder(objects_);
  const auto leftNeighbour = [&](std::size_t at) -> TxrComponent* {
    for (std::size_t i = at; i-- > 0;)
      if (OverlapVertically(order[i], order[at]) && order[i]->GetAbsLeft() < order[at]->GetAbsLeft()) return order[i];
    return nullptr;
  };
  // Judged by right edges, not left ones: the first later child on the same line that reaches
  // further right.
  const auto rightNeighbour = [&](std::size_t at) -> TxrComponent* {
    const double right = order[at]->GetAbsLeft() + order[at]->Width();
    for (std::size_t i = at + 1; i < order.size(); ++i)
      if (OverlapVertically(order[i], order[at]) && order[i]->GetAbsLeft() + order[i]->Width() > right) return order[i];
    return nullptr;
  };
  for (std::size_t at = 0; at < order.size(); ++at) {
    TxrComponent* child = order[at];
    switch (AlignOf(child)) {
      case baLeft:
      case baWidth: {
        const TxrComponent* left = leftNeighbour(at);
        child->WriteLeft(left ? left->Left() + left->Width() : 0);
        if (AlignOf(child) == baWidth) {
          // Looked up after WriteLeft, because the search depends on the child's new right edge.
          const TxrComponent* right = rightNeighbour(at);
          child->WriteWidth((right ? right->Left() : Width()) - child->Left());
        }
        break;
      }
      case baRight: {
        const TxrComponent* right = rightNeighbour(at);
        child->WriteLeft((right ? right->Left() : Width()) - child->Width());
        break;
      }
      case baCenter:
        child->WriteLeft((Width() - child->Width()) / 2);
        break;
      case baBottom:
        child->WriteTop(Height() - child->Height());
        break;
      case baNone:
        break;
    }
  }
}

// The list is emptied and the parent links are cut first, so each child's destructor finds nothing
// to detach from and does not alter a list being walked.
void TxrComponent::Clear() {
  std::vector<TxrComponent*> children;
  children.swap(objects_);
  for (TxrComponent* child : children) child->parent_ = nullptr;
  // Last made first, as owners free what they own.
  for (auto child = children.rbegin(); child != children.rend(); ++child) delete *child;
}

QStringList TxrComponent::LoadFromStream(TStream& stream) {
  // The whole text is read before anything changes: a broken file raises
  // and leaves the object as it was.
  TxrXMLDocument document;
  document.LoadFromStream(stream);
  const QString name = Name();
  Clear();
  TxrXMLSerializer serializer(nullptr);
  serializer.SetOwner(OwningReport());
  // The base setter skips the duplicate check. The object gets its own name back whether or not
  // reading succeeds, so a name in the stream does not replace it.
  TComponent::SetName(QString());
  try {
    serializer.ReadTree(this, document.Root());
  } catch (...) {
    TComponent::SetName(name);
    throw;
  }
  TComponent::SetName(name);
  QStringList errors;
  for (int i = 0; i < serializer.Errors().Count(); ++i) errors << serializer.Errors().Get(i);
  return errors;
}

// The object is nameless while it is written, hence not const, and its name is restored on both
// ways out.
void TxrComponent::SaveToStream(TStream& stream, bool saveChildren, bool saveDefaultValues) {
  const QString name = Name();
  TComponent::SetName(QString());
  try {
    TxrXMLSerializer serializer(&stream);
    serializer.SetOwner(OwningReport());
    serializer.SetWriteDefaults(saveDefaultValues);
    serializer.WriteTree(this, saveChildren);
  } catch (...) {
    TComponent::SetName(name);
    throw;
  }
  TComponent::SetName(name);
}

// Defaults are written too, so members at their default in the source overwrite changed ones here.
// The source's children are not copied, yet LoadFromStream clears this object first, so its own
// children are freed. A source that is no TxrComponent is ignored.
void TxrComponent::Assign(TPersistent* source) {
  auto* component = dynamic_cast<TxrComponent*>(source);
  if (!component) return;
  TMemoryStream stream;
  component->SaveToStream(stream, false, true);
  stream.SetPosition(0);
  LoadFromStream(stream);
}

void TxrComponent::AssignWithChildren(TxrComponent* source) {
  TMemoryStream stream;
  source->SaveToStream(stream, true, true);
  stream.SetPosition(0);
  LoadFromStream(stream);
}

QString TxrComponent::CommonDifference(const TxrComponent* reference) const {
  // Left is skipped for aligned objects, whose place follows from their neighbours.
  QString text;
  // The sizes are compared first: looking a property up by name costs far more.
  if (Differs(Left(), reference->Left()) && AlignOf(this) == baNone)
    text += XMLAttribute(QStringLiteral("l"), FloatToXML(Left()));
  // A band's top is written even if it equals the reference's.
  if (InheritsFrom(QStringLiteral("TxrBand")) || Differs(Top(), reference->Top()))
    text += XMLAttribute(QStringLiteral("t"), FloatToXML(Top()));
  // Asked only once the widths differ, and only of memo views, as "AutoWidth" is looked up by
  // name.
  const auto autoWidth = [this] {
    return InheritsFrom(QStringLiteral("TxrCustomMemoView")) && GetOrdProp(this, QStringLiteral("AutoWidth"));
  };
  if (Differs(Width(), reference->Width()) && !autoWidth())
    text += XMLAttribute(QStringLiteral("w"), FloatToXML(Width()));
  if (Differs(Height(), reference->Height())) text += XMLAttribute(QStringLiteral("h"), FloatToXML(Height()));
  if (visible_ != reference->visible_) text += XMLAttribute(QStringLiteral("Visible"), Flag(visible_));
  if (!parentFont_) text += FontDifference(font_.get(), reference->font_.get());
  if (parentFont_ != reference->parentFont_) text += XMLAttribute(QStringLiteral("ParentFont"), Flag(parentFont_));
  if (Tag() != reference->Tag()) text += XMLAttribute(QStringLiteral("Tag"), QString::number(Tag()));
  return text;
}

QString TxrComponent::DifferenceText(const TxrComponent* reference) const { return CommonDifference(reference); }

QString TxrComponent::FullAttributeText(const TxrComponent* reference) const {
  TxrXMLSerializer serializer(nullptr);
  serializer.SetOwner(OwningReport());
  const QString line = serializer.ObjectToText(this);
  // Drops everything up to the first blank, so only the attributes remain; a line without a blank
  // has none.
  const qsizetype blank = line.indexOf(u' ');
  QString text = blank < 0 ? QString() : line.mid(blank + 1);
  if (reference) text += CommonDifference(reference);  // each attribute brings its blank
  return text;
}

QString TxrComponent::DescriptionText() const { return ClassName(); }

std::vector<TComponent*> TxrComponent::StoredChildren() const {
  return std::vector<TComponent*>(objects_.begin(), objects_.end());
}

// Relies on BeginOutput having saved the bounds; without it they are still zero and the object
// would collapse.
void TxrReportComponent::EndOutput() {
  const TxrBounds& saved = SavedBounds();
  SetBounds(saved.Left, saved.Top, saved.Width, saved.Height);
}
