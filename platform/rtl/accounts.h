// Users and groups of the machine as its account database names them: for
// the words that name a file's owner, and for judging a user's groups as
// the kernel would.
#pragma once

#include <QtCore/QString>

#include <sys/types.h>
#include <vector>

// The name of user, or the number of a user the system does not know.
QString UserName(uid_t user);
// The name of group, or the number of a group the system does not know.
QString GroupName(gid_t group);

// The groups user is in, as the system's account database says; none for
// a user the system does not know.
std::vector<gid_t> GroupsOf(uid_t user);
