// TProgressBar over a QProgressBar: Min, Max, Position and stepping.
#pragma once

#include "platform/ui/core/win_control.h"

// Declares a progress bar control whose fields hold the state while the QProgressBar only shows
// it, so getters and setters work with or without a window.
enum TProgressBarOrientation { pbHorizontal, pbVertical };

class TProgressBar : public TWinControl {
public:
  explicit TProgressBar(TComponent* owner);

  int Min() const { return min_; }
  void SetMin(int value);
  int Max() const { return max_; }
  void SetMax(int value);
  // Kept within Min..Max.
  int Position() const { return position_; }
  void SetPosition(int value);
  int Step() const { return step_; }
  // Nothing is redrawn, as the step isn't shown; the next StepIt uses it.
  void SetStep(int value) { step_ = value; }
  // Position += Step, wrapping to Min past Max.
  void StepIt();
  void StepBy(int delta);
  TProgressBarOrientation Orientation() const { return orientation_; }
  void SetOrientation(TProgressBarOrientation value);
  bool Smooth() const { return smooth_; }
  void SetSmooth(bool value) { smooth_ = value; }

protected:
  QWidget* CreateWindowHandle(const TCreateParams& params) override;
  void CreateWnd() override;

private:
  void ShowPosition();

  // These start values match the defaults registered in progress_bar.cpp; keep the two in step.
  int min_ = 0;
  int max_ = 100;
  int position_ = 0;
  int step_ = 10;
  bool smooth_ = false;
  TProgressBarOrientation orientation_ = pbHorizontal;
};
