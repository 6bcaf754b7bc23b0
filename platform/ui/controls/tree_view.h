// TTreeView over a QTreeWidget, with its node model: TTreeNodes (the
// Items) holds TTreeNode objects with Text, Data, images, children and the
// expanded state; the nodes live in the control and are mirrored into the
// widget's items while it exists. Selecting a node (by the user or by code)
// asks OnChanging first and fires OnChange after.
#pragma once

#include "platform/rtl/persistent.h"
#include "platform/ui/core/win_control.h"

#include <functional>
#include <memory>
#include <vector>

class QObject;
class QTreeWidget;
class QTreeWidgetItem;
class TCustomTreeView;
class TImageList;
class TTreeNodes;

enum TNodeAttachMode { naAdd, naAddFirst, naAddChild, naAddChildFirst, naInsert };

class TTreeNode : public TPersistent {
public:
  ~TTreeNode() override;

  TTreeNodes* Owner() const { return owner_; }
  TCustomTreeView* TreeView() const;

  const QString& Text() const { return text_; }
  void SetText(const QString& value);
  // The program's pointer; never owned.
  void* Data() const { return data_; }
  void SetData(void* value) { data_ = value; }
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int value);
  // The image while the node is selected.
  int SelectedIndex() const { return selectedIndex_; }
  void SetSelectedIndex(int value);
  int StateIndex() const { return stateIndex_; }
  void SetStateIndex(int value) { stateIndex_ = value; }

  TTreeNode* Parent() const { return parent_; }
  int Count() const { return static_cast<int>(children_.size()); }
  TTreeNode* Item(int index) const;  // EListError out of range
  // Children, or the expand button without children yet.
  bool HasChildren() const { return hasChildren_ || !children_.empty(); }
  void SetHasChildren(bool value);
  int IndexOf(const TTreeNode* child) const;
  // Position among its siblings.
  int Index() const;
  // Position in the whole tree, counted depth-first from the first node.
  int AbsoluteIndex() const;
  // 0 for a top-level node.
  int Level() const;
  bool HasAsParent(const TTreeNode* node) const;

  bool Expanded() const { return expanded_; }
  // Asks OnExpanding/OnCollapsing and fires OnExpanded/OnCollapsed.
  void SetExpanded(bool value);
  void Expand(bool recurse);
  void Collapse(bool recurse);
  bool Selected() const;
  void SetSelected(bool value);
  bool Focused() const { return Selected(); }
  // Its parents are all expanded.
  bool IsVisible() const;
  // Expands its parents and scrolls it into view.
  void MakeVisible();
  // Starts the in-place edit of the text (nothing in a read-only tree).
  void EditText();
  // Client rectangle of the node (its text only when textOnly); empty when hidden.
  TRect DisplayRect(bool textOnly) const;

  TTreeNode* GetFirstChild() const;
  TTreeNode* GetLastChild() const;
  TTreeNode* GetNextSibling() const;
  TTreeNode* GetPrevSibling() const;
  // The next node depth-first (child, sibling, parent's sibling ...); null at the end.
  TTreeNode* GetNext() const;
  TTreeNode* GetPrev() const;
  // getFirstChild and friends, the spelling callers use.
  TTreeNode* getFirstChild() const { return GetFirstChild(); }
  TTreeNode* getNextSibling() const { return GetNextSibling(); }
  TTreeNode* getPrevSibling() const { return GetPrevSibling(); }

  // Frees the node and its children (firing OnDeletion for each).
  void Delete();
  void DeleteChildren();
  // Moves the node (with its children) relative to destination.
  void MoveTo(TTreeNode* destination, TNodeAttachMode mode);
  // Sorts the children by text, without regard to case.
  void AlphaSort(bool recurse = false);

  void Assign(TPersistent* source) override;

private:
  friend class TTreeNodes;
  friend class TCustomTreeView;
  explicit TTreeNode(TTreeNodes* owner);

  TTreeNodes* owner_;
  TTreeNode* parent_ = nullptr;
  std::vector<std::unique_ptr<TTreeNode>> children_;
  QTreeWidgetItem* item_ = nullptr;  // while the widget exists
  QString text_;
  void* data_ = nullptr;
  int imageIndex_ = -1;
  int selectedIndex_ = -1;
  int stateIndex_ = -1;
  bool expanded_ = false;
  bool hasChildren_ = false;
};

class TTreeNodes : public TPersistent {
public:
  explicit TTreeNodes(TCustomTreeView* owner);
  ~TTreeNodes() override;

  TCustomTreeView* Owner() const { return owner_; }
  // Every node of the tree.
  int Count() const { return count_; }
  // The node at an absolute index (depth-first); EListError out of range.
  TTreeNode* Item(int index) const;
  TTreeNode* operator[](int index) const { return Item(index); }

  // A new last sibling of sibling (a top-level node when sibling is null).
  TTreeNode* Add(TTreeNode* sibling, const QString& text);
  TTreeNode* AddObject(TTreeNode* sibling, const QString& text, void* data);
  TTreeNode* AddFirst(TTreeNode* sibling, const QString& text);
  TTreeNode* AddObjectFirst(TTreeNode* sibling, const QString& text, void* data);
  // A new last child of parent (top-level when null).
  TTreeNode* AddChild(TTreeNode* parent, const QString& text);
  TTreeNode* AddChildObject(TTreeNode* parent, const QString& text, void* data);
  TTreeNode* AddChildFirst(TTreeNode* parent, const QString& text);
  TTreeNode* AddChildObjectFirst(TTreeNode* parent, const QString& text, void* data);
  // A new node just before sibling (last top-level when null).
  TTreeNode* Insert(TTreeNode* sibling, const QString& text);
  TTreeNode* InsertObject(TTreeNode* sibling, const QString& text, void* data);

