// Buttons, pages, data sources and pop-up menus of windows built in code.
#include "app/forms/form_building.h"

#include "platform/data/data_source.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/page_control.h"
#include "platform/ui/core/keys.h"

#include <utility>

// Creates controls, pages, data sources and menus with new and ties their events to plain
// callbacks. Each object is given its owner on construction, so the returned pointers are for use
// and not for deleting. AddTabSheet and AddMenuItem take that owner from the page control or menu
// they extend. Click callbacks are called without a test, so they must not be empty.
TButton* PlaceButton(TComponent* owner, TWinControl* parent, const QString& name, int left, int top, int width,
                     int height, const QString& caption, std::function<void()> onClick) {
  auto* button = PlaceControl<TButton>(owner, parent, name, left, top, width, height, caption);
  button->OnClick = [onClick = std::move(onClick)](TObject*) { onClick(); };
  return button;
}

TTabSheet* AddTabSheet(TPageControl* pages, const QString& name, const QString& caption) {
  auto* sheet = new TTabSheet(pages->Owner());
  sheet->SetName(name);
  sheet->SetCaption(caption);
  sheet->SetPageControl(pages);
  return sheet;
}

void SetFontLook(TFont* font, int size, TFontStyles style, TColor colour) {
  TFont look;
  // The copy starts from the font's present values, so whatever the three setters leave alone
  // comes back unchanged with the one Assign.
  look.Assign(font);
  look.SetSize(size);
  look.SetStyle(style);
  look.SetColor(colour);
  font->Assign(&look);
}

void UseWindowDeleteInGrid(TWinControl* grid, std::function<void()> windowDelete) {
  // The old handler moves into the closure before the new one takes its place. A handler assigned
  // to the grid after this call replaces both.
  grid->OnKeyDown = [windowDelete = std::move(windowDelete), before = std::move(grid->OnKeyDown)](
                        TObject* sender, Word& key, TShiftState shift) {
    if (key == VK_DELETE && (shift & ssCtrl)) {
      // Key is a reference, so the zero tells the caller that the keystroke is used up.
      key = 0;
      windowDelete();
      return;
    }
    if (before) before(sender, key, shift);
  };
}

TDataSource* MakeDataSource(TComponent* owner, const QString& name, TDataSet* dataSet) {
  auto* source = new TDataSource(owner);
  source->SetName(name);
  source->SetDataSet(dataSet);
  return source;
}

TPopupMenu* MakePopupMenu(TComponent* owner, const QString& name) {
  auto* menu = new TPopupMenu(owner);
  menu->SetName(name);
  return menu;
}

TMenuItem* AddMenuItem(TPopupMenu* menu, const QString& name, const QString& caption, std::function<void()> onClick) {
  auto* item = new TMenuItem(menu->Owner());
  item->SetName(name);
  item->SetCaption(caption);
  item->OnClick = [onClick = std::move(onClick)](TObject*) { onClick(); };
  menu->Items()->Add(item);
  return item;
}
