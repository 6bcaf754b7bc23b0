// The prepared-page store: writing pages and objects during a run, building
// pages back, the page cache, passes, anchors, and the prepared-report file.
#include "xmlreport/prepared/preview_pages.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/component.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/file_save.h"
#include "platform/rtl/stream.h"
#include "xmlreport/common/utilities.h"
#include "xmlreport/data/report_options.h"
#include "xmlreport/engine/engine.h"
#include "xmlreport/engine/report.h"
#include "xmlreport/objects/bands.h"
#include "xmlreport/objects/report_page.h"
#include "xmlreport/xml/xml_document.h"
#include "xmlreport/xml/xml_serializer.h"

#include <QtCore/QFile>
#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The constant exists for its initialiser, which registers both outline classes by name before
// main code uses them.
const bool preview_pages_registered = [] {
  RegisterClassInfo<TxrCustomOutline, TPersistent>(QStringLiteral("TxrCustomOutline"));
  RegisterClassInfo<TxrOutline, TxrCustomOutline>(QStringLiteral("TxrOutline"));
  return true;
}();

constexpr int kElementOverhead = 52;  // bytes counted per stored element beside its texts

// WriteObject gives such an object no element of its own and writes its children straight into the
// parent's element. The cross classes are matched by exact name, sub-reports also through
// descendants.
bool IsStoredWhole(const TxrComponent* object) {
  return object->InheritsFrom(QStringLiteral("TxrSubreport")) || object->ClassName() == QLatin1String("TxrCrossView") ||
         object->ClassName() == QLatin1String("TxrDBCrossView");
}

// Null is accepted, because an element may carry a name the dictionary does not know.
bool IsPageFooter(const TxrComponent* object) {
  return object && (object->InheritsFrom(QStringLiteral("TxrPageFooter")) || object->InheritsFrom(QStringLiteral("TxrColumnFooter")));
}

// Stored objects hold only what differs from their source, so a missing attribute means the
// fallback and not zero.
double AttributeOr(const TxrXMLItem* element, const QString& name, double fallback) {
  const QString text = element->Prop(name);
  return text.isEmpty() ? fallback : StrToFloatTolerant(text);
}

// A new page of the class a stored element names, owned here; a class that
// makes no report page raises EReadError with refusal, its object freed.
std::unique_ptr<TxrReportPage> CreateStoredPage(const TClassInfo* cls, const QString& refusal) {
  // Ownership is released only after the cast has succeeded, so the throw above it still frees the
  // object.
  std::unique_ptr<TComponent> made(cls->Create(nullptr));
  auto* page = dynamic_cast<TxrReportPage*>(made.get());
  if (!page) throw EReadError(refusal);
  made.release();
  return std::unique_ptr<TxrReportPage>(page);
}

// page is an index from 0, as CurPage is; readers that show a page number add 1.
QString PositionAttributes(const QString& text, int page, int top) {
  return QStringLiteral("text=\"%1\" page=\"%2\" top=\"%3\"").arg(XMLEscape(text)).arg(page).arg(top);
}

}  // namespace

// --- dictionary -------------------------------------------------------------

void TxrDictionary::Clear() { entries_.clear(); }

void TxrDictionary::Add(const QString& key, const QString& sourceName, TxrComponent* object) {
  entries_.insert(key, {sourceName, object});
}

QString TxrDictionary::CreateUniqueKey(const QString& prefix) const {
  // Halving from 10000 finds a used number near the end of the run with few lookups, and counting
  // up from there finds the first free one. With b1 to b5 taken, the probes reach b4 and the
  // result is b6. An unused prefix ends at 1.
  int n = 10000;
  while (n > 1 && !entries_.contains(prefix + QString::number(n))) n /= 2;
  while (entries_.contains(prefix + QString::number(n))) ++n;
  return prefix + QString::number(n);
}

QString TxrDictionary::AddUnique(const QString& prefix, const QString& sourceName, TxrComponent* object) {
  const QString key = CreateUniqueKey(prefix);
  Add(key, sourceName, object);
  return key;
}

// The dictionary does not own the object, which belongs to a source page. An unknown key gives
// null, and callers take that as an element stored without a source.
TxrComponent* TxrDictionary::GetSourceObject(const QString& key) const {
  const auto found = entries_.constFind(key);
  return found == entries_.constEnd() ? nullptr : found->second;
}

QString TxrDictionary::GetSourceName(const QString& key) const {
  const auto found = entries_.constFind(key);
  return found == entries_.constEnd() ? QString() : found->first;
}

// --- outline ----------------------------------------------------------------

TxrXMLItem* TxrOutline::Current() const { return current_ ? current_ : pages_->Section(QStringLiteral("outline")); }

