// Actions: commands with a caption, enabled/checked/visible state, hint,
// image and shortcut, kept in action lists and shown by the controls and
// menu items linked to them. A client follows every change of its action
// through a TActionLink; clicking a client executes the action.
//
// Invariants:
//  1. A link is in its action's client list exactly while Action() is that action.
//  2. An action is in its list's action list exactly while ActionList() is that list.
#pragma once

#include "platform/rtl/component.h"
#include "platform/rtl/events.h"
#include "platform/ui/controls/shortcut.h"

#include <QtCore/QString>
#include <functional>
#include <memory>
#include <vector>

class TBasicAction;
class TCustomActionList;
class TImageList;

// --- Links ---

// Joins one client (a control, a menu item) to an action. The action tells
// the link about every change; the link tells its client through OnChange.
class TBasicActionLink : public TObject {
public:
  explicit TBasicActionLink(TObject* client);
  ~TBasicActionLink() override;

  TObject* Client() const { return client_; }
  TBasicAction* Action() const { return action_; }
  // Leaves the old action's clients, joins the new one's and reports the
  // change (OnChange) so the client takes the new action's properties.
  void SetAction(TBasicAction* value);
  // Runs the action for the client; false without an action or when nothing handled it.
  virtual bool Execute(TComponent* target = nullptr);
  // Lets the action refresh its state (OnUpdate).
  virtual bool Update();

  // Sender is the action.
  TNotifyEvent OnChange;

protected:
  friend class TBasicAction;
  virtual void Change();

private:
  TObject* client_;
  TBasicAction* action_ = nullptr;
};

using TActionLink = TBasicActionLink;

// --- Actions ---

class TBasicAction : public TComponent {
public:
  explicit TBasicAction(TComponent* owner = nullptr);
  // Every linked client forgets the action.
  ~TBasicAction() override;

  // OnExecute; true when it ran.
  virtual bool Execute();
  // OnUpdate; true when it ran.
  virtual bool Update();
  // The client that executes the action now (null outside Execute of a link).
  TComponent* ActionComponent() const { return actionComponent_; }
  void SetActionComponent(TComponent* value) { actionComponent_ = value; }
  int ClientCount() const { return static_cast<int>(clients_.size()); }
  TBasicActionLink* Clients(int index) const;

  TNotifyEvent OnExecute;
  TNotifyEvent OnUpdate;

protected:
  // Tells every linked client that the action's properties changed.
  virtual void Change();

private:
  friend class TBasicActionLink;
  friend class TCustomActionList;
  void RegisterChanges(TBasicActionLink* link);
  void UnRegisterChanges(TBasicActionLink* link);

  std::vector<TBasicActionLink*> clients_;
  TComponent* actionComponent_ = nullptr;
};

// An action that belongs to an action list and a category.
class TContainedAction : public TBasicAction {
public:
  explicit TContainedAction(TComponent* owner = nullptr);
  ~TContainedAction() override;

  TCustomActionList* ActionList() const { return actionList_; }
  void SetActionList(TCustomActionList* value);
  const QString& Category() const { return category_; }
  void SetCategory(const QString& value);
  // Position in the action list; -1 without a list.
  int Index() const;
  void SetIndex(int value);

  // The list's OnExecute may handle the action first.
  bool Execute() override;
  // The list's OnUpdate may handle the action first.
  bool Update() override;

private:
  friend class TCustomActionList;
  TCustomActionList* actionList_ = nullptr;
  QString category_;
};

class TCustomAction : public TContainedAction {
public:
  explicit TCustomAction(TComponent* owner = nullptr);

