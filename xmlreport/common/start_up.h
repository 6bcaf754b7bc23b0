// What the XML report engine puts in place when the program starts and takes
// away when it ends: its text table, its cursors, the design registries and
// the report classes for scripts. The program calls these after the
// application object exists (cursors need it) and, for the report classes,
// after the script engine's start-up; it stops the engine before the script
// engine's shut-down.
#pragma once

#include "platform/ui/core/cursors.h"

constexpr TCursor crHand = 50;
constexpr TCursor crZoom = 51;
constexpr TCursor crFormat = 52;

void StartXmlReportEngine();
void StopXmlReportEngine();