int TxrOutline::Count() const { return Current()->Count(); }

TxrCustomEngine* TxrOutline::GetEngine() const { return pages_->Engine(); }

// The new item becomes the current one, so the next AddItem nests beneath it unless LevelUp or
// LevelRoot comes first.
void TxrOutline::AddItem(const QString& text, int top) {
  TxrXMLItem* item = Current()->Add();
  item->SetName(QStringLiteral("item"));
  item->SetText(PositionAttributes(text, pages_->CurPage, top));
  current_ = item;
}

void TxrOutline::LevelDown(int index) { current_ = Current()->Items(index); }

void TxrOutline::LevelRoot() { current_ = nullptr; }

void TxrOutline::LevelUp() {
  if (!current_) return;
  TxrXMLItem* parent = current_->Parent();
  // The top level is kept as null and not as a pointer to the section, so Current looks the
  // section up again after the document has been cleared.
  current_ = parent == pages_->Section(QStringLiteral("outline")) ? nullptr : parent;
}

// page and top keep the caller's values when the item lacks the attribute, so the caller must set
// them beforehand.
void TxrOutline::GetItem(int index, QString& text, int& page, int& top) const {
  const TxrXMLItem* item = Current()->Items(index);
  text = item->Prop(QStringLiteral("text"));
  if (!item->Prop(QStringLiteral("page")).isEmpty()) page = item->Prop(QStringLiteral("page")).toInt();
  if (!item->Prop(QStringLiteral("top")).isEmpty()) top = item->Prop(QStringLiteral("top")).toInt();
}

// The result serves as a mark for ShiftItems, which moves the item that follows it under the same
// parent.
TxrXMLItem* TxrOutline::GetPosition() const {
  TxrXMLItem* current = Current();
  return current->Count() > 0 ? current->Items(current->Count() - 1) : current;
}

void TxrOutline::ShiftItems(TxrXMLItem* item, int newTop, int pages) {
  TxrXMLItem* parent = item ? item->Parent() : nullptr;
  if (!parent) return;
  const int index = parent->IndexOf(item);
  if (index + 1 >= parent->Count()) return;
  TxrXMLItem* next = parent->Items(index + 1);
  // The item after the mark goes to newTop and its whole subtree moves by the same distance. With
  // next at 300 and newTop 40, delta is -260 and a child at 340 goes to 80. Later siblings are not
  // moved.
  const int delta = newTop - next->Prop(QStringLiteral("top")).toInt();
  const std::function<void(TxrXMLItem*)> shift = [&](TxrXMLItem* node) {
    node->SetProp(QStringLiteral("page"), QString::number(node->Prop(QStringLiteral("page")).toInt() + pages));
    node->SetProp(QStringLiteral("top"), QString::number(node->Prop(QStringLiteral("top")).toInt() + delta));
    for (int i = 0; i < node->Count(); ++i) shift(node->Items(i));
  };
  shift(next);
}

// --- the store --------------------------------------------------------------

TxrPreviewPages::TxrPreviewPages(TxrReport* report) : report_(report), document_(std::make_unique<TxrXMLDocument>()) {
  document_->Root()->SetName(QStringLiteral("preparedreport"));
}

TxrPreviewPages::~TxrPreviewPages() = default;

// Callers use the result without a null test, even on a document just cleared, so FindItem has to
// give an item for every section name.
TxrXMLItem* TxrPreviewPages::Section(const QString& name) const { return document_->Root()->FindItem(name); }

int TxrPreviewPages::Count() const { return Section(QStringLiteral("previewpages"))->Count(); }

void TxrPreviewPages::Clear() {
  cache_.clear();
  // The current outline item points into the document, and the dictionary and base texts point to
  // objects of the source pages. All of them are emptied together, so that none keeps a pointer to
  // something freed.
  outline_.LevelRoot();
  sourcePages_.clear();
  baseTexts_.clear();
  document_->Clear();
  document_->Root()->SetName(QStringLiteral("preparedreport"));
  dictionary_.Clear();
  followingCut_.clear();
  // AddPage steps CurPage before using it, so -1 makes the first page index 0.
  CurPage = -1;
  memoryUsed_ = 0;
}

void TxrPreviewPages::Initialize() {
  document_->SetTempDir(report_->EngineOptions()->TempDir);
  Terminated = false;
}

void TxrPreviewPages::Finish() { cache_.clear(); }

void TxrPreviewPages::ClearPageCache() { cache_.clear(); }

