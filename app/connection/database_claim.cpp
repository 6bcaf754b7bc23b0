// Claims as lock files beside the database; see the header's invariant.
#include "app/connection/database_claim.h"

#include "app/data_module/failure_report.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>
#include <QtCore/QStringList>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kLockSuffix = QStringLiteral(".lock");
constexpr mode_t kLockFileMode = 0644;

// The same folder for every program, however each names the file.
QString HoldersFolder(const QString& databasePath) {
  const QFileInfo file(databasePath);
  const QString canonical = file.canonicalFilePath();
  return (canonical.isEmpty() ? file.absoluteFilePath() : canonical) + QStringLiteral(".holders");
}

QString LockFileName(const QString& folder, qint64 holder) {
  return folder + u'/' + QString::number(holder) + kLockSuffix;
}

int OpenPath(const QString& path, int flags, mode_t mode = 0) {
  return ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC, mode);
}

// The folder's own lock, taken as asked; -1 when the folder cannot be opened
// or (with LOCK_NB) the lock is taken elsewhere.
int LockFolder(const QString& folder, int operation) {
  const int fd = OpenPath(folder, O_RDONLY | O_DIRECTORY);
  if (fd < 0) return -1;
  int locked = 0;
  do locked = ::flock(fd, operation);
  while (locked != 0 && errno == EINTR);
  if (locked == 0) return fd;
  ::close(fd);
  return -1;
}

// Made where missing with the permissions of the database's own folder:
// every user who may write the database may register beside it. With the
// creator's umask instead, another user sharing the file would hold no claim,
// and the lines that user's program stages would count as no one's. Answers
// whether the folder is there; `made` tells whether this call made it.
bool MakeHoldersFolder(const QString& folder, bool& made) {
  made = false;
  if (QFileInfo(folder).isDir()) return true;
  if (!QDir().mkpath(folder)) return false;
  made = true;
  struct stat parent {};
  if (::stat(QFile::encodeName(QFileInfo(folder).absolutePath()).constData(), &parent) == 0)
    ::chmod(QFile::encodeName(folder).constData(), parent.st_mode & 07777);
  return true;
}

// The folder's lock held shared, on the folder that has the name now: a
// withdrawn claim may remove the folder between its making and its lock,
// and then it is made again. -1 when it cannot be made or locked.
int LockHoldersFolderShared(const QString& folder, bool& made) {
  for (;;) {
    if (!MakeHoldersFolder(folder, made)) return -1;
    const int gate = LockFolder(folder, LOCK_SH);
    if (gate < 0 && errno == ENOENT) continue;
    if (gate < 0) return -1;
    struct stat locked {};
    struct stat named {};
    if (::fstat(gate, &locked) == 0 && ::stat(QFile::encodeName(folder).constData(), &named) == 0 &&
        locked.st_dev == named.st_dev && locked.st_ino == named.st_ino)
      return gate;
    ::close(gate);
  }
}

std::unique_ptr<TDatabaseClaim>& ProgramClaim() {
  static std::unique_ptr<TDatabaseClaim> claim;
  return claim;
}

TClaimTrial*& ActiveClaimTrial() {
  static TClaimTrial* trial = nullptr;
  return trial;
}

}  // namespace

TDatabaseClaim::TDatabaseClaim(const QString& databasePath) : path_(databasePath) {
  const QString folder = HoldersFolder(databasePath);
  const int gate = LockHoldersFolderShared(folder, madeFolder_);
  if (gate < 0) return;
  const qint64 holder = static_cast<qint64>(QRandomGenerator::system()->generate64() >> 2) + 1;
  // Locked under a name no one checks, then renamed: a lock file is never
  // seen unlocked while its holder lives.
  const QString fresh = folder + u'/' + QString::number(holder) + QStringLiteral(".new");
  const int fd = OpenPath(fresh, O_RDWR | O_CREAT | O_EXCL, kLockFileMode);
  // Readable whatever the creator's umask: another user's program must open
  // the file to see its holder gone, or counts it alive for good.
  if (fd >= 0) ::fchmod(fd, kLockFileMode);
  if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
      ::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(LockFileName(folder, holder)).constData()) == 0) {
    fd_ = fd;
    holder_ = holder;
  } else if (fd >= 0) {
    ::close(fd);
    QFile::remove(fresh);
  }
  ::close(gate);
}

TDatabaseClaim::~TDatabaseClaim() { Release(); }

void TDatabaseClaim::Release() {
  if (fd_ < 0) return;
  QFile::remove(LockFileName(HoldersFolder(path_), holder_));
  ::close(fd_);
  fd_ = -1;
}

// Under the folder's own lock, so that no program registers while it goes;
// a folder another holder registered in is not empty and stays.
void TDatabaseClaim::Withdraw() {
  Release();
  if (!madeFolder_) return;
  const QString folder = HoldersFolder(path_);
  const int gate = LockFolder(folder, LOCK_EX | LOCK_NB);
  if (gate < 0) return;
  ::rmdir(QFile::encodeName(folder).constData());
  ::close(gate);
}

bool HolderAlive(const QString& databasePath, qint64 holder) {
  if (holder <= 0) return false;
  const QString file = LockFileName(HoldersFolder(databasePath), holder);
  const int fd = OpenPath(file, O_RDONLY);
  // A file that cannot be read (another user's) counts as alive: lines are
  // never taken from a program that may still run.
  if (fd < 0) return errno != ENOENT;
  const bool gone = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  if (gone) QFile::remove(file);
  ::close(fd);
  return !gone;
}

TSoleUse::TSoleUse(const QString& databasePath, qint64 own, const QString& refusal) {
  const QString folder = HoldersFolder(databasePath);
  if (!QFileInfo(folder).isDir()) return;  // no program has registered
  folder_ = LockFolder(folder, LOCK_EX | LOCK_NB);
  if (folder_ < 0) throw ERecordRefused(refusal);  // a program registers this moment
  for (const QString& name : QDir(folder).entryList({QStringLiteral("*") + kLockSuffix}, QDir::Files)) {
    const qint64 holder = name.chopped(kLockSuffix.size()).toLongLong();
    if (holder != own && HolderAlive(databasePath, holder)) {
      ::close(folder_);
      throw ERecordRefused(refusal);
    }
  }
}

TSoleUse::~TSoleUse() {
  if (folder_ >= 0) ::close(folder_);
}

void ClaimDatabase(const QString& databasePath) {
  std::unique_ptr<TDatabaseClaim>& claim = ProgramClaim();
  if (claim && HoldersFolder(claim->DatabasePath()) == HoldersFolder(databasePath)) return;
  if (TClaimTrial* trial = ActiveClaimTrial(); trial && !trial->replaced_) {
    trial->former_ = std::move(claim);
    trial->replaced_ = true;
  }
  claim.reset();
  claim = std::make_unique<TDatabaseClaim>(databasePath);
}

void WithdrawDatabaseClaim() {
  if (ProgramClaim()) ProgramClaim()->Withdraw();
  ProgramClaim().reset();
}

TClaimTrial::TClaimTrial() { ActiveClaimTrial() = this; }

TClaimTrial::~TClaimTrial() { GoBack(); }

void TClaimTrial::Keep() {
  former_.reset();
  End();
}

void TClaimTrial::GoBack() {
  if (replaced_) {
    WithdrawDatabaseClaim();
    ProgramClaim() = std::move(former_);
  }
  End();
}

void TClaimTrial::End() {
  replaced_ = false;
  if (ActiveClaimTrial() == this) ActiveClaimTrial() = nullptr;
}

qint64 ProgramHolder() { return ProgramClaim() ? ProgramClaim()->Holder() : 0; }
