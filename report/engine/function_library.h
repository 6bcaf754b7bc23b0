// Function libraries: objects that evaluate report functions by name. Up to
// 32 are registered, one instance per class, and asked in registration order;
// each describes its functions in the catalogue the expression builder shows.
#pragma once

#include "platform/rtl/variant.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

class TStringList;

class TbrFunctionLibrary {
public:
  TbrFunctionLibrary();
  virtual ~TbrFunctionLibrary();
  TbrFunctionLibrary(const TbrFunctionLibrary&) = delete;
  TbrFunctionLibrary& operator=(const TbrFunctionLibrary&) = delete;

  // The upper-case names this library evaluates.
  TStringList& List() const { return *list_; }

  // Evaluates the call when the name is in List; false otherwise.
  virtual bool OnFunction(const QString& name, const QString& p1, const QString& p2,
                          const QString& p3, Variant& value);

protected:
  virtual void DoFunction(int index, const QString& p1, const QString& p2, const QString& p3,
                          Variant& value) = 0;
  // Adds a catalogue entry owned by this library.
  void AddFunctionDesc(const QString& name, const QString& category, const QString& description);

private:
  std::unique_ptr<TStringList> list_;
};

struct TbrFunctionDesc {
  const TbrFunctionLibrary* library = nullptr;
  QString name;
  QString category;
  QString description;
};

// The function catalogue.
class TbrInstalledFunctions {
public:
  // Nothing for an empty category or a name already present (exact case).
  void Add(const TbrFunctionLibrary* library, const QString& name, const QString& category,
           const QString& description);
  QString GetFunctionDescription(const QString& name) const;
  // Distinct categories, sorted.
  QStringList GetCategoryList() const;
  // Names of one category (without regard to case), sorted; every name for an
  // empty category or the "all functions" text.
  QStringList GetFunctionList(const QString& category) const;
  // Removes the entries of libraries of the same class as library.
  void DeleteLibrary(const TbrFunctionLibrary* library);

  const std::vector<TbrFunctionDesc>& Entries() const { return entries_; }

private:
  std::vector<TbrFunctionDesc> entries_;
};

TbrInstalledFunctions& FunctionCatalogue();

constexpr int MaxFunctionLibraries = 32;

using TbrFunctionLibraryFactory = std::function<std::unique_ptr<TbrFunctionLibrary>()>;
// One instance per class; a 33rd class raises EInvalidOperation.
void RegisterFunctionLibrary(std::type_index libraryClass, const TbrFunctionLibraryFactory& create);
void UnregisterFunctionLibrary(std::type_index libraryClass);
int FunctionLibraryCount();

template <class T>
void RegisterFunctionLibrary() {
  RegisterFunctionLibrary(typeid(T), [] { return std::make_unique<T>(); });
}
template <class T>
void UnregisterFunctionLibrary() {
  UnregisterFunctionLibrary(typeid(T));
}

// Asks the registered libraries in order; false when none knows the name.
bool CallLibraryFunction(const QString& name, const QString& p1, const QString& p2,
                         const QString& p3, Variant& value);
