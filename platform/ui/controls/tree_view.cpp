// TTreeView: the node model and its mirror in a QTreeWidget. Every change
// the control makes to the widget runs with syncing_ set, so the widget's
// signals only report what the user did.
#include "platform/ui/controls/tree_view.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/controls/control_support.h"
#include "platform/ui/core/control_widget.h"
#include "platform/ui/graphics/image_list.h"

#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeWidget>
#include <algorithm>

namespace {

// Keeps a tree of text nodes, each owned by its parent's child list or by the root list, and shows
// it in a Qt tree widget. Adding and moving nodes meet in one attach step, deleting and moving in
// one detach step; these two keep the node count, the widget items and the selection in line with
// the model. Nodes hold their own text, images and expansion, so items can be thrown away and
// rebuilt from them when the window is recreated or the tree is sorted. User actions come back
// through the widget's signals, pass the veto events, and are either stored in the node or undone
// in the widget.
const bool tree_view_registered = [] {
  RegisterClassInfo<TCustomTreeView, TWinControl>(QStringLiteral("TCustomTreeView"))
      .Property(QStringLiteral("AutoExpand"), &TCustomTreeView::AutoExpand, &TCustomTreeView::SetAutoExpand, false)
      .Property(QStringLiteral("HideSelection"), &TCustomTreeView::HideSelection, &TCustomTreeView::SetHideSelection, true)
      .Property(QStringLiteral("Images"), &TCustomTreeView::Images, &TCustomTreeView::SetImages)
      .Property(QStringLiteral("Indent"), &TCustomTreeView::Indent, &TCustomTreeView::SetIndent, 19)
      .Property(QStringLiteral("ReadOnly"), &TCustomTreeView::ReadOnly, &TCustomTreeView::SetReadOnly, false)
      .Property(QStringLiteral("RowSelect"), &TCustomTreeView::RowSelect, &TCustomTreeView::SetRowSelect, false)
      .Property(QStringLiteral("ShowButtons"), &TCustomTreeView::ShowButtons, &TCustomTreeView::SetShowButtons, true)
      .Property(QStringLiteral("ShowLines"), &TCustomTreeView::ShowLines, &TCustomTreeView::SetShowLines, true)
      .Property(QStringLiteral("ShowRoot"), &TCustomTreeView::ShowRoot, &TCustomTreeView::SetShowRoot, true);
  RegisterClassInfo<TTreeView, TCustomTreeView>(QStringLiteral("TTreeView"));
  // The value exists only to give the constant an initializer, so that the registration runs once
  // during static initialization.
  return true;
}();

}  // namespace

namespace {

// Counts the node itself and all its descendants. A node with two children, one of which has a
// child, gives 1 + 1 + 2 = 4.
int SubtreeSize(const TTreeNode* node) {
  int size = 1;
  for (int i = 0; i < node->Count(); ++i) size += SubtreeSize(node->Item(i));
  return size;
}

// Sets a flag for the lifetime of the object.
class TFlagScope {
public:
  // The old value is saved rather than assumed false, because scopes nest: CreateItem holds one
  // while UpdateItem opens another, and the inner one must leave the flag set for the outer.
  explicit TFlagScope(bool& flag) : flag_(flag), saved_(flag) { flag_ = true; }
  ~TFlagScope() { flag_ = saved_; }
  // A copy would restore the flag a second time, possibly while another scope still needs it set.
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

private:
  // A reference, so the flag must outlive the scope object.
  bool& flag_;
  bool saved_;
};

}  // namespace

// --- TTreeNode ---

TTreeNode::TTreeNode(TTreeNodes* owner) : owner_(owner) {}

TTreeNode::~TTreeNode() = default;

TCustomTreeView* TTreeNode::TreeView() const {
  return owner_->Owner();
}

void TTreeNode::SetText(const QString& value) {
  text_ = value;
  TreeView()->UpdateItem(this);
}

void TTreeNode::SetImageIndex(int value) {
  imageIndex_ = value;
  TreeView()->UpdateItem(this);
}

void TTreeNode::SetSelectedIndex(int value) {
  selectedIndex_ = value;
  TreeView()->UpdateItem(this);
}

// Valid indexes run from 0 to Count() - 1; CheckListIndex gets the highest one allowed, which is
// -1 for a node without children.
TTreeNode* TTreeNode::Item(int index) const {
  CheckListIndex(index, Count() - 1);
  return children_[static_cast<size_t>(index)].get();
}

void TTreeNode::SetHasChildren(bool value) {
  hasChildren_ = value;
  TreeView()->UpdateItem(this);
}

