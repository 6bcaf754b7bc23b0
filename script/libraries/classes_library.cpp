#include "script/libraries/classes_library.h"

#include "script/libraries/event_adapters.h"
#include "script/libraries/library_registration.h"
#include "script/object_handles.h"
#include "script/scope.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/component.h"
#include "platform/rtl/persistent.h"
#include "platform/rtl/string_list.h"

namespace {

TStrings* StringsOf(TObject* self) { return static_cast<TStrings*>(self); }

QString TextArg(const TscArgs& args, std::size_t i) { return VarToStr(args[i]); }

// Free from a script: the object's adapters go first, and every other
// reference the script holds answers the freed-object error afterwards.
Variant FreeObject(TObject* self) {
  GlobalEventList().FreeObjectEvents(self);
  ForgetScriptObject(self);
  delete self;
  return NoResult();
}

void AddObjectClasses() {
  if (TscClassVariable* object = AddLibraryClass(ClassInfoOf<TObject>())) {
    object->AddMethod(QStringLiteral("procedure Free"), [](TObject* self, TscArgs&) { return FreeObject(self); });
    object->AddMethod(QStringLiteral("function ClassName: String"),
                      [](TObject* self, TscArgs&) { return Variant(self->ClassName()); });
  }
  if (TscClassVariable* persistent = AddLibraryClass(ClassInfoOf<TPersistent>()))
    persistent->AddMethod(QStringLiteral("procedure Assign(Source: TPersistent)"), [](TObject* self, TscArgs& a) {
      static_cast<TPersistent*>(self)->Assign(dynamic_cast<TPersistent*>(ObjectArgument(a[0])));
      return NoResult();
    });
  if (TscClassVariable* component = AddLibraryClass(ClassInfoOf<TComponent>())) {
    AddComponentConstructor(component);
    component->AddMethod(QStringLiteral("function Owner: TComponent"), [](TObject* self, TscArgs&) {
      return Variant(static_cast<TObject*>(static_cast<TComponent*>(self)->Owner()));
    });
  }
}

void AddStringsMethods(TscClassVariable& strings) {
  strings.AddMethod(QStringLiteral("function Add(const S: string): Integer"),
                    [](TObject* self, TscArgs& a) { return Variant(StringsOf(self)->Add(TextArg(a, 0))); });
  strings.AddMethod(QStringLiteral("function AddObject(const S: string; AObject: TObject): Integer"),
                    [](TObject* self, TscArgs& a) {
                      return Variant(StringsOf(self)->AddObject(TextArg(a, 0), ObjectArgument(a[1])));
                    });
  strings.AddMethod(QStringLiteral("procedure Clear"), [](TObject* self, TscArgs&) {
    StringsOf(self)->Clear();
    return NoResult();
  });
  strings.AddMethod(QStringLiteral("procedure Delete(Index: Integer)"), [](TObject* self, TscArgs& a) {
    StringsOf(self)->Delete(a[0].AsInteger());
    return NoResult();
  });
  strings.AddMethod(QStringLiteral("function IndexOf(const S: string): Integer"),
                    [](TObject* self, TscArgs& a) { return Variant(StringsOf(self)->IndexOf(TextArg(a, 0))); });
  strings.AddMethod(QStringLiteral("function IndexOfName(const Name: string): Integer"),
                    [](TObject* self, TscArgs& a) { return Variant(StringsOf(self)->IndexOfName(TextArg(a, 0))); });
  strings.AddMethod(QStringLiteral("function IndexOfObject(AObject: TObject): Integer"),
                    [](TObject* self, TscArgs& a) { return Variant(StringsOf(self)->IndexOfObject(ObjectArgument(a[0]))); });
  strings.AddMethod(QStringLiteral("procedure Insert(Index: Integer; const S: string)"), [](TObject* self, TscArgs& a) {
    StringsOf(self)->Insert(a[0].AsInteger(), TextArg(a, 1));
    return NoResult();
  });
  strings.AddMethod(QStringLiteral("procedure InsertObject(Index: Integer; const S: string; AObject: TObject)"),
                    [](TObject* self, TscArgs& a) {
                      StringsOf(self)->InsertObject(a[0].AsInteger(), TextArg(a, 1), ObjectArgument(a[2]));
                      return NoResult();
                    });
  strings.AddMethod(QStringLiteral("procedure LoadFromFile(const FileName: string)"), [](TObject* self, TscArgs& a) {
    StringsOf(self)->LoadFromFile(TextArg(a, 0));
    return NoResult();
  });
  strings.AddMethod(QStringLiteral("procedure SaveToFile(const FileName: string)"), [](TObject* self, TscArgs& a) {
    StringsOf(self)->SaveToFile(TextArg(a, 0));
    return NoResult();
  });
  strings.AddMethod(QStringLiteral("function Count: Integer"),
                    [](TObject* self, TscArgs&) { return Variant(StringsOf(self)->Count()); });
  strings.AddMethod(QStringLiteral("function Text: string"),
                    [](TObject* self, TscArgs&) { return Variant(StringsOf(self)->Text()); });
  strings.AddMethod(QStringLiteral("function CommaText: string"),
                    [](TObject* self, TscArgs&) { return Variant(StringsOf(self)->CommaText()); });
}

void AddStringListClasses(TscScript& global) {
  global.AddEnum(QStringLiteral("TDuplicates"), QStringLiteral("dupIgnore, dupAccept, dupError"));
  if (TscClassVariable* strings = AddLibraryClass(ClassInfoOf<TStrings>())) AddStringsMethods(*strings);
  TscClassVariable* list = AddLibraryClass(ClassInfoOf<TStringList>());
  if (!list) return;
  list->AddConstructor(QStringLiteral("constructor Create"),
                       [](TObject*, TscArgs&) { return Variant(static_cast<TObject*>(new TStringList)); });
  list->AddMethod(QStringLiteral("function Find(s: String; var Index: Integer): Boolean"), [](TObject* self, TscArgs& a) {
    int index = 0;
    const bool found = static_cast<TStringList*>(self)->Find(TextArg(a, 0), index);
    a[1] = index;
    return Variant(found);
  });
  list->AddMethod(QStringLiteral("procedure Sort"), [](TObject* self, TscArgs&) {
    static_cast<TStringList*>(self)->Sort();
    return NoResult();
  });
}

}  // namespace

TscClassesLibrary::TscClassesLibrary() {
  TscScript& global = *GlobalScript();
  TscAddedByScope addedBy(global, this);
  AddLibraryConstants(global, {{"fmCreate", 65535}, {"fmOpenRead", 0}, {"fmOpenWrite", 1}, {"fmOpenReadWrite", 2},
                               {"fmShareExclusive", 16}, {"fmShareDenyWrite", 32}, {"fmShareDenyNone", 64},
                               {"soFromBeginning", 0}, {"soFromCurrent", 1}, {"soFromEnd", 2}});
  AddObjectClasses();
  AddStringListClasses(global);
}

TscClassesLibrary::~TscClassesLibrary() { RemoveLibraryItems(this); }
