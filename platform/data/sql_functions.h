// Functions of the Jet dialect registered on every SQLite connection: date(),
// now(), year/month/day, mid, len, ucase/lcase, and the targets the rewriter
// gives left, right and isnull. Dates are REAL day counts (TDateTime).
#pragma once

struct sqlite3;

// Registers the functions; raises EDatabaseError when SQLite refuses one.
void RegisterJetFunctions(sqlite3* db);
