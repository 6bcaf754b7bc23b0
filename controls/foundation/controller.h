// A shared frame and button look that several controls of the family point
// to through their Controller property; the controller keeps the list of the
// controls that use it.
#pragma once

#include "platform/rtl/component.h"

#include <memory>
#include <vector>

class TdcButtonEffects;
class TdcEditFrame;

// The components that use one controller.
class TdcControlList : public TObject {
public:
  int Count() const { return static_cast<int>(items_.size()); }
  TComponent* Items(int index) const { return items_.at(static_cast<std::size_t>(index)); }
  int IndexOf(const TComponent* component) const;
  void Add(TComponent* component);
  // Removes every occurrence.
  void Remove(const TComponent* component);

private:
  std::vector<TComponent*> items_;
};

class TdcController : public TComponent {
public:
  explicit TdcController(TComponent* owner = nullptr);
  ~TdcController() override;

  TdcEditFrame* Frame() const { return frame_.get(); }
  TdcButtonEffects* ButtonEffects() const { return buttonEffects_.get(); }
  TdcControlList* ControlList() const { return controlList_.get(); }

  // A freed control leaves the list.
  void Notification(TComponent* component, TOperation operation) override;

private:
  std::unique_ptr<TdcEditFrame> frame_;
  std::unique_ptr<TdcButtonEffects> buttonEffects_;
  std::unique_ptr<TdcControlList> controlList_;
};

// Points a control's controller reference at newController: the control
// leaves the old controller's list and joins the new one's (once).
void SetController(TdcController*& field, TdcController* newController, TComponent* control);
// The controller's published "ControlList"; null for a null controller.
TdcControlList* GetControllerControlList(TComponent* controller);