// Copy and design object share one key and point to each other. WriteObject goes from an object to
// its copy to store the difference, while BandExists goes from the copy back to the design.
void TxrPreviewPages::RegisterSourceObject(TxrComponent* copy, TxrComponent* design, const QString& prefix, int pageIndex) {
  const QString key = dictionary_.AddUnique(prefix, QStringLiteral("Page%1.%2").arg(pageIndex).arg(copy->Name()), copy);
  copy->SetDictionaryName(key);
  copy->SetSourceObject(design);
  if (design) {
    design->SetDictionaryName(key);
    design->SetSourceObject(copy);
  }
  TxrXMLSerializer serializer(nullptr);
  // This is the text BuildObjects reads before it lays a stored difference over it. An object that
  // stores all its attributes needs only its class name here, since its element carries the rest.
  baseTexts_.insert(copy, copy->StoreAllAttributes() ? copy->ClassName() : serializer.ObjectToText(copy));
}

void TxrPreviewPages::RegisterSourceObjects(TxrReportPage* copy, int pageIndex) {
  for (TxrComponent* object : copy->GetAllObjects()) {
    // Cross views get no element of their own in WriteObject, so the source copy does not keep
    // them and they take no key.
    if (object->ClassName() == QLatin1String("TxrCrossView") || object->ClassName() == QLatin1String("TxrDBCrossView")) {
      delete object;
      continue;
    }
    // Every band gets the prefix b, other objects the first letter of their name stem: a stem Memo
    // leads to keys such as m1 and m2.
    const QString prefix = object->InheritsFrom(QStringLiteral("TxrBand")) ? QStringLiteral("b") : object->NameStem().left(1).toLower();
    RegisterSourceObject(object, object->SourceObject(), prefix, pageIndex);
  }
}

void TxrPreviewPages::AddSourcePage(TxrReportPage* page) {
  const TClassInfo* cls = page->ClassInfo();
  std::unique_ptr<TxrReportPage> copy(static_cast<TxrReportPage*>(cls->Create(nullptr)));
  copy->AssignWithChildren(page);
  copy->SetSourceObject(page);
  // The copy has the design page's tree, in the same order.
  const std::vector<TxrComponent*> designs = page->GetAllObjects(), copies = copy->GetAllObjects();
  // The links to the design objects must be set before registering, which reads each copy's
  // SourceObject to find its design.
  for (std::size_t i = 0; i < copies.size() && i < designs.size(); ++i) copies[i]->SetSourceObject(designs[i]);
  sourcePages_.push_back(std::move(copy));
  RegisterSourceObjects(sourcePages_.back().get(), SourcePageCount() - 1);
}

// For an object that came up after the source pages were copied: it gets a copy on the last source
// page, so that WriteObject can store it as a difference. Without a source page it is left
// unlinked.
void TxrPreviewPages::AddToSourcePage(TxrComponent* object) {
  if (sourcePages_.empty()) return;
  TxrReportPage* page = sourcePages_.back().get();
  auto* copy = static_cast<TxrComponent*>(object->ClassInfo()->Create(page));
  copy->Assign(object);
  // The dictionary stores the copy as page and name, and loading finds it by that name, so the
  // name must be unique on its page.
  copy->MakeUniqueName();
  const QString key = dictionary_.AddUnique(copy->NameStem().left(1).toLower(),
                                            QStringLiteral("Page%1.%2").arg(SourcePageCount() - 1).arg(copy->Name()), copy);
  copy->SetDictionaryName(key);
  object->SetDictionaryName(key);
  object->SetSourceObject(copy);
  TxrXMLSerializer serializer(nullptr);
  baseTexts_.insert(copy, copy->StoreAllAttributes() ? copy->ClassName() : serializer.ObjectToText(copy));
}

// Loaded, for the engine may come back to a page it has left (a sub-report
// starting again at its band's page, a kept block cut from the pages its
// rows go on over).
TxrXMLItem* TxrPreviewPages::PageElement(int index) const {
  TxrXMLItem* pages = Section(QStringLiteral("previewpages"));
  if (index < 0 || index >= pages->Count()) return nullptr;
  TxrXMLItem* page = pages->Items(index);
  document_->LoadItem(page);
  return page;
}

void TxrPreviewPages::UnloadOldPages() {
  const TxrEngineOptions* options = report_->EngineOptions();
  // The limit is in megabytes and is widened before multiplying, since 2048 MB would already
  // overflow an int. The counter starts again at 0 afterwards, so it measures what was written
  // since the last clearing.
  if (!options->UseFileCache || memoryUsed_ <= static_cast<long long>(options->MaxMemSize) * 1024 * 1024) return;
  PutAwayOldPages(true);
  memoryUsed_ = 0;
}

