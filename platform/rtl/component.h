// TComponent: named objects with an owner that frees them, owned-component
// lists, removal notifications and the loading/designing/destroying states.
//
// Invariants:
//  1. A component is in its owner's list exactly while Owner() is that owner.
//  2. A component is in B's free-notification list exactly while B is in its
//     list (the link is mutual), unless both share one owner, whose broadcast
//     already reaches them.
//  3. A component sends opRemove about itself from ~TComponent, after the
//     destructors of derived classes ran: receivers compare the pointer and
//     must not call into, or ask the type of, the dying component.
#pragma once

#include "platform/rtl/persistent.h"

#include <QtCore/QFlags>
#include <QtCore/QString>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

enum TOperation { opInsert, opRemove };

enum TComponentStateItem : unsigned {
  csLoading = 0x0001,
  csReading = 0x0002,
  csWriting = 0x0004,
  csDestroying = 0x0008,
  csDesigning = 0x0010,
  csAncestor = 0x0020,
  csUpdating = 0x0040,
  csFixups = 0x0080,
  csFreeNotification = 0x0100,
  csInline = 0x0200,
  csDesignInstance = 0x0400,
};
Q_DECLARE_FLAGS(TComponentState, TComponentStateItem)
Q_DECLARE_OPERATORS_FOR_FLAGS(TComponentState)

class TComponent : public TPersistent {
public:
  // Joins owner's components; the owner then frees it.
  explicit TComponent(TComponent* owner = nullptr);
  // Sends opRemove to its free-notification partners, frees its owned
  // components (last inserted first) and leaves its owner.
  ~TComponent() override;
  // `delete` marks the component and what it owns csDestroying before any
  // destructor runs, so derived destructors can test csDestroying while
  // they clean up. (A component on the stack is marked in ~TComponent.)
  void operator delete(TComponent* component, std::destroying_delete_t);
  // The allocation pair the destroying delete needs: the plain delete frees
  // the storage when a constructor throws.
  void* operator new(std::size_t size);
  void operator delete(void* storage);

  // Name: an identifier (ASCII letters, digits, '_', not starting with a
  // digit) or empty, unique among the owner's components regardless of case.
  const QString& Name() const { return name_; }
  virtual void SetName(const QString& newName);

  std::intptr_t Tag() const { return tag_; }
  void SetTag(std::intptr_t value) { tag_ = value; }

  TComponent* Owner() const { return owner_; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const;  // EListError out of range
  // Position in the owner's list; -1 without an owner.
  int ComponentIndex() const;
  void SetComponentIndex(int index);
  // The owned component of that name (case-insensitive), or null.
  TComponent* FindComponent(const QString& name) const;

  // Takes component from its current owner, if any, and owns it.
  void InsertComponent(TComponent* component);
  // Lets go of an owned component without freeing it; ignores strangers.
  void RemoveComponent(TComponent* component);
  // Frees every owned component, last inserted first.
  void DestroyComponents();

  // Asks for opRemove when component is freed (and tells component the same
  // about this one).
  void FreeNotification(TComponent* component);
  void RemoveFreeNotification(TComponent* component);

  TComponentState ComponentState() const { return state_; }
  bool IsLoading() const { return state_.testFlag(csLoading); }
  bool IsDesigning() const { return state_.testFlag(csDesigning); }
  bool IsDestroying() const { return state_.testFlag(csDestroying); }
  void SetDesigning(bool value, bool setChildren = true);
  // Marks this component and all it owns as being destroyed.
  void Destroying();
  // Readers, writers and designers mark what they are doing (csReading, ...).
  void SetComponentStateFlag(TComponentStateItem item, bool on) { state_.setFlag(item, on); }
  // Reading code brackets the reading of properties with Loading() and Loaded().
  void Loading() { SetComponentStateFlag(csLoading, true); }
  virtual void Loaded();
  virtual void Updating() { SetComponentStateFlag(csUpdating, true); }
  virtual void Updated() { SetComponentStateFlag(csUpdating, false); }

  // Called on the owner and, through it, on every owned component, when a
  // component is inserted or removed; and on free-notification partners.
  virtual void Notification(TComponent* component, TOperation operation);

  QString GetNamePath() const override { return name_; }
  TPersistent* GetOwner() const override { return owner_; }

protected:
  // The owner checks a rename of one of its components (null for itself).
  virtual void ValidateRename(TComponent* component, const QString& curName,
                              const QString& newName);

private:
  void CheckUniqueName(const QString& name) const;
  void DropFreeNotify(TComponent* component);

  QString name_;
  TComponent* owner_ = nullptr;
  std::vector<TComponent*> components_;
  std::vector<TComponent*> freeNotifies_;
  TComponentState state_;
  std::intptr_t tag_ = 0;
};

// True for an ASCII identifier: a letter or '_', then letters, digits or '_'.
bool IsValidIdent(const QString& ident);
