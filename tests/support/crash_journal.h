// A program that stops in the middle of a change: the change has reached
// the database file and its rollback journal stays beside it, hot, for the
// next open to play back.
#pragma once

#include "platform/data/sqlite_connection.h"
#include "platform/rtl/variant.h"
#include "tests/support/as_other_user.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <sys/types.h>
#include <unistd.h>

// Runs change and then enough writes to spill pages into the file, in a
// transaction of user's program (the running user's, or another user's,
// which only root may act as) on the database at path, and stops there;
// whether it did.
inline bool StopInTheMiddleOfAChange(uid_t user, const QString& path, const QString& password,
                                     const QString& change) {
  const auto step = [&] {
    auto* db = new SqliteDatabase;  // never closed: the program stops with its change under way
    db->Open(path, password);
    db->Execute(QStringLiteral("pragma cache_size=10"));
    db->BeginTrans();
    db->Execute(change);
    db->Execute(QStringLiteral("create table spilled (x TEXT)"));
    for (int i = 0; i < 500; ++i)
      db->Execute(QStringLiteral("insert into spilled values (:x)"), {{QStringLiteral("x"), QString(200, u'x')}});
    return QByteArray("stopped");
  };
  const auto stopped = user == ::geteuid() ? AnswerInChild([] { return true; }, step) : AnswerAsUser(user, step);
  return stopped == QByteArray("stopped");
}