// From the second-to-last page backwards until one already put away there,
// each unloadable page goes to the swap file or is packed in memory.
void TxrPreviewPages::PutAwayOldPages(bool toSwapFile) {
  TxrXMLItem* pages = Section(QStringLiteral("previewpages"));
  for (int i = pages->Count() - 2; i >= 0; --i) {
    TxrXMLItem* element = pages->Items(i);
    // Pages are put away in order, so one already away means the earlier ones are too. A packed
    // page does not end the walk to the swap file, because it can still go there.
    if (!element->Loaded() && !(toSwapFile && element->Packed())) break;
    // A page that must stay in memory is passed over and does not end the walk, as pages before it
    // may still be put away.
    if (!element->Unloadable()) continue;
    if (toSwapFile)
      document_->UnloadItem(element);
    else
      document_->PackItem(element);
  }
}

void TxrPreviewPages::AddPage(TxrReportPage* page) {
  TxrXMLItem* pages = Section(QStringLiteral("previewpages"));
  UnloadOldPages();
  ++CurPage;
  // A page that already exists at the next index is reused, unless AddPageAction asks for a new
  // one. With three pages and CurPage 0, the call only moves to index 1; with the flag set, a
  // fourth is appended and CurPage becomes 3.
  if (CurPage < pages->Count() && !AddPageAction) return;
  PutAwayOldPages(false);  // the engine has left them: they are kept small
  int source = 0;
  while (source < SourcePageCount() && sourcePages_[static_cast<std::size_t>(source)]->SourceObject() != page) ++source;
  TxrXMLItem* element = pages->Add();
  // The element's name carries the source page's index, from which SourceIndexOf finds it again.
  // The page must have been through AddSourcePage, or the index lies past the last source page.
  element->SetName(QStringLiteral("page%1").arg(source));
  // The count includes the page just added, so the first two pages are kept in memory.
  element->SetUnloadable(pages->Count() > 2);
  AddPageAction = false;
  CurPage = Count() - 1;
}

void TxrPreviewPages::WriteObject(TxrComponent* object, TxrXMLItem* parent) {
  // An invisible object is left out together with its children.
  if (!object->Visible()) return;
  TxrXMLItem* target = parent;
  if (!IsStoredWhole(object)) {
    target = parent->Add();
    TxrComponent* source = object->SourceObject();
    const bool firstPass = engine_ && !engine_->FinalPass;
    QString text;
    if (!source) {
      target->SetName(object->ClassName());
      text = object->FullAttributeText(nullptr);
    } else {
      target->SetName(object->DictionaryName());
      // The qualified call goes past the overrides and stores only the common part of the
      // difference during the first pass, whose pages ClearFirstPass throws away.
      text = firstPass                      ? object->TxrComponent::DifferenceText(source)
             : object->StoreAllAttributes() ? object->FullAttributeText(source)
                                            : object->DifferenceText(source);
    }
    target->SetText(std::move(text).trimmed());  // in place: done for every stored object
    // An estimate in characters: a name of 2 and a text of 46 count as 100 with the overhead.
    // UnloadOldPages compares the sum with the memory limit.
    memoryUsed_ += target->Name().size() + target->Text().size() + kElementOverhead;
  }
  for (TxrComponent* child : object->Objects()) WriteObject(child, target);
}

void TxrPreviewPages::AddObject(TxrComponent* band) {
  if (TxrXMLItem* page = CurrentPageElement()) WriteObject(band, page);
}

void TxrPreviewPages::BeginPass() {
  // Remembers the last page and how many elements it holds, so that ClearFirstPass can go back to
  // this point when pages were there before the pass. An empty store gives -1. The page is loaded
  // first because its elements are counted.
  passStartPage_ = Count() - 1;
  if (passStartPage_ >= 0) {
    TxrXMLItem* page = Section(QStringLiteral("previewpages"))->Items(passStartPage_);
    document_->LoadItem(page);
    passStartObjects_ = page->Count();
  }
}

void TxrPreviewPages::ClearFirstPass() {
  cache_.clear();
  if (passStartPage_ == -1) {
    TxrXMLItem* root = document_->Root();
    // Anchors outlive the first pass, so the final pass can ask for the page of a text that it has
    // not reached yet.
    for (int i = 0; i < root->Count(); ++i)
      if (root->Items(i)->Name().compare(QLatin1String("anchors"), Qt::CaseInsensitive) != 0) root->Items(i)->Clear();
    // The current outline item was freed with the first pass's outline.
    outline_.LevelRoot();
  } else {
    TxrXMLItem* pages = Section(QStringLiteral("previewpages"));
    TxrXMLItem* page = pages->Items(passStartPage_);
    document_->LoadItem(page);
    while (page->Count() > passStartObjects_) delete page->Items(page->Count() - 1);
    while (pages->Count() > passStartPage_ + 1) delete pages->Items(pages->Count() - 1);
  }
  CurPage = passStartPage_;
  memoryUsed_ = 0;
}