int TTreeNode::IndexOf(const TTreeNode* child) const {
  for (int i = 0; i < Count(); ++i)
    if (children_[static_cast<size_t>(i)].get() == child) return i;
  return -1;
}

// Searches the sibling list from the front, so the cost grows with the number of siblings. Returns
// -1 if the node is not in the list, as after Detach.
int TTreeNode::Index() const {
  const auto& siblings = owner_->SiblingsOf(parent_);
  for (size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == this) return static_cast<int>(i);
  return -1;
}

// Counts the nodes that come before this one in GetNext order, whether or not they are expanded.
// With roots A and B, and A1 and A2 under A, B has index 3. TTreeNodes::Item goes the other way.
int TTreeNode::AbsoluteIndex() const {
  int index = 0;
  for (const TTreeNode* node = owner_->GetFirstNode(); node && node != this; node = node->GetNext()) ++index;
  return index;
}

// Root nodes have level 0, their children level 1.
int TTreeNode::Level() const {
  int level = 0;
  for (const TTreeNode* node = parent_; node; node = node->parent_) ++level;
  return level;
}

// True for an ancestor at any distance, not just the direct parent; false for the node itself and
// for null.
bool TTreeNode::HasAsParent(const TTreeNode* node) const {
  for (const TTreeNode* p = parent_; p; p = p->parent_)
    if (p == node) return true;
  return false;
}

// The path for expansion set from code. The veto events are asked before anything changes, and the
// after-events run once node and widget agree. Nothing happens when the state is already right or
// when there is nothing to expand.
void TTreeNode::SetExpanded(bool value) {
  if (value == expanded_ || (value && !HasChildren())) return;
  TCustomTreeView* tree = TreeView();
  if (value ? !tree->CanExpand(this) : !tree->CanCollapse(this)) return;
  expanded_ = value;
  if (item_) {
    // Without the flag the widget's expanded signal would reach ItemExpansion as though the user
    // had clicked.
    TFlagScope syncing(tree->syncing_);
    item_->setExpanded(value);
  }
  if (value) tree->Expand(this);
  else tree->Collapse(this);
}

// A node that refuses to expand does not stop the recursion: its children are still visited, each
// asking its own veto event.
void TTreeNode::Expand(bool recurse) {
  SetExpanded(true);
  if (!recurse) return;
  for (const auto& child : children_) child->Expand(true);
}

void TTreeNode::Collapse(bool recurse) {
  SetExpanded(false);
  if (!recurse) return;
  for (const auto& child : children_) child->Collapse(true);
}

bool TTreeNode::Selected() const {
  return TreeView()->Selected() == this;
}

// Clearing acts only if this node is the selected one, so it cannot drop the selection of another
// node.
void TTreeNode::SetSelected(bool value) {
  if (value) TreeView()->SetSelected(this);
  else if (Selected()) TreeView()->SetSelected(nullptr);
}

// Says only that every ancestor is expanded; the node may still be scrolled out of view.
bool TTreeNode::IsVisible() const {
  for (const TTreeNode* p = parent_; p; p = p->parent_)
    if (!p->expanded_) return false;
  return true;
}

// ReadOnly has to be tested here, since editItem starts an editor from code without regard to the
// widget's edit triggers.
void TTreeNode::EditText() {
  if (item_ && !TreeView()->ReadOnly()) item_->treeWidget()->editItem(item_);
}

// Ancestors are opened from the nearest one up to the root, each through SetExpanded, so a handler
// can still refuse one. Scrolling comes last, when the row has its place.
void TTreeNode::MakeVisible() {
  for (TTreeNode* p = parent_; p; p = p->parent_) p->SetExpanded(true);
  if (item_) item_->treeWidget()->scrollToItem(item_);
}

// Gives an empty rectangle if there is no widget item or a collapsed ancestor hides the node.
TRect TTreeNode::DisplayRect(bool textOnly) const {
  if (!item_ || !IsVisible()) return {};
  QTreeWidget* tree = item_->treeWidget();
  QRect rect = tree->visualItemRect(item_);
  // Moves only the left edge and keeps the right one: an item at x 38 with width 60 becomes 0 to
  // 97, taking in the indentation.
  if (!textOnly) rect.setLeft(0);
  // visualItemRect answers in viewport coordinates, while callers get coordinates of the whole
  // widget, which also has a frame.
  rect.moveTopLeft(tree->viewport()->mapTo(tree, rect.topLeft()));
  return TRect::FromQRect(rect);
}