  void Delete(TTreeNode* node);
  void Clear();
  TTreeNode* GetFirstNode() const;
  // The widget is not redrawn until the outermost EndUpdate.
  void BeginUpdate();
  void EndUpdate();

  void Assign(TPersistent* source) override;

private:
  friend class TTreeNode;
  friend class TCustomTreeView;
  using NodeList = std::vector<std::unique_ptr<TTreeNode>>;
  NodeList& SiblingsOf(TTreeNode* parent);
  // Puts a new node at index of parent's children (top level when null).
  TTreeNode* InternalAdd(TTreeNode* parent, int index, const QString& text, void* data);
  std::unique_ptr<TTreeNode> Detach(TTreeNode* node);
  void Attach(std::unique_ptr<TTreeNode> node, TTreeNode* parent, int index);

  TCustomTreeView* owner_;
  NodeList roots_;
  int count_ = 0;
  int updateCount_ = 0;
};

using TTVChangedEvent = std::function<void(TObject* Sender, TTreeNode* Node)>;
using TTVChangingEvent = std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowChange)>;
using TTVExpandingEvent = std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowExpansion)>;
using TTVCollapsingEvent = std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowCollapse)>;
using TTVExpandedEvent = std::function<void(TObject* Sender, TTreeNode* Node)>;
using TTVEditedEvent = std::function<void(TObject* Sender, TTreeNode* Node, QString& S)>;

class TCustomTreeView : public TWinControl {
public:
  explicit TCustomTreeView(TComponent* owner);
  ~TCustomTreeView() override;

  TTreeNodes* Items() const { return items_.get(); }
  void SetItems(TTreeNodes* value);  // copies
  // The selected node or null. Setting it asks OnChanging; a refused
  // change leaves the selection.
  TTreeNode* Selected() const { return selected_; }
  void SetSelected(TTreeNode* node);
  // Icons drawn by ImageIndex/SelectedIndex; not owned.
  TImageList* Images() const { return images_; }
  void SetImages(TImageList* value);
  // Node texts cannot be edited in place.
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value);
  bool ShowRoot() const { return showRoot_; }
  void SetShowRoot(bool value);
  bool ShowButtons() const { return showButtons_; }
  void SetShowButtons(bool value);
  bool ShowLines() const { return showLines_; }
  void SetShowLines(bool value) { showLines_ = value; }
  bool HideSelection() const { return hideSelection_; }
  void SetHideSelection(bool value) { hideSelection_ = value; }
  bool RowSelect() const { return rowSelect_; }
  void SetRowSelect(bool value);
  // Selecting a node expands it.
  bool AutoExpand() const { return autoExpand_; }
  void SetAutoExpand(bool value) { autoExpand_ = value; }
  int Indent() const { return indent_; }
  void SetIndent(int value);

  // The node at a client point, or null.
  TTreeNode* GetNodeAt(int x, int y) const;
  void FullExpand();
  void FullCollapse();
  // Sorts the top-level nodes (and, recursing, all) by text.
  void AlphaSort(bool recurse = true);

  void Notification(TComponent* component, TOperation operation) override;

  TTVChangingEvent OnChanging;
  TTVChangedEvent OnChange;
  TTVExpandingEvent OnExpanding;
  TTVExpandedEvent OnExpanded;
  TTVCollapsingEvent OnCollapsing;
  TTVExpandedEvent OnCollapsed;
  TTVExpandedEvent OnDeletion;
  TTVEditedEvent OnEdited;

protected:
  virtual bool CanChange(TTreeNode* node);  // OnChanging
  virtual void Change(TTreeNode* node);     // OnChange
  virtual bool CanExpand(TTreeNode* node);  // OnExpanding
  virtual void Expand(TTreeNode* node);     // OnExpanded
  virtual bool CanCollapse(TTreeNode* node);
  virtual void Collapse(TTreeNode* node);
  virtual void Delete(TTreeNode* node);     // OnDeletion

  QWidget* CreateWindowHandle(const TCreateParams& params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void WMGetDlgCode(TMessage& message) override;

private:
  friend class TTreeNode;
  friend class TTreeNodes;
  QTreeWidget* Tree() const;
  TTreeNode* NodeOfItem(QTreeWidgetItem* item) const;
  // Widget mirroring of the node model.
  void CreateItem(TTreeNode* node, int index);
  void UpdateItem(TTreeNode* node);
  void ForgetItems(TTreeNode* node);
  void NodeRemoving(TTreeNode* node);
  void CurrentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
  void ItemExpansion(QTreeWidgetItem* item, bool expanded);
  void ItemEdited(QTreeWidgetItem* item);

  std::unique_ptr<TTreeNodes> items_;
  TTreeNode* selected_ = nullptr;
  TImageList* images_ = nullptr;
  bool readOnly_ = false;
  bool showRoot_ = true;
  bool showButtons_ = true;
  bool showLines_ = true;
  bool hideSelection_ = true;
  bool rowSelect_ = false;
  bool autoExpand_ = false;
  int indent_ = 19;
  bool syncing_ = false;  // the widget is being changed by the control
  // The receiver of the widget's signals: freed with the control's own
  // part, before the base class frees the widget.
  std::unique_ptr<QObject> signals_;
};

class TTreeView : public TCustomTreeView {
public:
  explicit TTreeView(TComponent* owner);
};
