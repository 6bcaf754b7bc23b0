/*
 * A timer polls for the active modal progress dialog and, at first sight, records its transient
 * parent, takes a screenshot and clicks its button.
 */
#include "waiting_window.h"

#include "pointer.h"

#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QProgressDialog>
#include <QtWidgets/QPushButton>
#include <utility>

TWaitingWindowCancel::TWaitingWindowCancel(QString screenName) : screenName_(std::move(screenName)) {
  QObject::connect(&watch_, &QTimer::timeout, [this] { LookIn(); });
  watch_.start(50);
}

void TWaitingWindowCancel::LookIn() {
  auto* window = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
  if (shown_ || !window || !window->isActiveWindow()) return;
  // Set first, so that a tick arriving during the steps below returns early.
  shown_ = true;
  owner_ = window->windowHandle()->transientParent();
  SaveScreen(screenName_);
  const QPushButton* cancel = window->findChild<QPushButton*>();
  PointerClick(cancel->mapToGlobal(cancel->rect().center()));
}
