// A write to a database that never finished, as a program that ended in
// the middle of one leaves it: part of the write in the file, and beside
// it the journal (a hot one) that holds the way back.
#pragma once

#include "tests/support/as_other_user.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <optional>
#include <sqlite3.h>
#include <sys/types.h>

// The statements of write made in a child, as user when given, that ends
// with the write open; false when it was not.
inline bool LeaveUnfinishedWrite(const QString& database, std::optional<uid_t> user = std::nullopt,
                                 const QString& write = QStringLiteral("create table unfinished_write(x)")) {
  const auto leave = [&] {
    sqlite3* db = nullptr;
    const bool left =
        sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
        sqlite3_exec(db, "begin immediate", nullptr, nullptr, nullptr) == SQLITE_OK &&
        sqlite3_exec(db, write.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK &&
        sqlite3_db_cacheflush(db) == SQLITE_OK;  // the changed pages go to the file, the journal synced first
    return QByteArray(left ? "left" : "refused");
  };
  return (user ? AnswerAsUser(*user, leave) : AnswerInChild([] { return true; }, leave)) == QByteArray("left");
}
