/*
 * Keeps the lists of what the report designer can offer, from objects to wizards, as one shared
 * set built on first access. All accessors go through TheRegistries, which adds the built-in
 * property editors as it creates the set, so they stand ahead of editors registered later.
 * FreeDesignRegistries drops the whole set, and a later access starts a new one holding only the
 * built-in editors.
 */
#include "xmlreport/design/registries.h"

#include "platform/rtl/class_registry.h"
#include "platform/ui/core/control_types.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/graphics_objects.h"

namespace {

struct Registries {
  std::vector<TxrObjectItem> objects;
  std::vector<TxrComponentEditorItem> componentEditors;
  std::vector<TxrPropertyEditorItem> propertyEditors;
  std::vector<TxrExportFilterItem> exportFilters;
  std::vector<TxrWizardItem> wizards;
};

// Hands out the owning pointer itself, which may be null, so that FreeDesignRegistries can empty
// it without first creating the lists.
std::unique_ptr<Registries>& RegistriesInstance() {
  static std::unique_ptr<Registries> instance;
  return instance;
}

// Wraps an editor class in a function, so that one list can hold the makers of unrelated editor
// types.
template <class Editor>
TxrPropertyEditorFactory EditorOf() {
  return [](TObject* designer) { return std::make_unique<Editor>(designer); };
}

// The property type of component names, a string as far as storing goes.
const TTypeInfo* ComponentNameType() {
  // The static keeps the alias from being registered again on later calls, and all callers share
  // one type pointer.
  static const TTypeInfo* type = RegisterAliasType(QStringLiteral("TComponentName"), tkString);
  return type;
}

void RegisterBuiltInEditors(std::vector<TxrPropertyEditorItem>& editors) {
  const TClassInfo* font = ClassInfoOf<TFont>();
  const TTypeInfo* shortCut = TypeInfoByName(QStringLiteral("TShortCut"));
  editors.push_back({ComponentNameType(), nullptr, QStringLiteral("Name"), EditorOf<TxrNameProperty>()});
  editors.push_back({TColorTypeInfo(), nullptr, QString(), EditorOf<TxrColorProperty>()});
  editors.push_back({font->TypeInfo(), nullptr, QString(), EditorOf<TxrFontProperty>()});
  editors.push_back({TypeInfoByName(QStringLiteral("String")), font, QStringLiteral("Name"),
                     EditorOf<TxrFontNameProperty>()});
  editors.push_back({TypeInfoByName(QStringLiteral("Integer")), font, QStringLiteral("Charset"),
                     EditorOf<TxrFontCharsetProperty>()});
  editors.push_back({ModalResultType(), nullptr, QString(), EditorOf<TxrModalResultProperty>()});
  // An existing TShortCut type is reused; the alias is registered only when the lookup finds none.
  editors.push_back({shortCut ? shortCut : RegisterAliasType(QStringLiteral("TShortCut"), tkInteger), nullptr,
                     QString(), EditorOf<TxrShortCutProperty>()});
  editors.push_back({CursorType(), nullptr, QString(), EditorOf<TxrCursorProperty>()});
}

Registries& TheRegistries() {
  std::unique_ptr<Registries>& instance = RegistriesInstance();
  if (!instance) {
    instance = std::make_unique<Registries>();
    RegisterBuiltInEditors(instance->propertyEditors);
  }
  return *instance;
}

}  // namespace

// The references these accessors return are valid only until FreeDesignRegistries runs.
std::vector<TxrObjectItem>& xrObjects() { return TheRegistries().objects; }
std::vector<TxrComponentEditorItem>& xrComponentEditors() { return TheRegistries().componentEditors; }
std::vector<TxrPropertyEditorItem>& xrPropertyEditors() { return TheRegistries().propertyEditors; }
std::vector<TxrExportFilterItem>& xrExportFilters() { return TheRegistries().exportFilters; }
std::vector<TxrWizardItem>& xrWizards() { return TheRegistries().wizards; }

void FreeDesignRegistries() { RegistriesInstance().reset(); }

void RegisterObject(const TClassInfo* cls, const QImage& buttonBitmap, const QString& buttonHint,
                    const QString& description, std::uint16_t flags, int imageIndex) {
  std::vector<TxrObjectItem>& objects = xrObjects();
  // A repeat of the same class with the same flags is ignored, new hint and picture included. The
  // same class with other flags gets a second entry, and entries without a class are always
  // appended.
  for (const TxrObjectItem& item : objects)
    if (cls && item.ClassRef == cls && item.Flags == flags) return;
  if (cls) RegisterClass(cls);
  objects.push_back({cls, buttonBitmap, imageIndex, buttonHint, description, flags});
}

void RegisterPropertyEditor(const TTypeInfo* propertyType, const TClassInfo* componentClass,
                            const QString& propertyName, TxrPropertyEditorFactory editorClass) {
  // Nothing is checked for duplicates here: registering twice gives two entries, in call order.
  xrPropertyEditors().push_back({propertyType, componentClass, propertyName, std::move(editorClass)});
}
