// Makes every write of the calling process beyond a size fail with EFBIG
// while it lives, as a full disk fails it: whoever runs the test, unlike
// permissions, and without a small disk. SIGXFSZ is ignored meanwhile so
// that the write fails instead of ending the process.
#pragma once

#include <csignal>
#include <sys/resource.h>

class TScopedFileSizeLimit {
public:
  explicit TScopedFileSizeLimit(rlim_t bytes) : previousHandler_(std::signal(SIGXFSZ, SIG_IGN)) {
    if (getrlimit(RLIMIT_FSIZE, &previous_) != 0) return;
    rlimit limited = previous_;
    limited.rlim_cur = bytes;
    limited_ = setrlimit(RLIMIT_FSIZE, &limited) == 0;
  }
  ~TScopedFileSizeLimit() {
    if (limited_) setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  TScopedFileSizeLimit(const TScopedFileSizeLimit&) = delete;
  TScopedFileSizeLimit& operator=(const TScopedFileSizeLimit&) = delete;

  // False when the limit could not be set: the test cannot run.
  bool Limited() const { return limited_; }

private:
  void (*previousHandler_)(int);
  rlimit previous_{};
  bool limited_ = false;
};
