/*
 * Plays a user's paste into a widget through synthesized events, and gathers the exceptions raised
 * meanwhile. The key roads send a key press, while the menu road opens the real context menu and
 * triggers its action.
 */
#include "tests/support/paste_input.h"

#include "platform/rtl/exceptions.h"
#include "platform/ui/core/application.h"
#include "tests/support/key_input.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QAction>
#include <QtGui/QContextMenuEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QWidget>
#include <algorithm>
#include <gtest/gtest.h>

bool ChooseContextMenuEntry(QWidget* widget, const QString& name) {
  const QPoint centre = widget->rect().center();
  QWidget* target = widget->childAt(centre);
  if (!target) target = widget;
  const QPoint at = target->mapFrom(widget, centre);
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
  QApplication::sendEvent(target, &event);
  // The menu must already be open when sendEvent returns, since no events are run in between.
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (!menu) return false;
  QAction* entry = menu->findChild<QAction*>(name);
  const QList<QAction*> entries = menu->actions();
  // The count includes the entry itself, so 1 means its words are unique and 2 refuses it.
  const bool alone = entry && std::count_if(entries.begin(), entries.end(), [entry](const QAction* other) {
                                return other->text() == entry->text();
                              }) == 1;
  // Closing at most schedules the menu's deletion, so entry stays valid for trigger().
  menu->close();
  if (!alone || !entry->isEnabled()) return false;
  entry->trigger();
  return true;
}

const TPasteRoad kPasteRoads[3] = {
    {"Ctrl+V", [](QWidget* widget) { PressKey(widget, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16")); }},
    {"Shift+Insert", [](QWidget* widget) { PressKey(widget, Qt::Key_Insert, Qt::ShiftModifier); }},
    {"粘贴", [](QWidget* widget) { EXPECT_TRUE(ChooseContextMenuEntry(widget, QStringLiteral("edit-paste"))); }},
};

TCaughtMessages::TCaughtMessages() : previous_(Application->OnException) {
  Application->OnException = [this](TObject*, const Exception& e) { messages << e.Message(); };
}

// Nested guards must go in reverse order, or a handler holding a dead object is put back.
TCaughtMessages::~TCaughtMessages() { Application->OnException = previous_; }
