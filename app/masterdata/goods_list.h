// The goods list's rows: the data module's goods query hpzl by category,
// ordered by category, and put back on its plain statement when the list
// closes (the other goods windows open it on statements of their own).
#pragma once

#include <QtCore/QString>

// Re-opens hpzl on the goods whose category starts with category, every
// goods item for an empty one; the category reaches SQL as a parameter.
void OpenGoodsList(const QString& category);

// Closes hpzl and leaves it on "select * from hpzl order by hplbmc".
void CloseGoodsList();
