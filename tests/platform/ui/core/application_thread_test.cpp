// Qt delivers the application's events on its main thread only: the thread
// that made the application object is that thread, a worker is not, even
// one that made a Qt object of its own.
#include "platform/ui/core/application.h"

#include <QtCore/QObject>
#include <gtest/gtest.h>
#include <thread>

namespace {

TEST(ApplicationThread, OnlyTheThreadThatMadeTheApplicationIsQtsMainThread) {
  EXPECT_TRUE(IsQtMainThread());
  bool workerIsMain = true;
  std::thread worker([&workerIsMain] {
    const QObject madeThere;
    workerIsMain = IsQtMainThread();
  });
  worker.join();
  EXPECT_FALSE(workerIsMain);
}

}  // namespace
