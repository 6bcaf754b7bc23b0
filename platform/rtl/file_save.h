// The one road by which the program and its libraries save a file: the new
// contents go into a temporary file beside the target, every byte written
// and synced to the disk, and only then is it renamed over the target. So a
// reader sees the old file or the new one, never a part of either. The
// target is the file a symbolic link names (through a chain of links), so
// the link stays and points to the new file; a link to a missing file
// creates that file.
//   1. On any failure the old file stays byte for byte and no temporary
//      file is left; EFileWriteError names the target and errno.
//   2. A target the user made read-only is refused before anything is
//      written (EACCES, named "文件为只读"), also for root, who could write it;
//      so is one on a read-only disk (EROFS).
//   3. The new file keeps the replaced file's owner, group, permission bits
//      and access-control list, not the one its folder's default list would
//      give it, so that exactly those who could read or write the old file
//      can read or write the new one. Where any of them cannot be given (a
//      user who is not the file's owner, named in its list or a member of
//      its group, may not give a file to its owner) the save is refused
//      (EPERM) before anything is written, the old file kept; a list or a
//      mode that cannot be set refuses it at the commit. A file that did
//      not exist gets the access asked for.
//   4. The temporary file is named "<target's name>.velmora-save-temp01"
//      (or temp02 to temp08, the first free, while other saves of the file
//      run) and is locked (flock) while it is written. A name held by
//      anything else (another user's file, a link, a folder, a file beside
//      it a library would make, as "<name>-journal") is passed over; when
//      all eight are, the file takes "<target's name>.velmora-save-" and
//      twelve random letters, which nobody can take in advance. Where such
//      a name, or "-journal" beside it, would pass the folder's limit for a
//      name, the target's name in it is cut (never inside a character), so
//      the temporary file fits wherever the target fits. One a save killed
//      midway left under the eight names is removed by the next save of the
//      same target, with the rollback journal a database library kept
//      beside it: only this user's own regular files of exactly those
//      names that no live save holds locked, whatever their mode (one its
//      owner may neither read nor write stays: its lock cannot be asked).
//   5. A link in a folder anyone may write but where only a file's owner
//      may remove it (sticky, as /tmp) is followed only when it is this
//      user's or the folder owner's, as the kernel follows links there:
//      another user's link is refused (EACCES) before anything is written.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <functional>

class TStream;

// Who may read and write a file that the save creates.
enum class TNewFileAccess {
  AsTheUserMakesFiles,  // the user's umask applied to 0666
  OwnerOnly,            // settings and backups: the user's own
};

// The file a save to path replaces: path itself, or the file its symbolic
// link names, through a chain of links; that file need not exist. Empty,
// with errno ELOOP for a chain that does not end, or EACCES for a chain
// through a link that is not followed (5 above).
QString SavedFileOf(const QString& path);

// The link of path's chain that a save does not follow (5 above); empty
// when there is none.
QString LinkNotFollowedIn(const QString& path);

// Whether a save to path by this road can give the new file the owner and
// group of the file it replaces (3 above); true where there is none, or
// where the kernel cannot be asked without the save's own temporary file.
// A caller that has another road keeping the file itself (a database,
// written in place under its own journal) takes it where this is false.
bool ReplacementKeepsOwner(const QString& path);

// True when path is an existing file the user may not write or that has no
// write permission for anyone: it is not to be replaced.
bool IsReadOnlyFile(const QString& path);

// Raises EFileWriteError(path, EACCES) when IsReadOnlyFile(path), or EROFS
// when the file's disk is read-only. Windows that ask before overwriting
// call it before asking.
void RefuseReadOnlyFile(const QString& path);

// A save in progress: the temporary file beside the target, written through
// Write or by another library through TemporaryPath(), then Commit(). The
// temporary file goes with the object unless committed.
class TFileReplacement {
public:
  explicit TFileReplacement(const QString& target, TNewFileAccess access = TNewFileAccess::AsTheUserMakesFiles);
  ~TFileReplacement();
  TFileReplacement(const TFileReplacement&) = delete;
  TFileReplacement& operator=(const TFileReplacement&) = delete;

  const QString& Target() const { return target_; }
  // For a library that writes a file by its name; it may truncate and
  // rewrite the file there but must not remove or replace it (Commit
  // refuses a file replaced: it is neither the one synced nor the one locked).
  QString TemporaryPath() const;

  void Write(const QByteArray& bytes);
  // Syncs the temporary file, gives it its access and renames it over the
  // target. Raises EFileWriteError naming the target on failure.
  void Commit();
  // For a library that reports no failure of its own writes, when its file
  // shows it did not finish: the temporary file goes and EFileWriteError is
  // raised with the cause a further write meets now (a full disk).
  [[noreturn]] void FailUnfinished();

private:
  // Removes the temporary file and what a library kept beside it.
  void Discard();
  [[noreturn]] void Fail(int errorNumber);

  QString target_;
  QByteArray saved_;  // the file replaced: target_, or what its link names
  TNewFileAccess access_;
  QByteArray temporary_;
  int fd_ = -1;
};

// The whole file in one call, by the road above.
void SaveFileWhole(const QString& path, const QByteArray& bytes,
                   TNewFileAccess access = TNewFileAccess::AsTheUserMakesFiles);

// The contents written by `write` into a memory stream, then saved as
// above; an exception from `write` propagates and nothing is written.
void SaveStreamWhole(const QString& path, const std::function<void(TStream&)>& write);
