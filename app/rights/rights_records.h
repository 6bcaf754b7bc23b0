// Saving and deleting the groups and users of the rights dialog. A group
// number and a user name belong to one row each, compared trimmed and letter
// case ignored as the login and the rights compare them, and a user's group
// is one that exists. The administrators' group is reserved, and at least
// one administrator stays, so that someone can always log in and grant
// rights. A group goes with its users, in the same transaction, rather than
// leaving them without a group.
#pragma once

#include "platform/data/database_error.h"

#include <QtCore/QString>
#include <optional>

class TDataSet;

// A group or user row its post's check refused; the message is the reason.
class EAccountRefused : public EDatabaseError {
public:
  using EDatabaseError::EDatabaseError;
};

// Every post of groups (qx_zhms rows) or users (qx_yh rows) is checked
// before anything is written, whatever road posts it: the group number and
// name, and a user's name and group, are stored trimmed; a blank one is refused as
// empty, a new or changed one that another row bears ("已有组号“001”",
// "已有用户“admin”", as stored) or a user's group that does not exist
// ("隶属组号“999”不存在") is refused by name. A refusal goes as the table's
// own refusal of a taken key does: the change is cancelled and the post
// raises an EDatabaseError, here EAccountRefused with the reason.
void CheckGroupPosts(TDataSet* groups);
void CheckUserPosts(TDataSet* users);

// Why the group may not be deleted, none when it may.
std::optional<QString> GroupDeleteRefusal(const QString& group);
// Why a user of the group may not be deleted (the last administrator),
// none when it may.
std::optional<QString> UserDeleteRefusal(const QString& group);
// Why the users as the database holds them now may not stay so: a user's
// group was changed and no administrator is left. None when they may.
std::optional<QString> AdministratorsLeftRefusal();

// Deletes the current group of groups (qx_zhms rows) and its users, or the
// current user of users (qx_yh rows), in one checked transaction
// (checked_deletes.h), the refusal checked inside it: answers the refusal
// when the record is kept. Nothing without a current row. Database
// failures are raised with nothing deleted.
std::optional<QString> DeleteCurrentGroup(TDataSet* groups);
std::optional<QString> DeleteCurrentUser(TDataSet* users);