int TxrPreviewPages::ObjectCount() const {
  const TxrXMLItem* page = CurrentPageElement();
  return page ? page->Count() : 0;
}

// The page's own page and column footers stay: a row going on over the next
// pages, or a column break, writes them before the page ends.
void TxrPreviewPages::CutObjects(int from) {
  TxrXMLItem* page = CurrentPageElement();
  if (!page) return;
  TxrXMLItem* cutted = Section(QStringLiteral("cutted"));
  // Adding an element to the cut section takes it off the page, so the index advances only past a
  // footer that stays. From band, footer, band with from 0, both bands go and the footer remains.
  for (int i = std::max(from, 0); i < page->Count();) {
    if (IsPageFooter(dictionary_.GetSourceObject(page->Items(i)->Name())))
      ++i;
    else
      cutted->AddItem(page->Items(i));
  }
}

void TxrPreviewPages::PasteObjects(double left, double top) {
  TxrXMLItem* cutted = Section(QStringLiteral("cutted"));
  pasteShift_ = QPointF(0, 0);
  if (cutted->Count() > 0) {
    const TxrXMLItem* first = cutted->Items(0);
    // The first cut element lands at left and top, and the others keep their distance from it.
    // With the first at t 700 and top 50 the shift is -650, so one at 740 goes to 90. The shift is
    // kept for PasteFollowingObjects.
    pasteShift_ = QPointF(left - AttributeOr(first, QStringLiteral("l"), 0), top - AttributeOr(first, QStringLiteral("t"), 0));
    MoveCutObjects(cutted, CurrentPageElement(), pasteShift_);
  }
  delete cutted;
}

void TxrPreviewPages::CutFollowingObjects(int page, int from, int to, int runPage) {
  TxrXMLItem* element = PageElement(page);
  if (!element) return;
  std::unique_ptr<TxrXMLItem>& cut = followingCut_[runPage];
  if (!cut) cut = std::make_unique<TxrXMLItem>();
  // Takes the elements from index from up to, but not including, to. Going backwards keeps the
  // remaining indices valid, and inserting at the front keeps the order. A later call for the same
  // runPage puts its elements before those already held.
  for (int i = std::min(to, element->Count()) - 1; i >= from; --i) cut->InsertItem(0, element->Items(i));
}

void TxrPreviewPages::PasteFollowingObjects(int runPage) {
  const auto found = followingCut_.find(runPage);
  if (found == followingCut_.end()) return;
  // Uses the shift of the last PasteObjects, which therefore has to come first for the rows to
  // stay in line with their block.
  MoveCutObjects(found->second.get(), CurrentPageElement(), pasteShift_);
  followingCut_.erase(found);
}

// Every cut element in order goes to the end of the page, moved by shift.
void TxrPreviewPages::MoveCutObjects(TxrXMLItem* cut, TxrXMLItem* page, QPointF shift) {
  if (!page) return;
  while (cut->Count() > 0) {
    TxrXMLItem* item = cut->Items(0);
    item->SetProp(QStringLiteral("l"), FloatToXML(AttributeOr(item, QStringLiteral("l"), 0) + shift.x()));
    item->SetProp(QStringLiteral("t"), FloatToXML(AttributeOr(item, QStringLiteral("t"), 0) + shift.y()));
    page->AddItem(item);
  }
}

// band is a design object, so each element is followed to its source copy and from there to the
// design. For a page or column footer, one of the same class already on the page is enough.
bool TxrPreviewPages::BandExists(const TxrComponent* band) const {
  const TxrXMLItem* page = CurrentPageElement();
  if (!page) return false;
  const bool pageWide = IsPageFooter(band);
  for (int i = 0; i < page->Count(); ++i) {
    const TxrComponent* source = dictionary_.GetSourceObject(page->Items(i)->Name());
    if (!source) continue;
    if (source->SourceObject() == band) return true;
    if (pageWide && source->ClassInfo() == band->ClassInfo()) return true;
  }
  return false;
}

double TxrPreviewPages::GetLastY() const {
  const TxrXMLItem* page = CurrentPageElement();
  double last = 0;
  for (int i = 0; page && i < page->Count(); ++i) {
    const TxrXMLItem* element = page->Items(i);
    const TxrComponent* source = dictionary_.GetSourceObject(element->Name());
    if (!source || !source->InheritsFrom(QStringLiteral("TxrBand")) || source->InheritsFrom(QStringLiteral("TxrPageFooter")))
      continue;
    // Top and height come from the source when the element leaves them out. A band stored with t
    // 120 and no h, whose source is 30 high, ends at 150. Page footers are passed over, as they
    // would hide where the contents end.
    last = std::max(last, AttributeOr(element, QStringLiteral("t"), source->Top()) +
                              AttributeOr(element, QStringLiteral("h"), source->Height()));
  }
  return last;
}