TTreeNode* TTreeNode::GetFirstChild() const {
  return children_.empty() ? nullptr : children_.front().get();
}

TTreeNode* TTreeNode::GetLastChild() const {
  return children_.empty() ? nullptr : children_.back().get();
}

TTreeNode* TTreeNode::GetNextSibling() const {
  const auto& siblings = owner_->SiblingsOf(parent_);
  const int index = Index();
  return index + 1 < static_cast<int>(siblings.size()) ? siblings[static_cast<size_t>(index + 1)].get() : nullptr;
}

TTreeNode* TTreeNode::GetPrevSibling() const {
  const int index = Index();
  return index > 0 ? owner_->SiblingsOf(parent_)[static_cast<size_t>(index - 1)].get() : nullptr;
}

// Walks the tree in display order, parents before children: first child, else next sibling, else
// the next sibling of the nearest ancestor that has one. With A1 and A2 under A, followed by root
// B, A2 has neither child nor sibling, so the walk climbs to A and returns B. Null ends the walk.
TTreeNode* TTreeNode::GetNext() const {
  if (!children_.empty()) return children_.front().get();
  for (const TTreeNode* node = this; node; node = node->parent_)
    if (TTreeNode* sibling = node->GetNextSibling()) return sibling;
  return nullptr;
}

// Reverses GetNext: the last, deepest descendant of the previous sibling, or the parent if there
// is none. The first root gives null.
TTreeNode* TTreeNode::GetPrev() const {
  TTreeNode* node = GetPrevSibling();
  if (!node) return parent_;
  while (TTreeNode* last = node->GetLastChild()) node = last;
  return node;
}

void TTreeNode::Delete() {
  owner_->Delete(this);
}

void TTreeNode::DeleteChildren() {
  while (!children_.empty()) owner_->Delete(children_.back().get());
}

// Takes the node with its whole subtree out of its list and puts it back elsewhere. For the child
// modes the destination becomes the parent, for the others it is a sibling; a null destination
// means the root level.
void TTreeNode::MoveTo(TTreeNode* destination, TNodeAttachMode mode) {
  // Attaching a node below itself would cut the subtree loose from the roots and make a cycle of
  // parents.
  if (destination == this || (destination && destination->HasAsParent(this)))
    throw EInvalidOperation(QStringLiteral("Cannot move a node into itself"));
  TTreeNode* parent = nullptr;
  int index = 0;
  const bool child = mode == naAddChild || mode == naAddChildFirst;
  if (child) parent = destination;
  else if (destination) parent = destination->parent_;
  std::unique_ptr<TTreeNode> self = owner_->Detach(this);
  auto& siblings = owner_->SiblingsOf(parent);
  switch (mode) {
    case naAdd:
    case naAddChild: index = static_cast<int>(siblings.size()); break;
    case naAddFirst:
    case naAddChildFirst: index = 0; break;
    // The index must be read after Detach, because removing the node can shift its destination.
    // Moving A before C in A, B, C leaves B, C, where C is at 1, and gives B, A, C; the earlier
    // index 2 would put A last.
    case naInsert: index = destination ? destination->Index() : static_cast<int>(siblings.size()); break;
  }
  owner_->Attach(std::move(self), parent, index);
}

// Sorts without regard to case, and texts that compare equal keep their order: b, A, B becomes A,
// b, B. Widget items are not moved but deleted and built again from the sorted nodes.
void TTreeNode::AlphaSort(bool recurse) {
  std::stable_sort(children_.begin(), children_.end(), [](const auto& a, const auto& b) {
    return a->text_.compare(b->text_, Qt::CaseInsensitive) < 0;
  });
  if (recurse)
    for (const auto& child : children_) child->AlphaSort(true);
  TCustomTreeView* tree = TreeView();
  if (!item_) return;
  TFlagScope syncing(tree->syncing_);
  qDeleteAll(item_->takeChildren());
  // The items are already deleted, so the pointers in the whole subtree must be cleared before
  // CreateItem sets new ones.
  for (const auto& child : children_) tree->ForgetItems(child.get());
  for (int i = 0; i < Count(); ++i) tree->CreateItem(children_[static_cast<size_t>(i)].get(), i);
  // Deleting the items may have taken the widget's current item with them; the selected node has a
  // new item now.
  if (tree->selected_ && tree->selected_->item_) tree->Tree()->setCurrentItem(tree->selected_->item_);
}

