// A paste into an edit widget by each road a user has, for the window tests
// of every layer: the keys, and the context menu's entry.
#pragma once

#include <QtCore/QStringList>
#include <functional>

class Exception;
class QString;
class QWidget;
class TObject;

// Opens the context menu of the widget under its centre (a right click's
// event), closes it and runs its entry named name (the action's objectName,
// "edit-paste"), as a click on the entry does. False, the menu closed, when
// no menu opened, it has no such entry enabled, or another entry shows the
// same words.
bool ChooseContextMenuEntry(QWidget* widget, const QString& name);

// Pastes the clipboard's text into the widget.
struct TPasteRoad {
  const char* name;
  void (*paste)(QWidget* widget);
};
// Ctrl+V, Shift+Insert and the context menu's 粘贴 (an EXPECT that the menu
// offers it once, enabled).
extern const TPasteRoad kPasteRoads[3];

// While it lives, the application's handler of exceptions keeps each one's
// message instead of showing it.
class TCaughtMessages {
public:
  TCaughtMessages();
  ~TCaughtMessages();
  TCaughtMessages(const TCaughtMessages&) = delete;
  TCaughtMessages& operator=(const TCaughtMessages&) = delete;

  QStringList messages;

private:
  std::function<void(TObject*, const Exception&)> previous_;
};
