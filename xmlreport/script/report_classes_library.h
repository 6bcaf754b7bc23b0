// The report classes for scripts: the XML report engine's measures, cursor
// numbers, enumerations and sets, its object classes with the members that
// are not published, and IIF. Report scripts reach the objects a report adds
// by name through these classes. It lives beside the engine because it needs
// both the engine and the script engine; the engine's start-up makes it after
// the script engine's libraries and frees it at shut-down.
#pragma once

class TscReportClassesLibrary {
public:
  TscReportClassesLibrary();
  ~TscReportClassesLibrary();
  TscReportClassesLibrary(const TscReportClassesLibrary&) = delete;
  TscReportClassesLibrary& operator=(const TscReportClassesLibrary&) = delete;
};