// Copies the node's own values but neither its children nor its expanded state. The data pointer
// is copied as it is, so both nodes then refer to the same data.
void TTreeNode::Assign(TPersistent* source) {
  auto* node = dynamic_cast<TTreeNode*>(source);
  if (!node) {
    TPersistent::Assign(source);
    return;
  }
  text_ = node->text_;
  data_ = node->data_;
  imageIndex_ = node->imageIndex_;
  selectedIndex_ = node->selectedIndex_;
  stateIndex_ = node->stateIndex_;
  hasChildren_ = node->hasChildren_;
  TreeView()->UpdateItem(this);
}

// --- TTreeNodes ---

TTreeNodes::TTreeNodes(TCustomTreeView* owner) : owner_(owner) {}

TTreeNodes::~TTreeNodes() = default;

// A null parent stands for the root level, which lets the other methods treat roots and children
// alike.
TTreeNodes::NodeList& TTreeNodes::SiblingsOf(TTreeNode* parent) {
  return parent ? parent->children_ : roots_;
}

// Index counts through the whole tree in GetNext order, not just the roots. Each call walks from
// the first node, so a loop over all indexes is quadratic; GetNext is cheaper there.
TTreeNode* TTreeNodes::Item(int index) const {
  CheckListIndex(index, count_ - 1);
  TTreeNode* node = GetFirstNode();
  for (int i = 0; i < index; ++i) node = node->GetNext();
  return node;
}

TTreeNode* TTreeNodes::InternalAdd(TTreeNode* parent, int index, const QString& text, void* data) {
  auto node = std::unique_ptr<TTreeNode>(new TTreeNode(this));
  node->text_ = text;
  node->data_ = data;
  // Taken before the move, which leaves the unique_ptr empty.
  TTreeNode* result = node.get();
  Attach(std::move(node), parent, index);
  return result;
}

// Takes ownership of a node, which may bring a subtree with it from MoveTo. The parent must be set
// before CreateItem, which uses it to find where the item goes.
void TTreeNodes::Attach(std::unique_ptr<TTreeNode> node, TTreeNode* parent, int index) {
  NodeList& siblings = SiblingsOf(parent);
  // The clamped index serves both the node list and the widget, so the two orders stay the same.
  index = std::clamp(index, 0, static_cast<int>(siblings.size()));
  node->parent_ = parent;
  TTreeNode* raw = node.get();
  siblings.insert(siblings.begin() + index, std::move(node));
  count_ += SubtreeSize(raw);
  owner_->CreateItem(raw, index);
  if (parent) owner_->UpdateItem(parent);
}

// Unlinks a node and hands its ownership to the caller. The node must be in its parent's list, as
// the search result is used without a check.
std::unique_ptr<TTreeNode> TTreeNodes::Detach(TTreeNode* node) {
  // Has to come first: it looks for a neighbour to select, which needs the node still linked to
  // its parent and siblings. Event handlers called from it therefore still find the node in the
  // tree.
  owner_->NodeRemoving(node);
  NodeList& siblings = SiblingsOf(node->parent_);
  const auto it = std::find_if(siblings.begin(), siblings.end(), [node](const auto& p) { return p.get() == node; });
  std::unique_ptr<TTreeNode> result = std::move(*it);
  siblings.erase(it);
  count_ -= SubtreeSize(node);
  if (node->parent_) owner_->UpdateItem(node->parent_);
  node->parent_ = nullptr;
  return result;
}

TTreeNode* TTreeNodes::Add(TTreeNode* sibling, const QString& text) {
  return AddObject(sibling, text, nullptr);
}

// The sibling only tells which list to use; the new node goes to the end of that list, not next to
// the sibling. Null means the root level.
TTreeNode* TTreeNodes::AddObject(TTreeNode* sibling, const QString& text, void* data) {
  TTreeNode* parent = sibling ? sibling->parent_ : nullptr;
  return InternalAdd(parent, static_cast<int>(SiblingsOf(parent).size()), text, data);
}

TTreeNode* TTreeNodes::AddFirst(TTreeNode* sibling, const QString& text) {
  return AddObjectFirst(sibling, text, nullptr);
}

TTreeNode* TTreeNodes::AddObjectFirst(TTreeNode* sibling, const QString& text, void* data) {
  return InternalAdd(sibling ? sibling->parent_ : nullptr, 0, text, data);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* parent, const QString& text) {
  return AddChildObject(parent, text, nullptr);
}

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* parent, const QString& text, void* data) {
  return InternalAdd(parent, static_cast<int>(SiblingsOf(parent).size()), text, data);
}

TTreeNode* TTreeNodes::AddChildFirst(TTreeNode* parent, const QString& text) {
  return AddChildObjectFirst(parent, text, nullptr);
}