  const QString& Caption() const { return caption_; }
  void SetCaption(const QString& value);
  bool Checked() const { return checked_; }
  // Checking an action of a group (GroupIndex > 0) unchecks the others of its list.
  void SetChecked(bool value);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);
  bool Visible() const { return visible_; }
  void SetVisible(bool value);
  const QString& Hint() const { return hint_; }
  void SetHint(const QString& value);
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int value);
  TShortCut ShortCut() const { return shortCut_; }
  void SetShortCut(TShortCut value);
  int HelpContext() const { return helpContext_; }
  void SetHelpContext(int value);
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int value);
  // Execute toggles Checked first.
  bool AutoCheck() const { return autoCheck_; }
  void SetAutoCheck(bool value);
  // An update nobody handles disables the action when it has no OnExecute.
  bool DisableIfNoHandler() const { return disableIfNoHandler_; }
  void SetDisableIfNoHandler(bool value) { disableIfNoHandler_ = value; }

  // Nothing for a disabled action (after updating it); AutoCheck toggles.
  bool Execute() override;
  bool Update() override;

private:
  QString caption_;
  QString hint_;
  bool checked_ = false;
  bool enabled_ = true;
  bool visible_ = true;
  bool autoCheck_ = false;
  bool disableIfNoHandler_ = true;
  int imageIndex_ = -1;
  int helpContext_ = 0;
  int groupIndex_ = 0;
  TShortCut shortCut_ = scNone;
};

class TAction : public TCustomAction {
public:
  explicit TAction(TComponent* owner = nullptr);
};

// --- Action lists ---

// Handled set true stops the action's own handler.
using TActionEvent = std::function<void(TBasicAction* Action, bool& Handled)>;

enum TActionListState { asNormal, asSuspended, asSuspendedEnabled };

class TCustomActionList : public TComponent {
public:
  explicit TCustomActionList(TComponent* owner = nullptr);
  ~TCustomActionList() override;

  int ActionCount() const { return static_cast<int>(actions_.size()); }
  TContainedAction* Actions(int index) const;  // EListError out of range
  // Images the linked clients draw by the actions' ImageIndex; not owned.
  TImageList* Images() const { return images_; }
  void SetImages(TImageList* value);
  // Suspended lists neither execute nor update their actions.
  TActionListState State() const { return state_; }
  void SetState(TActionListState value);

  // OnExecute / OnUpdate; true when handled.
  virtual bool ExecuteAction(TBasicAction* action);
  virtual bool UpdateAction(TBasicAction* action);
  // The enabled action whose ShortCut is shortCut executes; true when one did.
  bool IsShortCut(TShortCut shortCut);

  void Notification(TComponent* component, TOperation operation) override;

  TActionEvent OnExecute;
  TActionEvent OnUpdate;
  TNotifyEvent OnChange;

protected:
  virtual void Change();

private:
  friend class TContainedAction;
  void AddAction(TContainedAction* action);
  void RemoveAction(TContainedAction* action);
  void MoveAction(TContainedAction* action, int index);

  std::vector<TContainedAction*> actions_;
  TImageList* images_ = nullptr;
  TActionListState state_ = asNormal;
};

class TActionList : public TCustomActionList {
public:
  explicit TActionList(TComponent* owner = nullptr);
};

// --- Clients ---

// The Action property of a control or a menu item: the link to the action
// and the client's answer to its changes.
class TActionClient {
public:
  TActionClient();
  virtual ~TActionClient();
  TActionClient(const TActionClient&) = delete;
  TActionClient& operator=(const TActionClient&) = delete;

  // The linked action, or null (also after the action was freed).
  TBasicAction* Action() const { return link_.Action(); }
  // The client takes the action's properties at once and on every change.
  void SetAction(TBasicAction* value) { link_.SetAction(value); }

protected:
  // Takes the properties of the action (a TCustomAction for most clients).
  virtual void ActionChange(TBasicAction* sender) = 0;
  // Runs the action for target; false without an action.
  bool ExecuteAction(TComponent* target) { return link_.Execute(target); }

private:
  TBasicActionLink link_;
};

// Asks every action that has a client to update itself (OnUpdate), as
// handlers expect when the application goes idle. The action clients of
// this library call it after the event loop has handled input.
void UpdateLinkedActions();
// Schedules one UpdateLinkedActions for when the event loop is next idle.
void ScheduleActionUpdate();
