// The designer window's dialogs: sets the window's entry points
// (DesignerWindows) to the band, options, dictionary, template, field list
// and about windows, each preset from the report, the page or the designer
// and read back after OK, and the expression builder hook to the builder.
#pragma once

// The application's start-up calls it with the designer's registration.
void InstallDesignerWindows();
