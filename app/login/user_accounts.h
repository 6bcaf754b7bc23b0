// The users table qx_yh as the login and password dialogs use it. Typed
// names and passwords only ever reach the database as parameters; the
// passwords themselves are stored as digests (password_digest.h) and
// compared exactly.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

struct TUserAccount {
  QString yhname;
  QString pwd;  // as stored: a digest, older clear text, or ""
  QString zh;   // trimmed
  bool mmsave = false;
};

// A user whose name and password matched.
struct TSignIn {
  TUserAccount user;
  QByteArray loginKey;  // what 保存密码 keeps; empty without a password or for clear text
  bool clearText = false;  // the stored password is older clear text, to be replaced by its digest
};

// The user whose trimmed name equals the trimmed given one (names compare
// without regard to case) and whose password is password exactly, or, for
// the saved password, the text of the login key this account keeps for
// that user. An empty password matches a user without password only.
std::optional<TSignIn> SignIn(const QString& name, const QString& password);
// True when password, as typed, is the password of the user of that name.
bool PasswordMatches(const QString& name, const QString& password);
// The user of that name, if any.
std::optional<TUserAccount> FindUser(const QString& name);
// Trimmed names of every user, in table order.
QStringList UserNames();
// Writes mmsave (offer the saved password) of a user.
void SetSavePassword(const QString& name, bool save);
// Stores the digest of a new password (an empty one: no password) and
// answers its login key.
QByteArray SetUserPassword(const QString& name, const QString& password);
// A saved password goes on being offered after a change: the new key
// replaces one this account kept for the user (KeepLoginKey).
void RenewLoginKey(const QString& name, const QByteArray& key);

// The saved password offered for a user: the text of the login key this
// account keeps for them, while mmsave is set and the key still matches
// the stored password; "" otherwise.
QString OfferedPassword(const TUserAccount& user);
// Keeps the login key in the settings of the account running the program
// (a file only its owner reads); an empty key forgets the user's. A settings
// file that cannot be written is named in an information box, the file and
// the cause, and the caller goes on: the login is made all the same, and a
// key not kept only means the password is typed at the next login.
void KeepLoginKey(const QString& name, const QByteArray& key);