int TxrPreviewPages::SourceIndexOf(const TxrXMLItem* element) const {
  const QString name = element->Name();
  if (!name.startsWith(QLatin1String("page"))) return -1;
  bool ok = false;
  // Reads at most five digits after the word page, so page12 gives 12. A class name, a text that
  // is no number or an index past the source pages gives -1.
  const int index = name.mid(4, 5).toInt(&ok);
  return ok && index >= 0 && index < SourcePageCount() ? index : -1;
}

// Follows the nesting WriteObject made. An element named by a dictionary key is a difference over
// its source's base text; any other is named by its class and carries its attributes itself.
void TxrPreviewPages::BuildObjects(TxrXMLSerializer& serializer, ParsedBaseTexts& parsed, TxrXMLItem* element,
                                   TxrComponent* parent) {
  for (int i = 0; i < element->Count(); ++i) {
    TxrXMLItem* child = element->Items(i);
    TxrComponent* source = dictionary_.GetSourceObject(child->Name());
    TComponent* made = nullptr;
    if (source) {
      // A page repeats the same few sources: each base text is read once.
      auto found = parsed.find(source);
      if (found == parsed.end()) found = parsed.emplace(source, serializer.ParseLine(baseTexts_.value(source))).first;
      made = serializer.LineToObject(found->second, child->Text(), parent);
    } else {
      made = serializer.TextToObject(child->Name() + u' ' + child->Text(), parent);
    }
    auto* object = dynamic_cast<TxrComponent*>(made);
    if (!object) throw EReadError(QStringLiteral("Invalid prepared report: %1 is no report object").arg(child->Name()));
    if (source) {
      object->SetName(source->Name());
      object->SetSourceObject(source);
      object->SetDictionaryName(child->Name());
    }
    BuildObjects(serializer, parsed, child, object);
  }
}

// A page put away is built from a copy read whole: it stays small.
std::unique_ptr<TxrReportPage> TxrPreviewPages::BuildPage(TxrXMLItem* element) {
  const std::unique_ptr<TxrXMLItem> whole = document_->WholeCopy(element);
  if (whole) element = whole.get();
  // Pages written in a run name their source page. Pages rewritten by ModifyPage carry a class
  // name and their full contents, and are read back with ReadTree.
  const int source = SourceIndexOf(element);
  const TClassInfo* cls = source >= 0 ? SourcePage(source)->ClassInfo() : FindClass(element->Name());
  std::unique_ptr<TxrReportPage> owned =
      CreateStoredPage(cls, QStringLiteral("Invalid prepared report: %1 is no page").arg(element->Name()));
  TxrReportPage* page = owned.get();
  if (source >= 0) {
    page->Assign(SourcePage(source));
    TxrXMLSerializer serializer(nullptr);  // one for the page: it keeps what it learnt of each class
    ParsedBaseTexts parsed;
    BuildObjects(serializer, parsed, element, page);
  } else {
    TxrXMLSerializer serializer(nullptr);
    serializer.ReadTree(page, element);
  }
  // Children are arranged once the whole tree is there, since their places can depend on one
  // another.
  page->ArrangeChildren();
  return owned;
}

// The page belongs to the cache, and the pointer is good only until it is dropped or the cache is
// cleared. Null means an index outside the store.
TxrReportPage* TxrPreviewPages::GetPage(int index) {
  if (Count() == 0 || index < 0 || index >= Count()) return nullptr;
  const bool running = engine_ && engine_->Running;
  // During a run the element may still be changing, so the page is built afresh on each call and
  // put in front of any older copy of it.
  if (!running) {
    for (auto entry = cache_.begin(); entry != cache_.end(); ++entry) {
      if (entry->first != index) continue;
      // The list is ordered by last use: a page found moves to the front, and the one at the back
      // is the first to go.
      cache_.splice(cache_.begin(), cache_, entry);
      return cache_.front().second.get();
    }
  }
  TxrXMLItem* element = Section(QStringLiteral("previewpages"))->Items(index);
  cache_.emplace_front(index, BuildPage(element));
  if (static_cast<int>(cache_.size()) > CacheSize) {
    TxrXMLItem* dropped = Section(QStringLiteral("previewpages"))->Items(cache_.back().first);
    // When its built page leaves the cache, the element can go to the swap file as well, unless it
    // is marked to stay in memory.
    if (report_->EngineOptions()->UseFileCache && dropped->Unloadable()) document_->UnloadItem(dropped);
    cache_.pop_back();
  }
  return cache_.front().second.get();
}

