// A form's window on an X server with a window manager states the functions
// its border style and icons ask for, in the hints window managers read
// (_MOTIF_WM_HINTS): a dialog without system menu (the progress window)
// offers neither minimise, maximise nor close, a tool window only close.
#include "pointer.h"

#include "platform/ui/core/form.h"
#include "tests/support/c_locale_tool.h"

#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>

namespace {

// The functions word of the window's _MOTIF_WM_HINTS, as xprop reads it
// from the server ("= flags, functions, decorations, ..."); -1 when absent.
int MotifFunctions(QWidget* window) {
  QProcess xprop;
  RunInCLocale(xprop);
  xprop.start(QStringLiteral("xprop"),
              {QStringLiteral("-id"), QString::number(window->winId()), QStringLiteral("_MOTIF_WM_HINTS")});
  xprop.waitForFinished();
  const QStringList words = QString::fromLatin1(xprop.readAllStandardOutput()).section(u'=', 1).split(u',');
  if (words.size() < 2 || !(words[0].trimmed().toUInt(nullptr, 16) & 1)) return -1;
  return static_cast<int>(words[1].trimmed().toUInt(nullptr, 16));
}

constexpr int MotifMinimize = 8, MotifMaximize = 16, MotifClose = 32;

TEST(WindowDecorations, AFormsWindowOffersOnlyTheFunctionsItsBorderAsksFor) {
  struct Case { TFormBorderStyle style; TBorderIcons icons; int functions; } cases[] = {
      {bsDialog, TBorderIcons(), 0},
      {bsDialog, biSystemMenu, MotifClose},
      {bsToolWindow, biSystemMenu, MotifClose},
      {bsSizeToolWin, biSystemMenu, MotifClose},
      {bsSingle, biSystemMenu | biMinimize, MotifClose | MotifMinimize},
      {bsSizeable, biSystemMenu | biMinimize | biMaximize, MotifClose | MotifMinimize | MotifMaximize},
  };
  for (const Case& c : cases) {
    TForm form(nullptr);
    form.SetBorderStyle(c.style);
    form.SetBorderIcons(c.icons);
    form.SetBounds(100, 100, 300, 150);
    form.Show();
    ASSERT_TRUE(WaitFor([&] { return form.Handle()->isVisible(); }));
    const int functions = MotifFunctions(form.Handle());
    ASSERT_NE(functions, -1) << "the window states no functions; style " << c.style;
    EXPECT_EQ(functions & (MotifMinimize | MotifMaximize | MotifClose), c.functions) << "style " << c.style;
  }
}

}  // namespace
