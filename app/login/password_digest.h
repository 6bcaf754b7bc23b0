// Passwords as qx_yh keeps them. A password is stored as
// "pbkdf2-sha256$<iterations>$<salt>$<check>" (salt and check in base64):
// PBKDF2 over the password and a fresh salt gives the login key, and the
// check is the key's SHA-256. The stored text alone therefore logs nobody
// in, while the key does: the key is what 保存密码 keeps, never the
// password. The algorithm and iterations travel with each text, so raising
// them later leaves older texts readable. Older files hold clear text; an
// empty text means no password.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <optional>

struct TPasswordDigest {
  QString stored;       // the text for qx_yh.pwd; "" for an empty password
  QByteArray loginKey;  // empty for an empty password
};

// The digest of a password under a fresh salt.
TPasswordDigest DigestPassword(const QString& password);

// True when the stored text is a clear-text password of an older file.
bool IsClearTextPassword(const QString& stored);

// The login key when password is the stored one, compared exactly (with
// case); an empty key for no password and for clear text.
std::optional<QByteArray> MatchPassword(const QString& stored, const QString& password);

// True when the key is the login key of the stored digest.
bool MatchLoginKey(const QString& stored, const QByteArray& key);