TTreeNode* TTreeNodes::AddChildObjectFirst(TTreeNode* parent, const QString& text, void* data) {
  return InternalAdd(parent, 0, text, data);
}

TTreeNode* TTreeNodes::Insert(TTreeNode* sibling, const QString& text) {
  return InsertObject(sibling, text, nullptr);
}

// The new node takes the sibling's index and pushes the sibling back by one; without a sibling it
// goes after the last root.
TTreeNode* TTreeNodes::InsertObject(TTreeNode* sibling, const QString& text, void* data) {
  if (!sibling) return InternalAdd(nullptr, static_cast<int>(roots_.size()), text, data);
  return InternalAdd(sibling->parent_, sibling->Index(), text, data);
}

void TTreeNodes::Delete(TTreeNode* node) {
  if (!node) return;
  // The node and its subtree are freed when this pointer leaves scope, after Detach has cleared
  // the widget and the selection of them.
  std::unique_ptr<TTreeNode> doomed = Detach(node);
}

// Deletes root by root, with the events of a normal Delete. If C is selected in A, B, C, the
// selection passes to B and then to A, with a Change call for each.
void TTreeNodes::Clear() {
  BeginUpdate();
  while (!roots_.empty()) Delete(roots_.back().get());
  EndUpdate();
}

TTreeNode* TTreeNodes::GetFirstNode() const {
  return roots_.empty() ? nullptr : roots_.front().get();
}

// Calls nest and only the outermost pair touches the widget. In Assign the count goes 1, then 2
// inside Clear, then back to 1, so painting stays off until the copy is done.
void TTreeNodes::BeginUpdate() {
  if (updateCount_++ == 0 && owner_->HandleAllocated()) owner_->Tree()->setUpdatesEnabled(false);
}

void TTreeNodes::EndUpdate() {
  // A call without a matching BeginUpdate is ignored, which keeps the counter from going negative.
  if (updateCount_ == 0) return;
  if (--updateCount_ == 0 && owner_->HandleAllocated()) owner_->Tree()->setUpdatesEnabled(true);
}

void TTreeNodes::Assign(TPersistent* source) {
  auto* nodes = dynamic_cast<TTreeNodes*>(source);
  if (!nodes) {
    TPersistent::Assign(source);
    return;
  }
  BeginUpdate();
  Clear();
  // A std::function rather than a plain lambda, because the body calls itself by name for each
  // level.
  std::function<void(TTreeNode*, TTreeNode*)> copyChildren = [&](TTreeNode* from, TTreeNode* to) {
    for (int i = 0; i < from->Count(); ++i) {
      TTreeNode* child = AddChild(to, QString());
      child->Assign(from->Item(i));
      copyChildren(from->Item(i), child);
    }
  };
  for (const auto& root : nodes->roots_) {
    TTreeNode* copy = Add(nullptr, QString());
    copy->Assign(root.get());
    copyChildren(root.get(), copy);
  }
  EndUpdate();
}

// --- TCustomTreeView ---

TCustomTreeView::TCustomTreeView(TComponent* owner)
    : TWinControl(owner), items_(std::make_unique<TTreeNodes>(this)) {
  SetControlStyle(TControlStyle(csCaptureMouse | csDoubleClicks | csClickEvents));
  SetBounds(Left(), Top(), 121, 97);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
}

TCustomTreeView::~TCustomTreeView() {
  // The nodes go without events: the control is being destroyed.
  syncing_ = true;
  selected_ = nullptr;
  OnDeletion = nullptr;
  OnChange = nullptr;
  OnChanging = nullptr;
  // Destroying the context object disconnects the signal handlers, which use this control and its
  // nodes, before the nodes go.
  signals_.reset();
  items_.reset();
}

// The cast relies on CreateWindowHandle, which makes a widget built on QTreeWidget. Setters test
// HandleAllocated() before they come here.
QTreeWidget* TCustomTreeView::Tree() const {
  return static_cast<QTreeWidget*>(const_cast<TCustomTreeView*>(this)->Handle());
}

