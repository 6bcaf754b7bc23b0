// Makes a folder a read-only disk while it lives: the folder is bind-mounted
// onto itself read-only, so writes there fail with EROFS as on a disk
// mounted read-only. Mounting needs root; for another user Mounted() is
// false and the caller says the case was not tried.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <sys/mount.h>

class TScopedReadOnlyMount {
public:
  explicit TScopedReadOnlyMount(const QString& folder) : folder_(QFile::encodeName(folder)) {
    if (::mount(folder_.constData(), folder_.constData(), nullptr, MS_BIND, nullptr) != 0) return;
    bound_ = true;
    mounted_ = ::mount(nullptr, folder_.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
  }
  ~TScopedReadOnlyMount() {
    if (bound_) ::umount2(folder_.constData(), MNT_DETACH);
  }
  TScopedReadOnlyMount(const TScopedReadOnlyMount&) = delete;
  TScopedReadOnlyMount& operator=(const TScopedReadOnlyMount&) = delete;

  bool Mounted() const { return mounted_; }

private:
  QByteArray folder_;
  bool bound_ = false;
  bool mounted_ = false;
};
