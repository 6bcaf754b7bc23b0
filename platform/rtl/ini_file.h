// INI files: TCustomIniFile, the interface
// that settings readers code against, and TIniFile over a UTF-8 text file in
// the settings store.
#pragma once

#include "platform/rtl/date_time.h"

#include <QtCore/QString>

class TStrings;

// Section and ident names match without regard to case. Reading a missing
// value gives the default.
class TCustomIniFile {
public:
  explicit TCustomIniFile(const QString& fileName);
  virtual ~TCustomIniFile();
  TCustomIniFile(const TCustomIniFile&) = delete;
  TCustomIniFile& operator=(const TCustomIniFile&) = delete;

  const QString& FileName() const { return fileName_; }

  virtual QString ReadString(const QString& section, const QString& ident,
                             const QString& defaultValue) const = 0;
  virtual void WriteString(const QString& section, const QString& ident, const QString& value) = 0;
  // A stored text that is not a number gives the default.
  virtual int ReadInteger(const QString& section, const QString& ident, int defaultValue) const;
  virtual void WriteInteger(const QString& section, const QString& ident, int value);
  // Any non-zero number is true; written as the number 1 or 0.
  bool ReadBool(const QString& section, const QString& ident, bool defaultValue) const;
  void WriteBool(const QString& section, const QString& ident, bool value);
  // Numbers and dates in the text of the active locale profile.
  double ReadFloat(const QString& section, const QString& ident, double defaultValue) const;
  void WriteFloat(const QString& section, const QString& ident, double value);
  TDateTime ReadDate(const QString& section, const QString& ident, TDateTime defaultValue) const;
  void WriteDate(const QString& section, const QString& ident, TDateTime value);
  TDateTime ReadDateTime(const QString& section, const QString& ident,
                         TDateTime defaultValue) const;
  void WriteDateTime(const QString& section, const QString& ident, TDateTime value);

  // Lists replace the contents of `strings`.
  virtual void ReadSection(const QString& section, TStrings& strings) const = 0;  // ident names
  virtual void ReadSections(TStrings& strings) const = 0;
  virtual void ReadSectionValues(const QString& section, TStrings& strings) const;  // "ident=value" lines
  // A section exists when it holds at least one value.
  bool SectionExists(const QString& section) const;
  bool ValueExists(const QString& section, const QString& ident) const;
  virtual void EraseSection(const QString& section) = 0;
  virtual void DeleteKey(const QString& section, const QString& ident) = 0;
  // Writes reach the disk at once; kept for callers that flush explicitly.
  virtual void UpdateFile() = 0;

private:
  QString fileName_;
};

// A bare or relative file name lives in the user's configuration folder; an
// absolute path is used as given. Every write replaces the file atomically and
// raises EIniFileException "Unable to write to <file>" when that fails, the
// file's failure nested in it (FileWriteErrorIn, file_write_failure.h).
class TIniFile : public TCustomIniFile {
public:
  explicit TIniFile(const QString& fileName);
  ~TIniFile() override;

  QString ReadString(const QString& section, const QString& ident,
                     const QString& defaultValue) const override;
  void WriteString(const QString& section, const QString& ident, const QString& value) override;
  void ReadSection(const QString& section, TStrings& strings) const override;
  void ReadSections(TStrings& strings) const override;
  void ReadSectionValues(const QString& section, TStrings& strings) const override;  // one read
  void EraseSection(const QString& section) override;
  void DeleteKey(const QString& section, const QString& ident) override;
  void UpdateFile() override {}
};
