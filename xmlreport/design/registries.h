// The registries a visual report designer consults: report object classes
// with their toolbar pictures, component editors, property editors, export
// filters and wizards. They exist from the first use to FreeDesignRegistries.
#pragma once

#include "xmlreport/design/property_editors.h"

#include <QtCore/QString>
#include <QtGui/QImage>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TClassInfo;
struct TTypeInfo;

struct TxrObjectItem {
  const TClassInfo* ClassRef = nullptr;  // none for a tool without a class
  QImage ButtonBitmap;                   // null for none
  int ImageIndex = -1;                   // into the report object pictures
  QString ButtonHint;
  QString Description;
  std::uint16_t Flags = 0;
};

using TxrPropertyEditorFactory = std::function<std::unique_ptr<TxrPropertyEditor>(TObject* designer)>;

struct TxrPropertyEditorItem {
  const TTypeInfo* PropertyType = nullptr;
  const TClassInfo* ComponentClass = nullptr;  // none: any class
  QString PropertyName;                        // empty: any name
  TxrPropertyEditorFactory EditorClass;
};

// The three registries nothing in this program fills yet.
struct TxrComponentEditorItem {
  const TClassInfo* ComponentClass = nullptr;
  std::function<void(TObject* component)> Edit;
};
struct TxrExportFilterItem {
  QString Description;
  QString FileExtension;
};
struct TxrWizardItem {
  const TClassInfo* ClassRef = nullptr;
  QString Description;
};

std::vector<TxrObjectItem>& xrObjects();
std::vector<TxrComponentEditorItem>& xrComponentEditors();
// Holds the eight built-in editors from its first use.
std::vector<TxrPropertyEditorItem>& xrPropertyEditors();
std::vector<TxrExportFilterItem>& xrExportFilters();
std::vector<TxrWizardItem>& xrWizards();
void FreeDesignRegistries();

// Nothing happens for a class already registered with the same flags.
void RegisterObject(const TClassInfo* cls, const QImage& buttonBitmap, const QString& buttonHint,
                    const QString& description, std::uint16_t flags, int imageIndex);
void RegisterPropertyEditor(const TTypeInfo* propertyType, const TClassInfo* componentClass,
                            const QString& propertyName, TxrPropertyEditorFactory editorClass);
