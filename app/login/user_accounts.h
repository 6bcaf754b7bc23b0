// The users table qx_yh as the login and password dialogs use it. Typed
// names and passwords only ever reach the database as parameters.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

struct TUserAccount {
  QString yhname;
  QString pwd;  // trimmed
  QString zh;   // trimmed
  bool mmsave = false;
};

// The user whose trimmed name and trimmed stored password equal the given
// ones (text compares without regard to case, as everywhere in the data
// layer); an empty password matches a null or empty stored one only.
std::optional<TUserAccount> FindUserByPassword(const QString& name, const QString& password);
// The user of that name, if any.
std::optional<TUserAccount> FindUser(const QString& name);
// Trimmed names of every user, in table order.
QStringList UserNames();
// Writes mmsave (offer the saved password) and the password of a user.
void SetSavePassword(const QString& name, bool save);
void SetUserPassword(const QString& name, const QString& password);