QPointF TxrPreviewPages::GetPageSize(int index) {
  if (Count() == 0 || index < 0 || index >= Count()) return QPointF(0, 0);
  const int source = SourceIndexOf(Section(QStringLiteral("previewpages"))->Items(index));
  // A source page answers without building anything; only a page stored under its class name has
  // to be built for its size.
  const TxrReportPage* page = source >= 0 ? SourcePage(source) : GetPage(index);
  return QPointF(std::round(page->Width()), std::round(page->Height()));
}

void TxrPreviewPages::AddEmptyPage(int index) {
  if (Count() == 0 || index < 0 || index >= Count()) return;
  TxrXMLItem* pages = Section(QStringLiteral("previewpages"));
  auto* element = new TxrXMLItem();
  // The new page takes the name of the one at index, and with it the same source page, and is put
  // before it. The cache is keyed by index, so it is cleared after the shift.
  element->SetName(pages->Items(index)->Name());
  pages->InsertItem(index, element);
  cache_.clear();
}

void TxrPreviewPages::DeletePage(int index) {
  // The last remaining page cannot be deleted.
  if (Count() < 2 || index < 0 || index >= Count()) return;
  delete Section(QStringLiteral("previewpages"))->Items(index);
  cache_.clear();
}

void TxrPreviewPages::ModifyPage(int index, TxrReportPage* page) {
  if (index < 0 || index >= Count()) return;
  TxrXMLItem* element = Section(QStringLiteral("previewpages"))->Items(index);
  element->Clear();
  TxrXMLSerializer serializer(nullptr);
  // The page is written out in full and no longer as differences, so BuildPage reads it without a
  // source page. The cache goes last, because page may be one of its entries.
  serializer.WriteTree(page, true, element);
  element->SetUnloadable(false);
  cache_.clear();
}

void TxrPreviewPages::AddAnchor(const QString& text) {
  TxrXMLItem* item = Section(QStringLiteral("anchors"))->Add();
  item->SetName(QStringLiteral("item"));
  // The place is the engine's current page and its height on it, rounded to a whole number, or 0
  // without an engine.
  item->SetText(PositionAttributes(text, CurPage, engine_ ? static_cast<int>(std::round(engine_->CurY)) : 0));
}

TxrXMLItem* TxrPreviewPages::FindAnchor(const QString& text) const {
  const TxrXMLItem* anchors = Section(QStringLiteral("anchors"));
  // The search runs from the end, so the latest anchor of a text wins: one added in the final pass
  // goes before the one kept from the first pass.
  for (int i = anchors->Count() - 1; i >= 0; --i)
    if (anchors->Items(i)->Prop(QStringLiteral("text")).compare(text, Qt::CaseInsensitive) == 0) return anchors->Items(i);
  return nullptr;
}

int TxrPreviewPages::GetAnchorPage(const QString& text) const {
  const TxrXMLItem* anchor = FindAnchor(text);
  // Gives a page number from 1, and 1 as well when there is no such anchor.
  return anchor ? anchor->Prop(QStringLiteral("page")).toInt() + 1 : 1;
}

void TxrPreviewPages::SaveToStream(TStream& stream) {
  // Source pages and dictionary live as objects during work and become document sections only for
  // saving. Both sections are emptied first, so that a second save does not write them twice, and
  // the source pages are dropped again afterwards.
  TxrXMLItem* sources = Section(QStringLiteral("sourcepages"));
  sources->Clear();
  TxrXMLSerializer serializer(nullptr);
  for (const auto& page : sourcePages_) serializer.WriteTree(page.get(), true, sources->Add());
  TxrXMLItem* dictionary = Section(QStringLiteral("dictionary"));
  dictionary->Clear();
  for (const QString& key : dictionary_.Keys()) {
    TxrXMLItem* entry = dictionary->Add();
    entry->SetName(key);
    entry->SetText(QStringLiteral("name=\"%1\"").arg(XMLEscape(dictionary_.GetSourceName(key))));
  }
  document_->SaveToStream(stream);
  sources->Clear();
}

