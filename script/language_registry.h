// The registry of script languages: each language is one grammar text,
// registered under its name at start-up and looked up without regard to
// case. The first registration of a name wins; nothing is ever removed.
#pragma once

#include <QtCore/QString>

void RegisterLanguage(const QString& name, const QString& grammar);
// Raises Exception "Language '<name>' not found" for an unregistered name.
QString LanguageGrammar(const QString& name);
