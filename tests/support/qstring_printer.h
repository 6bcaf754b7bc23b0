// Lets GoogleTest show QString values as readable UTF-8 in failure messages.
#pragma once

#include <QtCore/QString>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
