/*
 * Keeps pairs of name and grammar text in one list for the whole process, searched by registration
 * and lookup alike, so a language has to be registered before its grammar is asked for.
 */
#include "script/language_registry.h"

#include "platform/rtl/exceptions.h"

#include <QtCore/QList>
#include <QtCore/QPair>

namespace {

// Kept in registration order; a handful of entries, so a scan is cheapest.
QList<QPair<QString, QString>>& Languages() {
  static QList<QPair<QString, QString>> languages;
  return languages;
}

// The answer points into the list and may not outlast the next append; both callers use it at
// once.
const QPair<QString, QString>* FindLanguage(const QString& name) {
  for (const auto& entry : Languages())
    if (entry.first.compare(name, Qt::CaseInsensitive) == 0) return &entry;
  return nullptr;
}

}  // namespace

void RegisterLanguage(const QString& name, const QString& grammar) {
  if (!FindLanguage(name)) Languages().append({name, grammar});
}

QString LanguageGrammar(const QString& name) {
  if (const auto* entry = FindLanguage(name)) return entry->second;
  throw Exception(QStringLiteral("Language '%1' not found").arg(name));
}