// CreateItem stores the node's address in the item's UserRole data; this reads it back. A null
// item gives a null node.
TTreeNode* TCustomTreeView::NodeOfItem(QTreeWidgetItem* item) const {
  return item ? reinterpret_cast<TTreeNode*>(item->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}

void TCustomTreeView::SetItems(TTreeNodes* value) {
  items_->Assign(value);
}

// Selects from code; null clears the selection. OnChanging can refuse, and choosing the current
// node again raises no events. AutoExpand plays no part here, only in CurrentItemChanged.
void TCustomTreeView::SetSelected(TTreeNode* node) {
  if (node == selected_ || !CanChange(node)) return;
  selected_ = node;
  if (HandleAllocated()) {
    TFlagScope syncing(syncing_);
    Tree()->setCurrentItem(node ? node->item_ : nullptr);
  }
  Change(node);
}

void TCustomTreeView::SetImages(TImageList* value) {
  if (value == images_) return;
  // The list is not owned. The notification is moved from the old list to the new one, so that
  // Notification can drop the pointer when the list in use is destroyed.
  if (images_) images_->RemoveFreeNotification(this);
  images_ = value;
  if (images_) images_->FreeNotification(this);
  for (TTreeNode* node = items_->GetFirstNode(); node; node = node->GetNext()) UpdateItem(node);
}

void TCustomTreeView::SetReadOnly(bool value) {
  readOnly_ = value;
  if (!HandleAllocated()) return;
  // The triggers decide which user actions start an editor; the loop below also updates the
  // editable flag that each item carries.
  Tree()->setEditTriggers(value ? QAbstractItemView::NoEditTriggers
                                : QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  for (TTreeNode* node = items_->GetFirstNode(); node; node = node->GetNext()) UpdateItem(node);
}

void TCustomTreeView::SetShowRoot(bool value) {
  showRoot_ = value;
  // Two properties share one Qt setting: the root level is decorated only if both ShowRoot and
  // ShowButtons are on.
  if (HandleAllocated()) Tree()->setRootIsDecorated(value && showButtons_);
}

void TCustomTreeView::SetShowButtons(bool value) {
  showButtons_ = value;
  if (HandleAllocated()) Tree()->setRootIsDecorated(showRoot_ && value);
}

void TCustomTreeView::SetRowSelect(bool value) {
  rowSelect_ = value;
  if (HandleAllocated()) Tree()->setAllColumnsShowFocus(value);
}

void TCustomTreeView::SetIndent(int value) {
  indent_ = value;
  if (HandleAllocated()) Tree()->setIndentation(value);
}

TTreeNode* TCustomTreeView::GetNodeAt(int x, int y) const {
  QTreeWidget* tree = Tree();
  // The point is relative to the control, but itemAt expects viewport coordinates. A point beside
  // all items gives null.
  return NodeOfItem(tree->itemAt(tree->viewport()->mapFrom(tree, QPoint(x, y))));
}

void TCustomTreeView::FullExpand() {
  for (TTreeNode* node = items_->GetFirstNode(); node; node = node->GetNextSibling()) node->Expand(true);
}

void TCustomTreeView::FullCollapse() {
  for (TTreeNode* node = items_->GetFirstNode(); node; node = node->GetNextSibling()) node->Collapse(true);
}

// Sorts the root level like TTreeNode::AlphaSort does for children. With a window, all items are
// then built anew, including those the recursive calls have just made.
void TCustomTreeView::AlphaSort(bool recurse) {
  auto& roots = items_->roots_;
  std::stable_sort(roots.begin(), roots.end(), [](const auto& a, const auto& b) {
    return a->text_.compare(b->text_, Qt::CaseInsensitive) < 0;
  });
  if (recurse)
    for (const auto& root : roots) root->AlphaSort(true);
  if (!HandleAllocated()) return;
  TFlagScope syncing(syncing_);
  Tree()->clear();
  // clear() has deleted the items, so no node may keep its old pointer.
  for (const auto& root : roots) ForgetItems(root.get());
  for (int i = 0; i < static_cast<int>(roots.size()); ++i) CreateItem(roots[static_cast<size_t>(i)].get(), i);
  if (selected_) Tree()->setCurrentItem(selected_->item_);
}

void TCustomTreeView::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  if (operation == opRemove && component == images_) SetImages(nullptr);
}

bool TCustomTreeView::CanChange(TTreeNode* node) {
  bool allow = true;
  if (OnChanging) OnChanging(this, node, allow);
  return allow;
}

void TCustomTreeView::Change(TTreeNode* node) {
  if (OnChange) OnChange(this, node);
}

bool TCustomTreeView::CanExpand(TTreeNode* node) {
  bool allow = true;
  if (OnExpanding) OnExpanding(this, node, allow);
  return allow;
}

void TCustomTreeView::Expand(TTreeNode* node) {
  if (OnExpanded) OnExpanded(this, node);
}

bool TCustomTreeView::CanCollapse(TTreeNode* node) {
  bool allow = true;
  if (OnCollapsing) OnCollapsing(this, node, allow);
  return allow;
}

void TCustomTreeView::Collapse(TTreeNode* node) {
  if (OnCollapsed) OnCollapsed(this, node);
}

void TCustomTreeView::Delete(TTreeNode* node) {
  if (OnDeletion) OnDeletion(this, node);
}

// Builds the widget items for a node and its subtree at the given position among its siblings.
// Without a window it does nothing; CreateWnd makes the items later.
void TCustomTreeView::CreateItem(TTreeNode* node, int index) {
  if (!HandleAllocated()) return;
  TFlagScope syncing(syncing_);
  auto* item = new QTreeWidgetItem;
  item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(node)));
  // Must be set before UpdateItem, which skips nodes without an item, and before the children are
  // created, which insert themselves into it.
  node->item_ = item;
  if (node->parent_ && node->parent_->item_) node->parent_->item_->insertChild(index, item);
  else Tree()->insertTopLevelItem(index, item);
  UpdateItem(node);
  for (int i = 0; i < node->Count(); ++i) CreateItem(node->Item(i), i);
  // Qt can expand an item only once it belongs to a tree widget, so this follows the insertion.
  item->setExpanded(node->expanded_);
}

