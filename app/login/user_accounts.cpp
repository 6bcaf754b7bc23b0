// qx_yh through the data module's scratch query, parameters only; the saved
// login keys in the settings store.
#include "app/login/user_accounts.h"

#include "app/connection/connection_settings.h"
#include "app/data_module/data_module.h"
#include "app/data_module/failure_report.h"
#include "app/login/password_digest.h"
#include "platform/data/ado_query.h"
#include "platform/data/field.h"
#include "platform/data/parameters.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/registry.h"
#include "platform/rtl/string_utils.h"

#include <vector>

namespace {

// All callers share the one scratch query, so each call replaces the statement before it. The SQL
// must contain :pname; other parameters are set by the caller before it runs.
TADOQuery* PrepareScratch(const QString& sql, const QString& name) {
  SetQuerySql(dm->cxtmp, sql);
  dm->cxtmp->ParamByName(QStringLiteral("pname"))->SetValue(name);
  return dm->cxtmp;
}

// The rows are copied out and the query is closed before returning, so callers can loop over the
// users while the scratch query is used again.
std::vector<TUserAccount> ReadUsers(TADOQuery* query) {
  query->Open();
  std::vector<TUserAccount> users;
  for (; !query->Eof(); query->Next()) {
    // pwd is taken as stored, blanks included; MatchPassword trims it where it turns out to be
    // clear text.
    users.push_back({Trim(query->FieldByName(QStringLiteral("yhname"))->AsString()),
                     query->FieldByName(QStringLiteral("pwd"))->AsString(),
                     Trim(query->FieldByName(QStringLiteral("zh"))->AsString()),
                     query->FieldByName(QStringLiteral("mmsave"))->AsBoolean()});
  }
  query->Close();
  return users;
}

// The users a typed name stands for (stored names may carry blanks).
std::vector<TUserAccount> UsersNamed(const QString& name) {
  return ReadUsers(PrepareScratch(QStringLiteral("select * from qx_yh where trim(yhName)=:pname"), name));
}

// Under the current user's root: the settings file of the account running the program.
QString SavedLoginsKey() { return ApplicationRegistryKey() + QStringLiteral("\\SavedLogins"); }

// An empty array stands for a settings key that cannot be opened; MatchLoginKey refuses it.
QByteArray SavedLoginKey(const QString& name) {
  TRegistry registry;
  if (!registry.OpenKeyReadOnly(SavedLoginsKey())) return {};
  return registry.ReadBinaryData(name);
}

QString KeyText(const QByteArray& key) { return QString::fromLatin1(key.toBase64()); }

}  // namespace

// Several rows can share a trimmed name, so each is tried until one accepts the password. The
// typed password is tested first, then the text that OfferedPassword hands out for a saved key.
std::optional<TSignIn> SignIn(const QString& name, const QString& password) {
  for (const TUserAccount& user : UsersNamed(name)) {
    if (const std::optional<QByteArray> key = MatchPassword(user.pwd, password))
      return TSignIn{user, *key, IsClearTextPassword(user.pwd)};
    const QByteArray saved = SavedLoginKey(user.yhname);
    // The text must equal this account's saved key, and that key must still fit the stored digest.
    // A key kept from before a password change made elsewhere is thus refused.
    if (!password.isEmpty() && password == KeyText(saved) && MatchLoginKey(user.pwd, saved))
      return TSignIn{user, saved, false};
  }
  return std::nullopt;
}

// Unlike SignIn this does not accept the text of a saved key, so changing a password takes the
// password itself.
bool PasswordMatches(const QString& name, const QString& password) {
  for (const TUserAccount& user : UsersNamed(name))
    if (MatchPassword(user.pwd, password)) return true;
  return false;
}

std::optional<TUserAccount> FindUser(const QString& name) {
  const std::vector<TUserAccount> users =
      ReadUsers(PrepareScratch(QStringLiteral("select * from qx_yh where yhname=:pname"), name));
  if (users.empty()) return std::nullopt;
  return users.front();
}

QStringList UserNames() {
  // PrepareScratch is not used here because this statement has no :pname to set.
  SetQuerySql(dm->cxtmp, QStringLiteral("select * from qx_yh"));
  dm->cxtmp->Open();
  QStringList names;
  for (; !dm->cxtmp->Eof(); dm->cxtmp->Next())
    names << Trim(dm->cxtmp->FieldByName(QStringLiteral("yhname"))->AsString());
  dm->cxtmp->Close();
  return names;
}

// "is not" compares null as a value, so a row whose mmsave is null is written as well; with "<>"
// it would be passed over.
void SetSavePassword(const QString& name, bool save) {
  // Unchanged, the row is not written: no commit to wait for at each login.
  TADOQuery* query =
      PrepareScratch(QStringLiteral("update qx_yh set mmsave=:psave where yhname=:pname and mmsave is not :psave"), name);
  query->ParamByName(QStringLiteral("psave"))->SetValue(save);
  query->ExecSQL();
}

// A password of blanks alone trims to nothing and is stored as an empty text, which means no
// password.
QByteArray SetUserPassword(const QString& name, const QString& password) {
  // The login ignores blanks around a typed password, so they are no part of it.
  const TPasswordDigest digest = DigestPassword(Trim(password));
  TADOQuery* query = PrepareScratch(QStringLiteral("update qx_yh set pwd=:ppwd where yhname=:pname"), name);
  query->ParamByName(QStringLiteral("ppwd"))->SetValue(digest.stored);
  query->ExecSQL();
  return digest.loginKey;
}

void RenewLoginKey(const QString& name, const QByteArray& key) {
  // A user without a saved key gets none here. When the new password is empty, so is the key, and
  // KeepLoginKey then deletes the saved one.
  if (!SavedLoginKey(Trim(name)).isEmpty()) KeepLoginKey(Trim(name), key);
}

QString OfferedPassword(const TUserAccount& user) {
  if (!user.mmsave) return QString();
  const QByteArray key = SavedLoginKey(user.yhname);
  // A missing key arrives here empty and fails the match, so the offer is empty too.
  return MatchLoginKey(user.pwd, key) ? KeyText(key) : QString();
}

void KeepLoginKey(const QString& name, const QByteArray& key) {
  try {
    TRegistry registry;
    if (key.isEmpty()) {
      // The settings key is opened without creating it: where there is none, there is nothing to
      // forget.
      if (registry.OpenKey(SavedLoginsKey(), false)) registry.DeleteValue(name);
      return;
    }
    registry.OpenKey(SavedLoginsKey(), true);
    registry.WriteBinaryData(name, key);
  } catch (const ERegistryException& e) {
    // The box ends the matter for registry failures; other exceptions go on to the caller. The
    // text follows from the key: empty means that clearing failed, filled that saving failed.
    InformFailure(key.isEmpty() ? QStringLiteral("本机保存的密码未能清除。")
                                : QStringLiteral("密码未能保存在本机，下次登录时请输入密码。"),
                  e);
  }
}
