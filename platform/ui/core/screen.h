// TScreen: the program's view of the display (global Screen): the screen
// cursor and the cursor table, forms and the active form and control, the
// screen size and resolution, the installed fonts and the hint font.
#pragma once

#include "platform/rtl/component.h"
#include "platform/rtl/events.h"
#include "platform/ui/core/cursors.h"
#include "platform/ui/graphics/geometry.h"

#include <memory>

class QCursor;
class TCustomForm;
class TFont;
class TStrings;
class TWinControl;

class TScreen : public TComponent {
public:
  explicit TScreen(TComponent* owner = nullptr);
  ~TScreen() override;

  // The cursor over every window of the program while not crDefault (the
  // hourglass during long work); crDefault lets each control show its own.
  TCursor Cursor() const;
  void SetCursor(TCursor value);
  // The QCursor of a cursor number: the standard ones are built in; a
  // library registers its own (an image) under a positive number. An
  // unknown number gives the arrow.
  QCursor Cursors(TCursor id) const;
  void SetCursors(TCursor id, const QCursor& cursor);

  // Every form alive, the most recently active first.
  int FormCount() const;
  TCustomForm* Forms(int index) const;  // EListError out of range
  TCustomForm* ActiveForm() const;
  TWinControl* ActiveControl() const;
  TCustomForm* FocusedForm() const;

  int Width() const;   // the primary screen in pixels
  int Height() const;
  // The primary screen's area outside panels and task bars.
  TRect WorkAreaRect() const;
  int WorkAreaWidth() const;
  int WorkAreaHeight() const;
  // Fixed at 96: form sizes and font heights are designed for it.
  int PixelsPerInch() const;
  // The font names lists offer (OfferedFontNames), sorted.
  TStrings* Fonts() const;
  TFont* HintFont() const;
  TFont* MenuFont() const;
  TFont* IconFont() const;

  TNotifyEvent OnActiveControlChange;
  TNotifyEvent OnActiveFormChange;

private:
  struct Private;
  friend class TCustomForm;
  friend struct TControlAccess;
  void AddForm(TCustomForm* form);
  void RemoveForm(TCustomForm* form);
  void SetActiveForm(TCustomForm* form);
  void SetActiveControl(TWinControl* control);
  void ApplyCursor();

  std::unique_ptr<Private> d_;
};

extern TScreen* const Screen;

// A component dotted names start from: a registered top-level component of
// that name, else an open form of that name (any case); null when none.
TComponent* FindTopLevelComponent(const QString& name);