// Writes everything the item shows from the node, so setters just store their value and call this.
// A node without an item is skipped.
void TCustomTreeView::UpdateItem(TTreeNode* node) {
  QTreeWidgetItem* item = node->item_;
  if (!item) return;
  TFlagScope syncing(syncing_);
  item->setText(0, node->text_);
  QIcon icon;
  // An index outside the list, such as -1, or 3 in a list of three, simply adds no picture.
  if (images_ && node->imageIndex_ >= 0 && node->imageIndex_ < images_->Count())
    icon.addPixmap(QPixmap::fromImage(images_->GetImage(node->imageIndex_)), QIcon::Normal);
  if (images_ && node->selectedIndex_ >= 0 && node->selectedIndex_ < images_->Count())
    icon.addPixmap(QPixmap::fromImage(images_->GetImage(node->selectedIndex_)), QIcon::Selected);
  item->setIcon(0, icon);
  // A node marked as having children shows the expand button even while it has none.
  item->setChildIndicatorPolicy(node->hasChildren_ ? QTreeWidgetItem::ShowIndicator
                                                   : QTreeWidgetItem::DontShowIndicatorWhenChildless);
  Qt::ItemFlags flags = item->flags();
  flags.setFlag(Qt::ItemIsEditable, !readOnly_);
  item->setFlags(flags);
}

// Only clears the pointers of a subtree; the items themselves are deleted by the caller or by Qt.
void TCustomTreeView::ForgetItems(TTreeNode* node) {
  node->item_ = nullptr;
  for (int i = 0; i < node->Count(); ++i) ForgetItems(node->Item(i));
}

// Prepares a node for removal: reports the deletions, deletes the widget items, then finds a new
// selection if the old one lies in the subtree.
void TCustomTreeView::NodeRemoving(TTreeNode* node) {
  const bool removesSelection = selected_ && (selected_ == node || selected_->HasAsParent(node));
  if (!syncing_) {
    // Children first, the order handlers expect.
    std::function<void(TTreeNode*)> report = [&](TTreeNode* n) {
      for (int i = 0; i < n->Count(); ++i) report(n->Item(i));
      Delete(n);
    };
    report(node);
  }
  if (node->item_) {
    TFlagScope syncing(syncing_);
    delete node->item_;
    // Deleting an item deletes its child items too, so the pointers of all descendants are stale
    // by now.
    ForgetItems(node);
  }
  if (!removesSelection) return;
  // The selection moves to a neighbour, or to the parent.
  TTreeNode* next = node->GetNextSibling();
  if (!next) next = node->GetPrevSibling();
  if (!next) next = node->Parent();
  // The new selection is set without asking CanChange. If no sibling or parent is left, it becomes
  // null and Change is not called.
  selected_ = next;
  if (next && next->item_ && HandleAllocated()) {
    // The scope ends with this block, so the test of syncing_ below sees the caller's state and
    // not this one.
    TFlagScope syncing(syncing_);
    Tree()->setCurrentItem(next->item_);
  }
  if (next && !syncing_) Change(next);
}

