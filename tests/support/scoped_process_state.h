// The process's state a test changes, put back when the guard goes,
// whatever the test's outcome: an environment variable (its value, or its
// absence) and the current folder. Later tests of the program find both as
// they were.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

class TScopedEnvironmentVariable {
public:
  TScopedEnvironmentVariable(const char* name, const QByteArray& value)
      : name_(name), wasSet_(qEnvironmentVariableIsSet(name)), previous_(qgetenv(name)) {
    qputenv(name_, value);
  }
  ~TScopedEnvironmentVariable() {
    if (wasSet_) qputenv(name_, previous_);
    else qunsetenv(name_);
  }
  TScopedEnvironmentVariable(const TScopedEnvironmentVariable&) = delete;
  TScopedEnvironmentVariable& operator=(const TScopedEnvironmentVariable&) = delete;

private:
  const char* name_;
  bool wasSet_;
  QByteArray previous_;
};

// Goes to folder, if one is given, or only keeps the current folder to go
// back to (the code under test changes it).
class TScopedCurrentFolder {
public:
  explicit TScopedCurrentFolder(const QString& folder = QString()) : previous_(QDir::currentPath()) {
    if (!folder.isEmpty()) QDir::setCurrent(folder);
  }
  ~TScopedCurrentFolder() { QDir::setCurrent(previous_); }
  TScopedCurrentFolder(const TScopedCurrentFolder&) = delete;
  TScopedCurrentFolder& operator=(const TScopedCurrentFolder&) = delete;

private:
  QString previous_;
};
