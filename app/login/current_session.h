// The logged-in user record and the process-wide login flags. Filled by a
// successful login (and dbpath by the database connection); read by every
// window: operator of documents, report variable, department tree root, log.
#pragma once

#include <QtCore/QString>

struct Tyhxx {
  QString host;      // organisation name (sys_info.host)
  QString hostcode;  // organisation code
  QString displbbm;  // sys_info.displbbm
  QString yhname;    // user name as entered, trimmed
  QString zh;        // the user's group, trimmed
  QString dlsj;      // login time as NowAsText gave it; the log row's key
  QString dbpath;    // path of the open database file
  QString rights;    // the group's rights string as the login applied it
};

extern Tyhxx CurrentSession;
// False when a start-up login dialog opens, true after a successful login.
extern bool LoginSucceeded;
// Failed attempts in any login dialog of the run; never reset.
extern int LoginFailures;
