// Makes file permissions bind the calling thread while it lives, the
// superuser included: its effective rights to override them, to remove
// others' files from a sticky folder and to give files away (as SQLite run
// by root gives a journal it opens to the database's owner) are dropped
// and given back at the end. A test of a folder or file that may not be
// written then means the same under root (CI, containers) as under a
// normal user.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class TScopedPermissionsBinding {
public:
  TScopedPermissionsBinding() {
    if (syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
    reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER) |
                               (1u << CAP_CHOWN));
    dropped_ = syscall(SYS_capset, &header_, reduced) == 0;
  }
  ~TScopedPermissionsBinding() {
    if (dropped_) syscall(SYS_capset, &header_, saved_);
  }
  TScopedPermissionsBinding(const TScopedPermissionsBinding&) = delete;
  TScopedPermissionsBinding& operator=(const TScopedPermissionsBinding&) = delete;

private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2] = {};
  bool dropped_ = false;
};