void TxrPreviewPages::RebuildSourcePages() {
  TxrXMLItem* sources = Section(QStringLiteral("sourcepages"));
  TxrXMLSerializer serializer(nullptr);
  for (int i = 0; i < sources->Count(); ++i) {
    TxrXMLItem* element = sources->Items(i);
    // The pages are added in file order, so their positions match the numbers in names such as
    // page0 and in the dictionary entries.
    TxrReportPage* page = sourcePages_
                              .emplace_back(CreateStoredPage(FindClass(element->Name()),
                                                             QStringLiteral("source page %1 is no report page").arg(i)))
                              .get();
    serializer.ReadTree(page, element);
  }
  sources->Clear();
  const TxrXMLItem* dictionary = Section(QStringLiteral("dictionary"));
  for (int i = 0; i < dictionary->Count(); ++i) {
    const TxrXMLItem* entry = dictionary->Items(i);
    const QString name = entry->Prop(QStringLiteral("name"));
    // "Page" + source page index + "." + object name; every part is checked.
    const qsizetype dot = name.indexOf(u'.');
    bool ok = false;
    // For Page0.Memo1 the dot is at 5 and the part between is 0. A dot at 4 or earlier leaves no
    // room for an index. Only the first dot counts, so the rest of the text is the object's name.
    const int page = dot > 4 && name.startsWith(QLatin1String("Page")) ? name.mid(4, dot - 4).toInt(&ok) : -1;
    if (!ok || page < 0 || page >= SourcePageCount())
      throw EReadError(QStringLiteral("dictionary entry %1 names no source page").arg(entry->Name()));
    TxrComponent* object = SourcePage(page)->FindObjectByName(name.mid(dot + 1));
    if (!object) throw EReadError(QStringLiteral("dictionary entry %1 names no object").arg(entry->Name()));
    dictionary_.Add(entry->Name(), name, object);
    object->SetDictionaryName(entry->Name());
    // Base texts are not saved: they are made again here from the loaded source objects, by the
    // same rule as when registering.
    baseTexts_.insert(object, object->StoreAllAttributes() ? object->ClassName() : serializer.ObjectToText(object));
  }
  // Every stored page must name a source page or a page class.
  const TxrXMLItem* pages = Section(QStringLiteral("previewpages"));
  for (int i = 0; i < pages->Count(); ++i) {
    const TxrXMLItem* element = pages->Items(i);
    if (SourceIndexOf(element) < 0 && element->Name() != QLatin1String("TxrReportPage") &&
        element->Name() != QLatin1String("TxrDMPPage"))
      throw EReadError(QStringLiteral("page %1 has no source page").arg(i));
  }
  // These checks compare with the number of stored pages, and run for both sections because links
  // and outline both jump by index.
  CheckPagePositions(Section(QStringLiteral("anchors")));
  CheckPagePositions(Section(QStringLiteral("outline")));
}

// Anchors and outline items name pages by index; links and the preview go
// to that page, so each must be one of the file's pages.
void TxrPreviewPages::CheckPagePositions(const TxrXMLItem* section) const {
  for (int i = 0; i < section->Count(); ++i) {
    const TxrXMLItem* item = section->Items(i);
    const QString page = item->Prop(QStringLiteral("page"));
    // An item without a page is accepted, as GetItem then leaves the caller's value alone.
    bool ok = page.isEmpty();
    if (!ok) {
      const qint64 index = page.toLongLong(&ok);
      ok = ok && index >= 0 && index < Count();
    }
    if (!ok) throw EReadError(QStringLiteral("%1 names no page: %2").arg(section->Name(), page));
    // Outline items nest, so the check goes down through each item's children.
    CheckPagePositions(item);
  }
}

void TxrPreviewPages::LoadFromStream(std::unique_ptr<TStream> stream, bool allowPartial) {
  Clear();
  try {
    document_->LoadFromStream(std::move(stream), allowPartial);
    if (document_->Root()->Name().compare(QLatin1String("preparedreport"), Qt::CaseInsensitive) != 0)
      throw EReadError(QStringLiteral("the root is not a prepared report"));
    RebuildSourcePages();
  } catch (const Exception& e) {
    // A failure may come when some source pages and keys are already in place. Clearing leaves an
    // empty store and not a half-loaded one, and the new exception puts the common prefix before
    // the message.
    Clear();
    throw EReadError(QStringLiteral("Invalid prepared report: ") + e.Message());
  }
  // The last page becomes the current one, so a following AddPage appends after the loaded pages.
  CurPage = Count() - 1;
}

void TxrPreviewPages::LoadFromStream(TStream& stream) {
  // The other overload takes over its stream, while this one belongs to the caller. The rest of
  // it, from the current position, is therefore copied to memory and rewound.
  auto copy = std::make_unique<TMemoryStream>();
  copy->CopyFrom(stream, stream.Size() - stream.Position());
  copy->SetPosition(0);
  LoadFromStream(std::move(copy), false);
}

void TxrPreviewPages::SaveToFile(const QString& fileName) {
  SaveStreamWhole(fileName, [this](TStream& stream) { SaveToStream(stream); });
}

bool TxrPreviewPages::LoadFromFile(const QString& fileName, bool raiseWhenMissing) {
  const bool exists = QFile::exists(fileName);
  // A missing file gives false and leaves the store as it was, or raises when asked to. The file
  // is opened before LoadFromStream clears anything.
  if (exists || raiseWhenMissing) LoadFromStream(std::make_unique<TFileStream>(fileName, fmOpenRead), true);
  return exists;
}
