// Access-control lists of test files, set and read in their text form
// ("u::rw-,u:4201:r--,g::r--,m::rw-,o::r--"). A list of the three classes
// alone is the file's mode: the file then has no list beyond it.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <cerrno>
#include <sys/acl.h>

// Sets the list of type of the file or folder at path from its text form;
// false with errno (ENOTSUP on a file system that keeps no lists) where it
// was not.
inline bool SetAccessList(const QString& path, const QString& text, acl_type_t type = ACL_TYPE_ACCESS) {
  const acl_t list = ::acl_from_text(text.toLatin1().constData());
  const bool set = list && ::acl_set_file(QFile::encodeName(path).constData(), type, list) == 0;
  const int failure = errno;  // told to the caller, once the list is freed
  if (list) ::acl_free(list);
  errno = failure;
  return set;
}

// The list of the file at path in its long text form, one entry a line;
// empty where it cannot be read.
inline QString AccessListText(const QString& path) {
  const acl_t list = ::acl_get_file(QFile::encodeName(path).constData(), ACL_TYPE_ACCESS);
  if (!list) return {};
  char* text = ::acl_to_text(list, nullptr);
  const QString read = text ? QString::fromLatin1(text) : QString();
  if (text) ::acl_free(text);
  ::acl_free(list);
  return read;
}
