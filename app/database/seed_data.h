// Rows a new application database starts with: the administrators, the one
// counter and system rows, the report list, the import catalogues and the
// postal and area code directory.
#pragma once

#include <QtCore/QString>
#include <vector>

class SqliteDatabase;

// Group "001" is the administrators' group; its rights string holds one "1"
// per function of the main menu.
inline constexpr int kFunctionCount = 24;

// A column of an import catalogue: its name in the staging and target tables.
struct TImportColumn {
  const char* orgzdmc;
  const char* displabel;
  int dispwidth;
};

struct TImportCatalogue {
  const char* catalogueTable;  // zggriddisp / hpzlgriddisp
  const char* stagingTable;    // xlszgxx / xlshpzl
  const char* targetTable;     // zd_zg / hpzl
  std::vector<TImportColumn> columns;
};

const std::vector<TImportCatalogue>& ImportCatalogues();

// Writes every seed row; the tables exist and are empty.
void InsertSeedRows(SqliteDatabase& db);
