// A tool whose output a test reads runs in the C locale, whatever the
// user's: its words are then the English ones the test looks for.
#pragma once

#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QString>

inline void RunInCLocale(QProcess& tool) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
  tool.setProcessEnvironment(environment);
}
