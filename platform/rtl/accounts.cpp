/*
 * Answers names and group lists from the system's account database through the reentrant lookups,
 * each with a buffer of its own. Names fall back to the number as text when the lookup finds
 * nothing.
 */
#include "platform/rtl/accounts.h"

#include <grp.h>
#include <pwd.h>

namespace {

// The system's account of user, its texts held in text; null for a user
// the system does not know.
const passwd* AccountOf(uid_t user, passwd& account, std::vector<char>& text) {
  text.resize(16384);
  passwd* found = nullptr;
  // An unknown user gives 0 with found null. The texts in account point into text, so the caller
  // must keep both.
  return ::getpwuid_r(user, &account, text.data(), text.size(), &found) == 0 ? found : nullptr;
}

}  // namespace

QString UserName(uid_t user) {
  passwd account {};
  std::vector<char> text;
  return AccountOf(user, account, text) ? QString::fromLocal8Bit(account.pw_name) : QString::number(user);
}

QString GroupName(gid_t group) {
  struct group entry {};
  std::vector<char> text(16384);
  struct group* found = nullptr;
  return ::getgrgid_r(group, &entry, text.data(), text.size(), &found) == 0 && found
             ? QString::fromLocal8Bit(entry.gr_name)
             : QString::number(group);
}

std::vector<gid_t> GroupsOf(uid_t user) {
  passwd account {};
  std::vector<char> text;
  if (!AccountOf(user, account, text)) return {};
  std::vector<gid_t> groups(64);
  int count = static_cast<int>(groups.size());
  if (::getgrouplist(account.pw_name, account.pw_gid, groups.data(), &count) < 0) {
    // When 64 entries are too few, count now holds the number needed; if that fails too, the
    // primary group alone is answered.
    groups.resize(static_cast<std::size_t>(count));
    if (::getgrouplist(account.pw_name, account.pw_gid, groups.data(), &count) < 0) return {account.pw_gid};
  }
  groups.resize(static_cast<std::size_t>(count));
  return groups;
}