// Handles a selection made by the user. The widget has already moved when this runs, so a refusal
// means setting its current item back.
void TCustomTreeView::CurrentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem*) {
  if (syncing_) return;
  TTreeNode* node = NodeOfItem(current);
  if (node == selected_) return;
  if (!CanChange(node)) {
    TFlagScope syncing(syncing_);
    Tree()->setCurrentItem(selected_ ? selected_->item_ : nullptr);
    return;
  }
  // Stored before the expansion and Change, so that handlers already see the new selection.
  selected_ = node;
  if (node && autoExpand_) node->SetExpanded(true);
  Change(node);
}

// Handles a click on an expand button. As with the selection, the widget has changed first; a veto
// reverses the item with syncing_ set, so the reversal is not taken for another click.
void TCustomTreeView::ItemExpansion(QTreeWidgetItem* item, bool expanded) {
  if (syncing_) return;
  TTreeNode* node = NodeOfItem(item);
  if (!node || node->expanded_ == expanded) return;
  if (expanded ? !CanExpand(node) : !CanCollapse(node)) {
    TFlagScope syncing(syncing_);
    item->setExpanded(!expanded);
    return;
  }
  node->expanded_ = expanded;
  if (expanded) Expand(node);
  else Collapse(node);
}

// Qt raises itemChanged for any data of an item, so unchanged text is filtered out first. What the
// local text holds after OnEdited is stored in the node and written back to the item.
void TCustomTreeView::ItemEdited(QTreeWidgetItem* item) {
  if (syncing_) return;
  TTreeNode* node = NodeOfItem(item);
  if (!node || item->text(0) == node->text_) return;
  QString text = item->text(0);
  if (OnEdited) OnEdited(this, node, text);
  node->text_ = text;
  TFlagScope syncing(syncing_);
  item->setText(0, text);
}

QWidget* TCustomTreeView::CreateWindowHandle(const TCreateParams& params) {
  return new TControlWidget<QTreeWidget>(this, params.WndParent);
}

// Applies the stored properties to the new widget and fills it from the nodes, which may have been
// added long before there was a window.
void TCustomTreeView::CreateWnd() {
  TWinControl::CreateWnd();
  QTreeWidget* tree = Tree();
  // Serves as context for the connections below: they last as long as this object, and resetting
  // it cuts them all.
  signals_ = std::make_unique<QObject>();
  // A scroll area such as QTreeWidget receives mouse input on its viewport, a separate child
  // widget.
  AddInputWidget(tree->viewport());
  tree->setColumnCount(1);
  tree->header()->hide();
  tree->setRootIsDecorated(showRoot_ && showButtons_);
  tree->setAllColumnsShowFocus(rowSelect_);
  tree->setIndentation(indent_);
  tree->setEditTriggers(readOnly_ ? QAbstractItemView::NoEditTriggers
                                  : QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  {
    TFlagScope syncing(syncing_);
    const auto& roots = items_->roots_;
    for (int i = 0; i < static_cast<int>(roots.size()); ++i) CreateItem(roots[static_cast<size_t>(i)].get(), i);
    if (selected_ && selected_->item_) tree->setCurrentItem(selected_->item_);
  }
  // Connected only after filling, so building the items raises no events.
  QObject::connect(tree, &QTreeWidget::currentItemChanged, signals_.get(),
                   [this](QTreeWidgetItem* current, QTreeWidgetItem* previous) {
                     CallGuarded(this, [&] { CurrentItemChanged(current, previous); });
                   });
  QObject::connect(tree, &QTreeWidget::itemExpanded, signals_.get(), [this](QTreeWidgetItem* item) {
    CallGuarded(this, [&] { ItemExpansion(item, true); });
  });
  QObject::connect(tree, &QTreeWidget::itemCollapsed, signals_.get(), [this](QTreeWidgetItem* item) {
    CallGuarded(this, [&] { ItemExpansion(item, false); });
  });
  QObject::connect(tree, &QTreeWidget::itemChanged, signals_.get(), [this](QTreeWidgetItem* item, int) {
    CallGuarded(this, [&] { ItemEdited(item); });
  });
}

void TCustomTreeView::DestroyWnd() {
  // The items die with the widget. The nodes keep text, expansion and selection, from which
  // CreateWnd can build the tree again.
  for (const auto& root : items_->roots_) ForgetItems(root.get());
  // Disconnects before the widget is taken down, so signals sent on the way cannot reach the
  // control.
  signals_.reset();
  TWinControl::DestroyWnd();
}

// Claims arrow keys and typed characters for the tree, which a dialog would otherwise use for
// moving between controls.
void TCustomTreeView::WMGetDlgCode(TMessage& message) {
  message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
}

TTreeView::TTreeView(TComponent* owner) : TCustomTreeView(owner) {}
