// A picture that takes the reader long, loaded in the designer's picture
// editor on an X server with a window manager: the editor is modal, and the
// waiting window belongs to it, so the manager keeps it above the editor; a
// click on its 取消 through the X server gives the picture up, and the
// editor keeps the picture it showed.
#include "pointer.h"
#include "waiting_window.h"

#include "platform/rtl/exceptions.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/core/dialog_sink.h"
#include "platform/ui/core/form.h"
#include "platform/ui/graphics/picture.h"
#include "report/designer/picture_editor.h"
#include "report/objects/picture_view.h"
#include "tests/support/metafile_pictures.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QColor>
#include <QtGui/QWindow>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>

namespace {

QString WritePicture(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  QFile file(dir.filePath(name));
  EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
  return file.fileName();
}

TEST(PictureWait, TheWaitingWindowBelongsToTheEditorAndItsCancelGivesTheSlowPictureUp) {
  QTemporaryDir dir;
  const QString shown = WritePicture(dir, QStringLiteral("blue.wmf"), PlaceableMetafile(60, 30, Qt::blue));
  // Drawn for longer than the reader is given: only 取消 ends the wait early.
  const QString slow = WritePicture(dir, QStringLiteral("slow.wmf"), PlaceableMetafile(4096, 4096, Qt::red, 20000));
  TTestDialogSink sink;
  TbrGEditorForm editor(nullptr);
  TbrPictureView view;
  bool waitingShown = false;
  QWindow* waitingOwner = nullptr;
  bool aborted = false;
  sink.OnModal = [&](TCustomForm*) {
    ASSERT_TRUE(WaitFor([&] { return editor.Handle()->isActiveWindow(); }));
    editor.LoadPicture(shown);
    const TWaitingWindowCancel waiting(QStringLiteral("picture-wait"));
    try {
      editor.LoadPicture(slow);
    } catch (const EAbort&) {
      aborted = true;
    }
    waitingShown = waiting.Shown();
    waitingOwner = waiting.Owner();
    editor.OkBtn->Click();
  };
  ASSERT_EQ(editor.ShowEditor(&view), mrOk);
  ASSERT_TRUE(waitingShown) << "no waiting window showed";
  EXPECT_EQ(waitingOwner, editor.Handle()->windowHandle()) << "the waiting window belongs to no window";
  EXPECT_TRUE(aborted) << "取消 did not give the picture up (or the wait ran to the reader's limit)";
  EXPECT_TRUE(sink.Calls.empty()) << "giving up says nothing";
  EXPECT_EQ(view.Picture().Width(), 60) << "the picture shown before stays";
}

}  // namespace
