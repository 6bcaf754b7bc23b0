// What the XML report engine puts in place when the program starts and takes
// away when it ends: its text table, its cursors and the design registries. The program calls these
// after the application object exists (cursors need it).
#pragma once

#include "platform/ui/core/cursors.h"

constexpr TCursor crHand = 50;
constexpr TCursor crZoom = 51;
constexpr TCursor crFormat = 52;

void StartXmlReportEngine();
void StopXmlReportEngine();
