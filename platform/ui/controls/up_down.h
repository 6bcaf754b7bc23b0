// TUpDown: a pair of arrow buttons that step Position between Min and Max.
// With an Associate (an edit, say) it sits at the edit's right edge and
// writes the position into the edit's text.
#pragma once

#include "platform/ui/core/custom_control.h"

#include <functional>

enum TUDBtnType { btNext, btPrev };
enum TUDAlignButton { udLeft, udRight };
enum TUDOrientation { udHorizontal, udVertical };

using TUDClickEvent = std::function<void(TObject* Sender, TUDBtnType Button)>;
using TUDChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

class TUpDown : public TCustomControl {
public:
  explicit TUpDown(TComponent* owner);

  int Min() const { return min_; }
  void SetMin(int value);
  int Max() const { return max_; }
  void SetMax(int value);
  int Position() const { return position_; }
  // Kept within Min..Max; the associate shows it.
  void SetPosition(int value);
  int Increment() const { return increment_; }
  void SetIncrement(int value) { increment_ = value; }
  // Past Max continues at Min and back.
  bool Wrap() const { return wrap_; }
  void SetWrap(bool value) { wrap_ = value; }
  // Thousands separators in the associate's text.
  bool Thousands() const { return thousands_; }
  void SetThousands(bool value);
  TUDOrientation Orientation() const { return orientation_; }
  void SetOrientation(TUDOrientation value);
  TUDAlignButton AlignButton() const { return alignButton_; }
  void SetAlignButton(TUDAlignButton value);
  TWinControl* Associate() const { return associate_; }
  void SetAssociate(TWinControl* value);

  // One step as the button would (asks OnChanging, fires OnClick).
  void Step(TUDBtnType button);

  void Notification(TComponent* component, TOperation operation) override;

  TUDClickEvent OnClick;
  TUDChangingEvent OnChanging;

protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void WMCancelMode(TMessage& message) override;  // a press taken away draws the button raised

private:
  void UpdateAssociate();
  void PlaceAtAssociate();
  // The button under a client point.
  TUDBtnType ButtonAt(int x, int y) const;
  void Release();  // the pressed button drawn raised again

  int min_ = 0;
  int max_ = 100;
  int position_ = 0;
  int increment_ = 1;
  bool wrap_ = false;
  bool thousands_ = true;
  bool pressed_ = false;
  TUDBtnType pressedButton_ = btNext;
  TUDOrientation orientation_ = udVertical;
  TUDAlignButton alignButton_ = udRight;
  TWinControl* associate_ = nullptr;
};
