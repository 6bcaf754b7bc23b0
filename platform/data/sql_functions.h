// Functions of the Jet dialect registered on every SQLite connection: date(),
// now(), year/month/day, mid, len, ucase/lcase, and the targets the rewriter
// gives left, right and isnull; and upper(), which gives the case-blind form
// of any text (case_blind_text.h). Dates are REAL day counts (TDateTime).
#pragma once

struct sqlite3;

// Registers the functions; raises EDatabaseError when SQLite refuses one.
void RegisterJetFunctions(sqlite3* db);
