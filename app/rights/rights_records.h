// Saving and deleting the groups and users of the rights dialog. A group
// number and a user name belong to one row each, compared trimmed and letter
// case ignored as the login and the rights compare them, and a user's group
// is one that exists. The administrators' group is reserved, and at least
// one administrator stays, so that someone can always log in and grant
// rights. A group goes with its users, in the same transaction, rather than
// leaving them without a group.
#pragma once

#include <QtCore/QString>
#include <optional>

class TDataSet;

// Why a new group may not take the number: another group bears it (the
// reason names it as stored). None when it may.
std::optional<QString> NewGroupRefusal(const QString& group);
// Why the user may not be stored in the group: the group does not exist, or
// a new user's name is another user's. None when it may.
std::optional<QString> UserSaveRefusal(const QString& user, const QString& group, bool newUser);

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
