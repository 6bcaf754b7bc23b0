// The program's start-up order. The database's early check runs on a worker
// that uses Qt, and Qt makes the first thread that uses it its main thread:
// a check started before the application object exists is refused loudly
// (app/main.cpp would end there), never passed over in silence. This
// program makes no application object, so that it can meet that order.
#include "app/connection/database_connection.h"
#include "platform/rtl/exceptions.h"

#include <QtCore/QCoreApplication>
#include <gtest/gtest.h>

namespace {

TEST(StartUpOrder, TheEarlyDatabaseCheckBeforeTheApplicationObjectIsRefused) {
  ASSERT_EQ(QCoreApplication::instance(), nullptr);
  EXPECT_THROW(StartDatabaseCheck(), EInvalidOperation);
}

}  // namespace
