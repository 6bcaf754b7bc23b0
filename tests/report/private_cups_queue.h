// A CUPS scheduler of the test's own: a private configuration folder and
// socket, reached through CUPS_SERVER, with one PDF queue. The machine's own
// queues are never touched. The PDF queue writes each job to a folder of its
// own, named after the job's title, with the job's options beside it. Any
// user may run it.
#pragma once

#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

class PrivateCupsQueue {
public:
  // Starts the scheduler and adds the queue, with the printer description
  // given (the text of one) or the PDF printer's; Error() says what failed.
  explicit PrivateCupsQueue(const QString& description = {});
  // Stops the scheduler it started and points the program back where it was
  // (CUPS_SERVER too).
  ~PrivateCupsQueue();
  PrivateCupsQueue(const PrivateCupsQueue&) = delete;
  PrivateCupsQueue& operator=(const PrivateCupsQueue&) = delete;

  bool Started() const { return error_.isEmpty(); }
  const QString& Error() const { return error_; }
  static QString QueueName() { return QStringLiteral("VelmoraTestPDF"); }

  // The files the queue wrote for the jobs of this title, in job order, once
  // the queue is idle; empty when none came before the queue stopped moving
  // (its pending jobs and written files unchanged for minutes).
  QStringList TakeOutputs(const QString& title);
  // The options the queue gave the job of an output, as one line of name=value words.
  static QString JobOptions(const QString& output);
  // Every job the queue was given, finished ones included; -1 when the
  // scheduler cannot be asked.
  int JobCount() const;

private:
  bool Start();
  bool WriteConfiguration() const;
  bool WriteBackend() const;
  // The scheduler's user and group lines for the user running the tests.
  static QString RunAs();
  QString Path(const QString& name) const;
  int RunTool(const QString& program, const QStringList& arguments, QString* output = nullptr) const;

  QString description_;
  QTemporaryDir dir_;
  QProcess scheduler_;
  QByteArray previousServer_;
  QString error_;
};
