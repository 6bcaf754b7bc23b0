// An edit widget's own context menu with a 粘贴 that goes through the control.
#include "platform/ui/controls/paste_menu.h"

#include "platform/ui/controls/control_support.h"
#include "platform/ui/core/win_control.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QIcon>
#include <QtGui/QKeySequence>
#include <QtGui/QStyleHints>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <algorithm>
#include <iterator>

namespace {

// The edit's own entry of those words ("&Copy", "&Paste"): Qt names its
// entries in no other way. A line edit's and a text edit's words may differ.
QAction* OwnEntry(QMenu* menu, const char* words) {
  const QString shown[] = {QLineEdit::tr(words), QCoreApplication::translate("QWidgetTextControl", words)};
  for (QAction* action : menu->actions())
    if (std::find(std::begin(shown), std::end(shown), action->text().section(u'\t', 0, 0)) != std::end(shown))
      return action;
  return nullptr;
}

// The entry as the edit's own menu words it, after 复制, where a read-only
// edit has none.
QAction* NewPasteAction(QMenu* menu) {
  QString text = QLineEdit::tr("&Paste");
  if (!QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus) &&
      QGuiApplication::styleHints()->showShortcutsInContextMenus())
    text += u'\t' + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
  auto* paste = new QAction(QIcon::fromTheme(QStringLiteral("edit-paste")), text, menu);
  const QList<QAction*> actions = menu->actions();
  const qsizetype copy = actions.indexOf(OwnEntry(menu, "&Copy"));
  menu->insertAction(copy >= 0 ? actions.value(copy + 1) : nullptr, paste);
  return paste;
}

}  // namespace

void PopUpPastingMenu(TWinControl* control, QWidget* edit, LPARAM where, bool mayPaste) {
  auto* line = qobject_cast<QLineEdit*>(edit);
  QMenu* menu = line ? line->createStandardContextMenu()
                     : static_cast<QPlainTextEdit*>(edit)->createStandardContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  QAction* paste = OwnEntry(menu, "&Paste");
  if (paste)
    QObject::disconnect(paste, &QAction::triggered, nullptr, nullptr);
  else
    paste = NewPasteAction(menu);
  paste->setObjectName(QStringLiteral("edit-paste"));
  paste->setEnabled(mayPaste && !QGuiApplication::clipboard()->text().isEmpty());
  QObject::connect(paste, &QAction::triggered, menu,
                   [control] { CallGuarded(control, [control] { control->Perform(WM_PASTE); }); });
  TPoint at = PointFromLParam(where);
  if (at.X == -1 && at.Y == -1) at = control->ClientToScreen(TPoint{0, 0});
  menu->popup(QPoint(at.X, at.Y));
}

std::optional<QString> PastedTextOf(const TMessage& message) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (message.Msg == WM_PASTE) return clipboard->text();
  if (message.Msg != WM_MBUTTONUP || !clipboard->supportsSelection()) return std::nullopt;
  // Nothing selected anywhere: the click is a plain release, no paste.
  const QString selected = clipboard->text(QClipboard::Selection);
  return selected.isEmpty() ? std::nullopt : std::optional<QString>(selected);
}
