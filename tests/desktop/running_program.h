// The program itself run as a user runs it, on the test's X server with its
// window manager, seen from outside through xdotool: which window is active,
// a click at a point of a window, the program's end. What it prints goes on
// to the test's output and is kept for the test to read.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <string>

class QProcessEnvironment;

class TRunningProgram {
public:
  TRunningProgram() = default;
  ~TRunningProgram();
  TRunningProgram(const TRunningProgram&) = delete;
  TRunningProgram& operator=(const TRunningProgram&) = delete;

  // Starts the program at path with arguments in environment; a run still
  // going is ended first.
  void Start(const QString& path, const QProcessEnvironment& environment, const QStringList& arguments = {});
  // Ends a run a failed road left going.
  void Stop();

  // Waits for the active window to be a new one whose name starts with
  // caption; its id, empty (a failure) when the wait gave up (none came
  // while the program made progress), or the program ended (the wait ends
  // with it, and the failure says how it ended and the last line it
  // printed) or lost Qt's main thread (LostQtMainThread).
  QString AwaitActiveWindow(const QString& caption, const QString& previous = QString());
  // The login window's 确定 with the first user (admin, no password); the
  // main window's id.
  QString LogIn();
  // A click at a point of the window's client area, passed on by the window
  // manager before the next input is sent: keys would overtake a press it
  // holds.
  static void ClickIn(const QString& window, int x, int y);

  // Waits for the program's end, which must come with status 0.
  void ExpectCleanExit();
  // Whether the program said Qt took another thread than the one that made
  // the application as its main thread: its windows then never answer.
  bool LostQtMainThread();
  // All the program printed so far, its standard output and error.
  const QByteArray& Output();

private:
  // Whether the program has ended; its end is then known to process_.
  bool Ended();
  // How the ended program ended: its exit status or the signal that
  // killed it, and the last line it printed.
  std::string HowItEnded();

  QProcess process_;
  QByteArray output_;
};
