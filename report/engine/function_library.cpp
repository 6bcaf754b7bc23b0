/*
 * Keeps the registered function libraries in one list and the descriptions of their functions in
 * the catalogue. A call goes through the libraries in registration order until one holds the name
 * in its own list and evaluates it through DoFunction. Catalogue entries point at their library
 * without owning it, so a library's entries must be removed before the library is destroyed.
 */
#include "report/engine/function_library.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_list.h"
#include "report/engine/strings.h"

#include <algorithm>
#include <typeinfo>

namespace {

// Made on the first call, so a registration that runs during static initialisation already finds
// the list.
std::vector<std::unique_ptr<TbrFunctionLibrary>>& Libraries() {
  static std::vector<std::unique_ptr<TbrFunctionLibrary>> libraries;
  return libraries;
}

// typeid of the dereferenced object gives its run-time class, so a library is found by what its
// factory really built.
auto FindLibrary(std::type_index libraryClass) {
  auto& libraries = Libraries();
  return std::find_if(libraries.begin(), libraries.end(),
                      [&](const auto& library) { return std::type_index(typeid(*library)) == libraryClass; });
}

}  // namespace

TbrFunctionLibrary::TbrFunctionLibrary() : list_(std::make_unique<TStringList>()) {}

TbrFunctionLibrary::~TbrFunctionLibrary() = default;

bool TbrFunctionLibrary::OnFunction(const QString& name, const QString& p1, const QString& p2,
                                    const QString& p3, Variant& value) {
  // The position in List is all DoFunction learns about the function, so the order of the names
  // must match the cases the library handles.
  const int index = list_->IndexOf(name);
  if (index < 0) return false;
  DoFunction(index, p1, p2, p3, value);
  return true;
}

void TbrFunctionLibrary::AddFunctionDesc(const QString& name, const QString& category,
                                         const QString& description) {
  FunctionCatalogue().Add(this, name, category, description);
}

void TbrInstalledFunctions::Add(const TbrFunctionLibrary* library, const QString& name,
                                const QString& category, const QString& description) {
  if (category.isEmpty()) return;
  // The first description of a name stays, even when another library offers the same name later.
  if (std::any_of(entries_.begin(), entries_.end(), [&](const auto& e) { return e.name == name; })) return;
  entries_.push_back({library, name, category, description});
}

QString TbrInstalledFunctions::GetFunctionDescription(const QString& name) const {
  for (const auto& entry : entries_)
    if (entry.name.compare(name, Qt::CaseInsensitive) == 0) return entry.description;
  return QString();
}

QStringList TbrInstalledFunctions::GetCategoryList() const {
  QStringList categories;
  for (const auto& entry : entries_)
    if (!categories.contains(entry.category)) categories.append(entry.category);
  categories.sort();
  return categories;
}

QStringList TbrInstalledFunctions::GetFunctionList(const QString& category) const {
  const bool all = category.isEmpty() || category == LoadLocalizedString(brstr::AllFunctions);
  QStringList names;
  for (const auto& entry : entries_)
    if (all || entry.category.compare(category, Qt::CaseInsensitive) == 0) names.append(entry.name);
  names.sort();
  return names;
}

void TbrInstalledFunctions::DeleteLibrary(const TbrFunctionLibrary* library) {
  const std::type_index libraryClass = typeid(*library);
  // An entry's library is dereferenced to compare classes, so it must still be alive here. Entries
  // without a library stay.
  std::erase_if(entries_, [&](const auto& entry) {
    return entry.library && std::type_index(typeid(*entry.library)) == libraryClass;
  });
}

TbrInstalledFunctions& FunctionCatalogue() {
  static TbrInstalledFunctions catalogue;
  return catalogue;
}

void RegisterFunctionLibrary(std::type_index libraryClass, const TbrFunctionLibraryFactory& create) {
  auto& libraries = Libraries();
  if (FindLibrary(libraryClass) != libraries.end()) return;
  // Tested after the duplicate check: with 32 libraries present, a known class is still accepted
  // silently and only a new one raises, before its factory runs.
  if (libraries.size() >= MaxFunctionLibraries)
    throw EInvalidOperation(QStringLiteral("Too many report function libraries"));
  libraries.push_back(create());
}

void UnregisterFunctionLibrary(std::type_index libraryClass) {
  auto& libraries = Libraries();
  const auto found = FindLibrary(libraryClass);
  if (found == libraries.end()) return;
  // The catalogue goes first, because DeleteLibrary reads the class from the live object that the
  // erase destroys.
  FunctionCatalogue().DeleteLibrary(found->get());
  libraries.erase(found);
}

int FunctionLibraryCount() { return static_cast<int>(Libraries().size()); }

bool CallLibraryFunction(const QString& name, const QString& p1, const QString& p2,
                         const QString& p3, Variant& value) {
  for (const auto& library : Libraries())
    if (library->OnFunction(name, p1, p2, p3, value)) return true;
  return false;
}
