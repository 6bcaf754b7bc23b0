// The designer's menu items, and its owner-drawn menus: the items of the File, Edit, Tools and
// Help menus, of the page's right-button menu and of the page tabs' menu
// measure and paint themselves. Beside its caption an item shows the tick
// of a checked item or the toolbar glyph of its command, enabled or
// disabled as the item is; shortcuts stand in a column of their own.
#include "report/designer/designer_form.h"

#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/shortcut.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "report/designer/designer_glyphs.h"
#include "report/designer/designer_page.h"
#include "report/designer/page_tabs.h"
#include "report/engine/strings.h"
#include "report/windows/docking.h"

#include <QtCore/QString>
#include <algorithm>
#include <functional>
#include <memory>

namespace {

constexpr int kMenuItemHeight = 19;
constexpr int kMenuLineHeight = 10;
constexpr int kMenuIconSize = 16;

// The widest caption and the widest shortcut among a drop-down's items,
// each with the room the item leaves around it.
struct TbrMenuColumns {
  int caption = 0;
  int shortcut = 0;
};

TbrMenuColumns MenuColumns(const TMenuItem& dropDown, TCanvas* canvas) {
  TbrMenuColumns columns;
  for (int i = 0; i < dropDown.Count(); ++i) {
    const TMenuItem& item = *dropDown.Items(i);
    if (!item.Visible() || item.IsLine()) continue;
    columns.caption = std::max(columns.caption, canvas->TextWidth(StripHotkey(item.Caption())) + 31);
    columns.shortcut = std::max(columns.shortcut, canvas->TextWidth(ShortCutToText(item.ShortCut())) + 15);
  }
  return columns;
}

void MeasureMenuItem(const TMenuItem& item, TCanvas* canvas, int& width, int& height) {
  const TbrMenuColumns columns = MenuColumns(*item.Parent(), canvas);
  width = columns.caption + columns.shortcut;
  height = item.IsLine() ? kMenuLineHeight : kMenuItemHeight;
}

// An etched line 4 pixels below the top.
void DrawMenuLine(TCanvas* canvas, const TRect& rect) {
  const int y = rect.Top + 4;
  canvas->Pen()->SetColor(clBtnShadow);
  canvas->MoveTo(rect.Left, y);
  canvas->LineTo(rect.Right, y);
  canvas->Pen()->SetColor(clBtnHighlight);
  canvas->MoveTo(rect.Left, y + 1);
  canvas->LineTo(rect.Right, y + 1);
}

// A disabled item is embossed, or shadowed while selected.
void DrawMenuTexts(const TMenuItem& item, TCanvas* canvas, const TRect& rect, bool selected) {
  const TbrMenuColumns columns = MenuColumns(*item.Parent(), canvas);
  const QString shortCut = ShortCutToText(item.ShortCut());
  const auto write = [&](int offset, TColor color) {
    canvas->Font()->SetColor(color);
    TRect caption{rect.Left + 1 + kMenuIconSize + 4 + offset, rect.Top + 2 + offset, rect.Right, rect.Bottom};
    canvas->DrawText(item.Caption(), caption, DT_SINGLELINE);
    if (!shortCut.isEmpty()) canvas->TextOut(rect.Left + columns.caption + 6 + offset, caption.Top, shortCut);
  };
  canvas->Brush()->SetStyle(bsClear);
  if (item.Enabled()) {
    write(0, selected ? clHighlightText : clMenuText);
  } else if (selected) {
    write(0, clBtnShadow);
  } else {
    write(1, clBtnHighlight);
    write(0, clBtnShadow);
  }
}

}  // namespace

TMenuItem* AddMenuItem(TComponent* owner, TMenuItem* parent, int caption, std::function<void()> command,
                       TShortCut shortCut, bool allowed) {
  auto* item = new TMenuItem(owner);
  item->SetCaption(LoadLocalizedString(caption));
  item->SetShortCut(shortCut);
  item->SetEnabled(allowed && command);
  if (command) item->OnClick = [command = std::move(command)](TObject*) { command(); };
  parent->Add(item);
  return item;
}

TMenuItem* AddMenuLine(TComponent* owner, TMenuItem* parent) {
  auto* line = new TMenuItem(owner);
  line->SetCaption(QStringLiteral("-"));
  parent->Add(line);
  return line;
}

TMenuItem* TbrDesignerForm::LinkMenuGlyph(TMenuItem* item, const QString& glyph) {
  menuGlyphs_.emplace_back(item, glyph);
  return item;
}

TbrTBButton* TbrDesignerForm::MenuGlyphButton(const TMenuItem* item) const {
  const auto link = std::find_if(menuGlyphs_.begin(), menuGlyphs_.end(),
                                 [item](const auto& entry) { return entry.first == item; });
  if (link == menuGlyphs_.end()) return nullptr;
  const auto button = commandButtons_.find(link->second);
  return button == commandButtons_.end() ? nullptr : button->second;
}

void TbrDesignerForm::DrawMenuItem(const TMenuItem& item, TCanvas* canvas, const TRect& rect, bool selected) const {
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(selected ? clHighlight : clMenu);
  canvas->FillRect(rect);
  if (item.IsLine()) {
    DrawMenuLine(canvas, rect);
    return;
  }
  const int iconLeft = rect.Left + 1, iconTop = rect.Top + (rect.Height() - kMenuIconSize) / 2;
  if (item.Checked()) {
    const std::unique_ptr<TBitmap> tick = DesignerGlyph(item.RadioItem() ? QStringLiteral("RADIO") : QStringLiteral("CHECK"));
    tick->SetTransparent(true);
    canvas->Draw(iconLeft, iconTop, tick.get());
  } else if (TbrTBButton* button = MenuGlyphButton(&item)) {
    button->DrawGlyph(canvas, iconLeft, iconTop, item.Enabled());
  }
  DrawMenuTexts(item, canvas, rect, selected);
}

// The items of every drop-down at any depth; the menu bar's own stay as they are.
void TbrDesignerForm::OwnerDrawMenus() {
  const std::function<void(TMenuItem*)> ownerDraw = [&](TMenuItem* dropDown) {
    for (int i = 0; i < dropDown->Count(); ++i) {
      TMenuItem* item = dropDown->Items(i);
      item->OnMeasureItem = [item](TObject*, TCanvas* canvas, int& width, int& height) {
        MeasureMenuItem(*item, canvas, width, height);
      };
      item->OnDrawItem = [this, item](TObject*, TCanvas* canvas, const TRect& rect, bool selected) {
        DrawMenuItem(*item, canvas, rect, selected);
      };
      ownerDraw(item);
    }
  };
  for (int i = 0; i < mainMenu_->Items()->Count(); ++i) ownerDraw(mainMenu_->Items()->Items(i));
  for (TMenu* popup : {pageView_->PopupMenu(), tabs_->PopupMenu()}) ownerDraw(popup->Items());
  for (TMenu* menu : {static_cast<TMenu*>(mainMenu_), static_cast<TMenu*>(pageView_->PopupMenu()),
                      static_cast<TMenu*>(tabs_->PopupMenu())})
    menu->SetOwnerDraw(true);
}
