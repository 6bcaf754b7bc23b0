// qx_yh through the data module's scratch query, parameters only.
#include "app/login/user_accounts.h"

#include "app/data_module/data_module.h"
#include "platform/data/ado_query.h"
#include "platform/data/field.h"
#include "platform/data/parameters.h"
#include "platform/rtl/string_utils.h"

#include <QtCore/QStringList>

namespace {

TADOQuery* PrepareScratch(const QString& sql, const QString& name) {
  SetQuerySql(dm->cxtmp, sql);
  dm->cxtmp->ParamByName(QStringLiteral("pname"))->SetValue(name);
  return dm->cxtmp;
}

std::optional<TUserAccount> ReadFirstUser(TADOQuery* query) {
  query->Open();
  std::optional<TUserAccount> user;
  if (!query->IsEmpty()) {
    user = TUserAccount{query->FieldByName(QStringLiteral("yhname"))->AsString(),
                        Trim(query->FieldByName(QStringLiteral("pwd"))->AsString()),
                        Trim(query->FieldByName(QStringLiteral("zh"))->AsString()),
                        query->FieldByName(QStringLiteral("mmsave"))->AsBoolean()};
  }
  query->Close();
  return user;
}

}  // namespace

std::optional<TUserAccount> FindUserByPassword(const QString& name, const QString& password) {
  if (password.isEmpty()) {
    return ReadFirstUser(PrepareScratch(
        QStringLiteral("select * from qx_yh where trim(yhName)=:pname "
                       "and (pwd is null or pwd='')"),
        name));
  }
  TADOQuery* query = PrepareScratch(
      QStringLiteral("select * from qx_yh where trim(yhName)=:pname and trim(Pwd)=:ppwd"),
      name);
  query->ParamByName(QStringLiteral("ppwd"))->SetValue(password);
  return ReadFirstUser(query);
}

std::optional<TUserAccount> FindUser(const QString& name) {
  return ReadFirstUser(PrepareScratch(QStringLiteral("select * from qx_yh where yhname=:pname"), name));
}

QStringList UserNames() {
  SetQuerySql(dm->cxtmp, QStringLiteral("select * from qx_yh"));
  dm->cxtmp->Open();
  QStringList names;
  for (; !dm->cxtmp->Eof(); dm->cxtmp->Next())
    names << Trim(dm->cxtmp->FieldByName(QStringLiteral("yhname"))->AsString());
  dm->cxtmp->Close();
  return names;
}

void SetSavePassword(const QString& name, bool save) {
  // Unchanged, the row is not written: no commit to wait for at each login.
  TADOQuery* query =
      PrepareScratch(QStringLiteral("update qx_yh set mmsave=:psave where yhname=:pname and mmsave is not :psave"), name);
  query->ParamByName(QStringLiteral("psave"))->SetValue(save);
  query->ExecSQL();
}

void SetUserPassword(const QString& name, const QString& password) {
  TADOQuery* query = PrepareScratch(QStringLiteral("update qx_yh set pwd=:ppwd where yhname=:pname"), name);
  query->ParamByName(QStringLiteral("ppwd"))->SetValue(password);
  query->ExecSQL();
}
