// Building windows in code: every control is owned by its form, named as
// the form's handlers and tests name it, and placed on its parent.
#pragma once

#include "platform/ui/core/form.h"
#include "platform/ui/core/win_control.h"
#include "platform/ui/graphics/graphics_objects.h"

#include <QtCore/QString>

#include <functional>

class TButton;
class TDataSet;
class TDataSource;
class TMenuItem;
class TPageControl;
class TPopupMenu;
class TTabSheet;

// A control owned by `owner`, named `name`, on `parent` at the given bounds;
// a caption that is not null becomes its caption (text).
template <class T>
T* PlaceControl(TComponent* owner, TWinControl* parent, const QString& name, int left, int top,
                int width, int height, const QString& caption = QString()) {
  auto* control = new T(owner);
  control->SetName(name);
  control->SetParent(parent);
  control->SetBounds(left, top, width, height);
  if (!caption.isNull()) control->SetCaption(caption);
  return control;
}

// A fixed dialog window centred on the screen, with its caption and client size.
inline void SetDialogFrame(TCustomForm* form, const QString& caption, int clientWidth, int clientHeight) {
  form->SetCaption(caption);
  form->SetBorderStyle(bsDialog);
  form->SetPosition(poScreenCenter);
  form->SetClientWidth(clientWidth);
  form->SetClientHeight(clientHeight);
}

// Sets size, style and colour as one change of the font: a label measures
// its caption at every change, and a face met only on the way (the regular
// face at the new size) would be loaded for nothing.
void SetFontLook(TFont* font, int size, TFontStyles style, TColor colour);

// A button running onClick when clicked.
TButton* PlaceButton(TComponent* owner, TWinControl* parent, const QString& name, int left, int top, int width,
                     int height, const QString& caption, std::function<void()> onClick);

// A new page of pages, owned by the page control's owner.
TTabSheet* AddTabSheet(TPageControl* pages, const QString& name, const QString& caption);

// Ctrl+Delete (other keys held or not) in the grid runs the window's own
// delete (its question, its checks, one transaction) in place of the
// grid's, which knows neither; a key handler set before stays in force for
// the other keys.
void UseWindowDeleteInGrid(TWinControl* grid, std::function<void()> windowDelete);

// A data source owned by owner, named name, on dataSet.
TDataSource* MakeDataSource(TComponent* owner, const QString& name, TDataSet* dataSet);

// A pop-up menu owned by owner; an item, owned by the menu's owner, added
// last to the menu and running onClick when chosen.
TPopupMenu* MakePopupMenu(TComponent* owner, const QString& name);
TMenuItem* AddMenuItem(TPopupMenu* menu, const QString& name, const QString& caption, std::function<void()> onClick);
