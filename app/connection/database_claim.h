// Which running programs have a database file open. Each program holds a
// claim on the file it opened: a lock file of its own in the folder beside
// the database ("<file>.holders/<holder>.lock"), locked (flock) while the
// claim lives. The system drops the lock when the process ends, however it
// ends, so a holder whose file can be locked by anyone else is gone. Staged
// document lines are held by such a holder (staged_lines.h); a restore is
// refused while another program holds the file.
//
// Invariant: a program registers (creates and locks its file) only while it
// holds the folder's own lock shared, and a restore checks for other holders
// and replaces the file while it holds that lock exclusively, so no program
// registers in between and ends up on the replaced file.
#pragma once

#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <memory>

class TDatabaseClaim {
public:
  // Registers a new holder of the database file at path. When the folder
  // beside it cannot be written, the claim holds nothing (Holder() is 0):
  // such a file takes no writes anyway.
  explicit TDatabaseClaim(const QString& databasePath);
  ~TDatabaseClaim();
  TDatabaseClaim(const TDatabaseClaim&) = delete;
  TDatabaseClaim& operator=(const TDatabaseClaim&) = delete;

  const QString& DatabasePath() const { return path_; }
  qint64 Holder() const { return holder_; }
  // Ends the claim on a file that was tried and not taken: the holders'
  // folder goes too when this claim made it and no other holder is in it,
  // so that nothing is left beside the file.
  void Withdraw();

private:
  void Release();

  QString path_;
  qint64 holder_ = 0;
  int fd_ = -1;
  bool madeFolder_ = false;
};

// True while the holder's program runs with its claim on the file at path.
// A holder that is gone has its lock file removed; 0 (no claim) is never alive.
bool HolderAlive(const QString& databasePath, qint64 holder);

// The folder's lock held exclusively while it lives (see the invariant), once
// no holder but own holds the file at path. Raises ERecordRefused with
// refusal otherwise.
class TSoleUse {
public:
  TSoleUse(const QString& databasePath, qint64 own, const QString& refusal);
  ~TSoleUse();
  TSoleUse(const TSoleUse&) = delete;
  TSoleUse& operator=(const TSoleUse&) = delete;

private:
  int folder_ = -1;
};

// This program's claim: taken on the file at path, replacing a claim on
// another file (the same file keeps its claim, and its holder).
void ClaimDatabase(const QString& databasePath);
// This program's claim withdrawn (TDatabaseClaim::Withdraw) from a file
// refused after it was claimed; none is held afterwards.
void WithdrawDatabaseClaim();

// While a trial lives, the claim ClaimDatabase replaces is kept aside, still
// locked: a file tried and refused gives the program back the claim it had,
// with its holder, so the lines it staged stay its own. Unless Keep() is
// called, GoBack (or the end of the trial) withdraws the claim taken meanwhile.
class TClaimTrial {
public:
  TClaimTrial();
  ~TClaimTrial();
  TClaimTrial(const TClaimTrial&) = delete;
  TClaimTrial& operator=(const TClaimTrial&) = delete;

  void Keep();
  void GoBack();

private:
  friend void ClaimDatabase(const QString& databasePath);
  void End();

  bool replaced_ = false;
  std::unique_ptr<TDatabaseClaim> former_;
};
// The holder of this program's claim; 0 before any.
qint64 ProgramHolder();
