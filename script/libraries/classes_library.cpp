/*
 * Makes the host's object, component, collection, list, string, stream and XML classes usable from
 * scripts. The library's constructor fills the global scope through one function per group of
 * classes, and its destructor removes the entries again by the library's address. A class for
 * which AddLibraryClass answers null is skipped without an error. Each method pairs a declaration
 * in script syntax with a function that gets the object and the arguments. The function reads the
 * arguments by their place in the declaration, so the two must be changed together.
 */
#include "script/libraries/classes_library.h"

#include "script/libraries/event_adapters.h"
#include "script/libraries/library_registration.h"
#include "script/libraries/script_streams.h"
#include "script/scope.h"
#include "script/xml_document.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/collection.h"
#include "platform/rtl/component.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/list.h"
#include "platform/rtl/persistent.h"
#include "platform/rtl/string_list.h"

namespace {

// The cast is not checked at run time. It relies on the entry being called for an object of the
// class it was added to, or of a descendant.
TStrings* StringsOf(TObject* self) { return static_cast<TStrings*>(self); }

// Any value is turned into its text, so a script may pass a number where a string is declared.
QString TextArg(const TscArgs& args, std::size_t i) { return VarToStr(args[i]); }

// Scripts hold a TscStream, which wraps the platform stream that the host classes work with. The
// dynamic_cast turns both a nil argument and an object of another class into the same error, so
// callers get a usable reference or an exception.
TStream& StreamArgument(const Variant& handle) {
  auto* stream = dynamic_cast<TscStream*>(ObjectArgument(handle));
  if (!stream) throw EInvalidArgument(QStringLiteral("A stream is required"));
  return stream->Stream();
}

// For the object a method is called on, where the cast goes unchecked; a stream passed as an
// argument goes through StreamArgument instead.
TscStream* StreamOf(TObject* self) { return static_cast<TscStream*>(self); }

TscXMLItem* XmlItemOf(TObject* self) { return static_cast<TscXMLItem*>(self); }

// Unlike StreamArgument, this answers null for an object of another class and raises nothing, so
// the item methods receive that null.
TscXMLItem* XmlItemArgument(const Variant& handle) { return dynamic_cast<TscXMLItem*>(ObjectArgument(handle)); }

// Adds a "Create" without parameters, which needs a T that can be built without arguments. Nothing
// here keeps the new object: the script gets the pointer and ends the object with Free. A null
// entry is ignored, so callers may pass on what AddLibraryClass gave them.
template <typename T>
void AddPlainConstructor(TscClassVariable* item) {
  if (item)
    item->AddConstructor(QStringLiteral("constructor Create"),
                         [](TObject*, TscArgs&) { return Variant(static_cast<TObject*>(new T)); });
}

// The engine's XML classes as scripts reach them by name.
const bool script_xml_classes_registered = [] {
  // Runs while the program's static objects are set up; the constant exists to carry the call. The
  // class info therefore stands before a library created from main onwards asks for it in
  // AddXmlClasses. A null setter makes a property read-only, as for Count, Parent and Root.
  RegisterClassInfo<TscXMLItem, TObject>(QStringLiteral("TscXMLItem"))
      .Property(QStringLiteral("Count"), &TscXMLItem::Count, nullptr)
      .Property(QStringLiteral("Data"), [](TscXMLItem* item) { return int{item->Data}; },
                [](TscXMLItem* item, int value) { item->Data = value; })
      .Property(QStringLiteral("Name"), [](TscXMLItem* item) { return item->Name; },
                [](TscXMLItem* item, const QString& value) { item->Name = value; })
      .Property(QStringLiteral("Parent"), &TscXMLItem::Parent, nullptr)
      .Property(QStringLiteral("Text"), [](TscXMLItem* item) { return item->Text; },
                [](TscXMLItem* item, const QString& value) { item->Text = value; });
  RegisterClassInfo<TscXMLDocument, TObject>(QStringLiteral("TscXMLDocument"))
      .Property(QStringLiteral("Root"), &TscXMLDocument::Root, nullptr);
  return true;
}();

// Free from a script: the object's adapters go first; the handle table
// hears of the freed object, so other references answer the freed-object error.
Variant FreeObject(TObject* self) {
  // The adapters are found by the object's address, so this has to happen while the object still
  // exists.
  GlobalEventList().FreeObjectEvents(self);
  // The destructor of TObject is virtual, so deleting through the base pointer ends the object as
  // its real class.
  delete self;
  return NoResult();
}

void AddObjectClasses() {
  if (TscClassVariable* object = AddLibraryClass(ClassInfoOf<TObject>())) {
    AddPlainConstructor<TObject>(object);
    object->AddMethod(QStringLiteral("procedure Free"), [](TObject* self, TscArgs&) { return FreeObject(self); });
    object->AddMethod(QStringLiteral("function ClassName: String"),
                      [](TObject* self, TscArgs&) { return Variant(self->ClassName()); });
  }
  if (TscClassVariable* persistent = AddLibraryClass(ClassInfoOf<TPersistent>()))
    persistent->AddMethod(QStringLiteral("procedure Assign(Source: TPersistent)"), [](TObject* self, TscArgs& a) {
      // A source that is not a TPersistent becomes null in the cast, and Assign is then called
      // with null.
      static_cast<TPersistent*>(self)->Assign(dynamic_cast<TPersistent*>(ObjectArgument(a[0])));
      return NoResult();
    });
  if (TscClassVariable* component = AddLibraryClass(ClassInfoOf<TComponent>())) {
    AddComponentConstructor(component);
    // Without a setter a script can read the owner but not assign it. The inner cast reaches
    // Owner, and the outer one gives Variant the common object pointer.
    component->AddProperty(QStringLiteral("Owner"), QStringLiteral("TComponent"), [](TObject* self) {
      return Variant(static_cast<TObject*>(static_cast<TComponent*>(self)->Owner()));
    });
  }
}

// Converts to the base pointer, so that Variant stores an item the same way as any other object. A
// null item stays null.
TObject* CollectionItemResult(TCollectionItem* item) { return item; }

void AddCollectionClasses() {
  if (TscClassVariable* item = AddLibraryClass(ClassInfoOf<TCollectionItem>())) {
    // The small cast helpers in these functions are captured by value. The registered functions
    // are called long after this one has returned, when a reference to the local helper would be
    // dead.
    const auto itemOf = [](TObject* self) { return static_cast<TCollectionItem*>(self); };
    item->AddProperty(QStringLiteral("Collection"), QStringLiteral("TCollection"),
                      [itemOf](TObject* self) { return Variant(static_cast<TObject*>(itemOf(self)->Collection())); });
    item->AddProperty(QStringLiteral("ID"), QStringLiteral("Integer"),
                      [itemOf](TObject* self) { return Variant(itemOf(self)->ID()); });
    // The one property of an item that a script may write: assigning it goes through SetIndex.
    // Collection and ID have no setter.
    item->AddProperty(
        QStringLiteral("Index"), QStringLiteral("Integer"), [itemOf](TObject* self) { return Variant(itemOf(self)->Index()); },
        [itemOf](TObject* self, const Variant& value) { itemOf(self)->SetIndex(value.AsInteger()); });
  }
  TscClassVariable* collection = AddLibraryClass(ClassInfoOf<TCollection>());
  if (!collection) return;
  const auto collectionOf = [](TObject* self) { return static_cast<TCollection*>(self); };
  AddPlainConstructor<TCollection>(collection);
  // Count is read-only; a script changes it through Add, Insert, Delete and Clear.
  collection->AddProperty(QStringLiteral("Count"), QStringLiteral("Integer"),
                          [collectionOf](TObject* self) { return Variant(collectionOf(self)->Count()); });
  // The collection makes the item itself, and the script receives the result to fill in. No item
  // is passed in, unlike TList's Add, which takes an existing object.
  collection->AddMethod(QStringLiteral("function Add: TCollectionItem"), [collectionOf](TObject* self, TscArgs&) {
    return Variant(CollectionItemResult(collectionOf(self)->Add()));
  });
  collection->AddMethod(QStringLiteral("procedure Clear"), [collectionOf](TObject* self, TscArgs&) {
    collectionOf(self)->Clear();
    return NoResult();
  });
  collection->AddMethod(QStringLiteral("procedure Delete(Index: Integer)"), [collectionOf](TObject* self, TscArgs& a) {
    collectionOf(self)->Delete(a[0].AsInteger());
    return NoResult();
  });
  collection->AddMethod(QStringLiteral("function Insert(Index: Integer): TCollectionItem"),
                        [collectionOf](TObject* self, TscArgs& a) {
                          return Variant(CollectionItemResult(collectionOf(self)->Insert(a[0].AsInteger())));
                        });
  // Searches by the item's ID, whereas Items and Delete take its position.
  collection->AddMethod(QStringLiteral("function FindItemID(ID: Integer): TCollectionItem"),
                        [collectionOf](TObject* self, TscArgs& a) {
                          return Variant(CollectionItemResult(collectionOf(self)->FindItemID(a[0].AsInteger())));
                        });
  // As the default property it can be left out in a script, so C[0] means C.Items[0]. With a
  // reader alone, an element cannot be replaced by assignment.
  collection->AddDefaultProperty(QStringLiteral("Items"), QStringLiteral("Integer"), QStringLiteral("TCollectionItem"),
                                 [collectionOf](TObject* self, TscArgs& a) {
                                   return Variant(CollectionItemResult(collectionOf(self)->Items(a[0].AsInteger())));
                                 });
}

void AddListClass() {
  TscClassVariable* list = AddLibraryClass(ClassInfoOf<TList>());
  if (!list) return;
  const auto listOf = [](TObject* self) { return static_cast<TList*>(self); };
  AddPlainConstructor<TList>(list);
  // The list works with host pointers and scripts with handles, so objects pass through
  // ObjectArgument on the way in and are wrapped in a Variant on the way out.
  list->AddMethod(QStringLiteral("function Add(Item: TObject): Integer"),
                  [listOf](TObject* self, TscArgs& a) { return Variant(listOf(self)->Add(ObjectArgument(a[0]))); });
  list->AddMethod(QStringLiteral("procedure Clear"), [listOf](TObject* self, TscArgs&) {
    listOf(self)->Clear();
    return NoResult();
  });
  list->AddMethod(QStringLiteral("procedure Delete(Index: Integer)"), [listOf](TObject* self, TscArgs& a) {
    listOf(self)->Delete(a[0].AsInteger());
    return NoResult();
  });
  list->AddMethod(QStringLiteral("function IndexOf(Item: TObject): Integer"),
                  [listOf](TObject* self, TscArgs& a) { return Variant(listOf(self)->IndexOf(ObjectArgument(a[0]))); });
  list->AddMethod(QStringLiteral("procedure Insert(Index: Integer; Item: TObject)"), [listOf](TObject* self, TscArgs& a) {
    listOf(self)->Insert(a[0].AsInteger(), ObjectArgument(a[1]));
    return NoResult();
  });
  list->AddMethod(QStringLiteral("function Remove(Item: TObject): Integer"),
                  [listOf](TObject* self, TscArgs& a) { return Variant(listOf(self)->Remove(ObjectArgument(a[0]))); });
  list->AddDefaultProperty(
      QStringLiteral("Items"), QStringLiteral("Integer"), QStringLiteral("TObject"),
      [listOf](TObject* self, TscArgs& a) { return Variant(listOf(self)->Items(a[0].AsInteger())); },
      [listOf](TObject* self, TscArgs& a) {
        listOf(self)->SetItems(a[0].AsInteger(), ObjectArgument(a[1]));
        return NoResult();
      });
}

void AddStringsProperties(TscClassVariable& strings) {
  // Names has no setter; a script changes the text behind it through Strings or Values.
  strings.AddIndexProperty(QStringLiteral("Names"), QStringLiteral("Integer"), QStringLiteral("string"),
                           [](TObject* self, TscArgs& a) { return Variant(StringsOf(self)->Names(a[0].AsInteger())); });
  strings.AddIndexProperty(
      QStringLiteral("Objects"), QStringLiteral("Integer"), QStringLiteral("TObject"),
      [](TObject* self, TscArgs& a) { return Variant(StringsOf(self)->GetObject(a[0].AsInteger())); },
      [](TObject* self, TscArgs& a) {
        StringsOf(self)->PutObject(a[0].AsInteger(), ObjectArgument(a[1]));
        return NoResult();
      });
  // Indexed by a name instead of a number, and both arguments are taken as text. S.Values['a'] :=
  // 5 arrives as 'a' and 5 and becomes SetValue("a", "5").
  strings.AddIndexProperty(
      QStringLiteral("Values"), QStringLiteral("String"), QStringLiteral("string"),
      [](TObject* self, TscArgs& a) { return Variant(StringsOf(self)->Values(TextArg(a, 0))); },
      [](TObject* self, TscArgs& a) {
        StringsOf(self)->SetValue(TextArg(a, 0), TextArg(a, 1));
        return NoResult();
      });
  // The default property, so S[0] means S.Strings[0]. The same index in Objects reaches the object
  // stored with that line.
  strings.AddDefaultProperty(
      QStringLiteral("Strings"), QStringLiteral("Integer"), QStringLiteral("string"),
      [](TObject* self, TscArgs& a) { return Variant(StringsOf(self)->Get(a[0].AsInteger())); },
      [](TObject* self, TscArgs& a) {
        StringsOf(self)->Put(a[0].AsInteger(), TextArg(a, 1));
        return NoResult();
      });
}

// These go on TStrings, the common base, so AddStringListClasses adds to TStringList just what
// that class has beyond it.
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
                      // The arguments follow the declaration: InsertObject(1, 'x', Obj) gives a[0]
                      // = 1, a[1] = 'x' and a[2] = Obj. Adding a parameter in the middle shifts
                      // every index after it.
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
  strings.AddMethod(QStringLiteral("procedure LoadFromStream(Stream: TStream)"), [](TObject* self, TscArgs& a) {
    // The argument is unwrapped before the load begins, so an unsuitable one raises while the
    // strings are still untouched.
    StringsOf(self)->LoadFromStream(StreamArgument(a[0]));
    return NoResult();
  });
  strings.AddMethod(QStringLiteral("procedure SaveToStream(Stream: TStream)"), [](TObject* self, TscArgs& a) {
    StringsOf(self)->SaveToStream(StreamArgument(a[0]));
    return NoResult();
  });
}

void AddStringListClasses(TscScript& global) {
  // The text carries no numbers, so the order of the names has to follow the host's enumeration.
  global.AddEnum(QStringLiteral("TDuplicates"), QStringLiteral("dupIgnore, dupAccept, dupError"));
  if (TscClassVariable* strings = AddLibraryClass(ClassInfoOf<TStrings>())) {
    AddStringsMethods(*strings);
    AddStringsProperties(*strings);
  }
  TscClassVariable* list = AddLibraryClass(ClassInfoOf<TStringList>());
  if (!list) return;
  // TStrings gets no constructor here; TStringList is the class scripts create when they need a
  // list of strings.
  AddPlainConstructor<TStringList>(list);
  // Index is a var parameter: the function writes the result into a[1], from where it goes back to
  // the script's variable. In a sorted list of 'a' and 'b', Find('b', I) sets a[1] to 1 and
  // answers True. The index is stored whether or not the text was found.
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

void AddStreamClasses() {
  if (TscClassVariable* stream = AddLibraryClass(ClassInfoOf<TscStream>())) {
    stream->AddMethod(QStringLiteral("function Read(var Buffer: string; Count: Longint): Longint"),
                      [](TObject* self, TscArgs& a) {
                        // The text is read into a local string first and then stored in a[0], the
                        // var parameter, while the amount read becomes the function's result.
                        // Storing it in the argument is what makes the buffer reach the script.
                        QString buffer;
                        const std::int64_t read = StreamOf(self)->Read(a[1].AsInt64(), buffer);
                        a[0] = buffer;
                        return Variant(static_cast<int>(read));
                      });
    stream->AddMethod(QStringLiteral("function Write(Buffer: string; Count: Longint): Longint"),
                      [](TObject* self, TscArgs& a) {
                        // Longint is a 32-bit type in scripts, so the wider result is converted to
                        // int. Read and Seek do the same.
                        return Variant(static_cast<int>(StreamOf(self)->Write(TextArg(a, 0), a[1].AsInt64())));
                      });
    stream->AddMethod(QStringLiteral("function Seek(Offset: Longint; Origin: Word): Longint"), [](TObject* self, TscArgs& a) {
      // The script's number is taken as the enumerator with that value. The constants added in the
      // library's constructor, 0 for the beginning, 1 for the current position and 2 for the end,
      // must therefore agree with TSeekOrigin.
      const auto origin = static_cast<TSeekOrigin>(a[1].AsInteger());
      return Variant(static_cast<int>(StreamOf(self)->Stream().Seek(a[0].AsInt64(), origin)));
    });
    // Both sides are unwrapped, so the platform streams copy directly between each other and any
    // two stream classes can be combined.
    stream->AddMethod(QStringLiteral("function CopyFrom(Source: TStream; Count: Longint): Longint"),
                      [](TObject* self, TscArgs& a) {
                        return Variant(StreamOf(self)->Stream().CopyFrom(StreamArgument(a[0]), a[1].AsInt64()));
                      });
  }
  if (TscClassVariable* file = AddLibraryClass(ClassInfoOf<TscFileStream>()))
    file->AddConstructor(QStringLiteral("constructor Create(Filename: String; Mode: Word)"), [](TObject*, TscArgs& a) {
      // The mode is passed on in 16 bits. The largest constant, fmCreate with 65535, just fits and
      // arrives unchanged. If the file cannot be opened and the constructor raises, no object is
      // left behind.
      return Variant(static_cast<TObject*>(new TscFileStream(TextArg(a, 0), static_cast<std::uint16_t>(a[1].AsInteger()))));
    });
  TscClassVariable* memory = AddLibraryClass(ClassInfoOf<TscMemoryStream>());
  if (!memory) return;
  AddPlainConstructor<TscMemoryStream>(memory);
  // The return type is spelled out because a lambda would otherwise deduce a plain value and try
  // to copy the stream. With the reference, the methods below change the script object's own
  // memory.
  const auto memoryOf = [](TObject* self) -> TMemoryStream& { return static_cast<TscMemoryStream*>(self)->Memory(); };
  memory->AddMethod(QStringLiteral("procedure Clear"), [memoryOf](TObject* self, TscArgs&) {
    memoryOf(self).Clear();
    return NoResult();
  });
  memory->AddMethod(QStringLiteral("procedure LoadFromStream(Stream: TStream)"), [memoryOf](TObject* self, TscArgs& a) {
    // Any wrapped stream will do as the source, a file stream included, since StreamArgument asks
    // for no more than the common base class.
    memoryOf(self).LoadFromStream(StreamArgument(a[0]));
    return NoResult();
  });
  memory->AddMethod(QStringLiteral("procedure LoadFromFile(Filename: String)"), [memoryOf](TObject* self, TscArgs& a) {
    memoryOf(self).LoadFromFile(TextArg(a, 0));
    return NoResult();
  });
  memory->AddMethod(QStringLiteral("procedure SaveToStream(Stream: TStream)"), [memoryOf](TObject* self, TscArgs& a) {
    memoryOf(self).SaveToStream(StreamArgument(a[0]));
    return NoResult();
  });
  memory->AddMethod(QStringLiteral("procedure SaveToFile(Filename: String)"), [memoryOf](TObject* self, TscArgs& a) {
    memoryOf(self).SaveToFile(TextArg(a, 0));
    return NoResult();
  });
}

void AddXmlItemMethods(TscClassVariable& item) {
  item.AddMethod(QStringLiteral("procedure AddItem(Item: TscXMLItem)"), [](TObject* self, TscArgs& a) {
    // Takes an item that the script already has, whereas Add below creates the child itself and
    // answers it.
    XmlItemOf(self)->AddItem(XmlItemArgument(a[0]));
    return NoResult();
  });
  item.AddMethod(QStringLiteral("procedure Clear"), [](TObject* self, TscArgs&) {
    XmlItemOf(self)->Clear();
    return NoResult();
  });
  item.AddMethod(QStringLiteral("procedure InsertItem(Index: Integer; Item: TscXMLItem)"), [](TObject* self, TscArgs& a) {
    XmlItemOf(self)->InsertItem(a[0].AsInteger(), XmlItemArgument(a[1]));
    return NoResult();
  });
  item.AddMethod(QStringLiteral("function Add: TscXMLItem"),
                 [](TObject* self, TscArgs&) { return Variant(static_cast<TObject*>(XmlItemOf(self)->Add())); });
  // Answers a position for use with Items, while FindItem answers the item itself.
  item.AddMethod(QStringLiteral("function Find(const Name: String): Integer"),
                 [](TObject* self, TscArgs& a) { return Variant(XmlItemOf(self)->Find(TextArg(a, 0))); });
  item.AddMethod(QStringLiteral("function FindItem(const Name: String): TscXMLItem"), [](TObject* self, TscArgs& a) {
    return Variant(static_cast<TObject*>(XmlItemOf(self)->FindItem(TextArg(a, 0))));
  });
  // Reads one attribute out of the item's Text, the way IncludeUnits takes a unit's name from the
  // "text" attribute of an output line.
  item.AddMethod(QStringLiteral("function Prop(const Name: String): String"),
                 [](TObject* self, TscArgs& a) { return Variant(XmlItemOf(self)->Prop(TextArg(a, 0))); });
  item.AddMethod(QStringLiteral("function Root: TscXMLItem"),
                 [](TObject* self, TscArgs&) { return Variant(static_cast<TObject*>(XmlItemOf(self)->Root())); });
  item.AddDefaultProperty(QStringLiteral("Items"), QStringLiteral("Integer"), QStringLiteral("TscXMLItem"),
                         [](TObject* self, TscArgs& a) {
                           return Variant(static_cast<TObject*>(XmlItemOf(self)->Items(a[0].AsInteger())));
                         });
}

// Count, Data, Name, Parent and Text belong to the class info registered above, so what is added
// here are the constructors, the methods and the indexed Items.
void AddXmlClasses() {
  if (TscClassVariable* item = AddLibraryClass(ClassInfoOf<TscXMLItem>())) {
    AddPlainConstructor<TscXMLItem>(item);
    AddXmlItemMethods(*item);
  }
  TscClassVariable* document = AddLibraryClass(ClassInfoOf<TscXMLDocument>());
  if (!document) return;
  AddPlainConstructor<TscXMLDocument>(document);
  const auto documentOf = [](TObject* self) { return static_cast<TscXMLDocument*>(self); };
  document->AddMethod(QStringLiteral("procedure SaveToStream(Stream: TStream)"), [documentOf](TObject* self, TscArgs& a) {
    // The document works on the platform stream inside the script's object, so a script can save
    // into a memory stream and load from it again.
    documentOf(self)->SaveToStream(StreamArgument(a[0]));
    return NoResult();
  });
  document->AddMethod(QStringLiteral("procedure LoadFromStream(Stream: TStream)"), [documentOf](TObject* self, TscArgs& a) {
    documentOf(self)->LoadFromStream(StreamArgument(a[0]));
    return NoResult();
  });
  document->AddMethod(QStringLiteral("procedure SaveToFile(const FileName: String)"), [documentOf](TObject* self, TscArgs& a) {
    documentOf(self)->SaveToFile(TextArg(a, 0));
    return NoResult();
  });
  document->AddMethod(QStringLiteral("procedure LoadFromFile(const FileName: String)"), [documentOf](TObject* self, TscArgs& a) {
    documentOf(self)->LoadFromFile(TextArg(a, 0));
    return NoResult();
  });
}

}  // namespace

TscClassesLibrary::TscClassesLibrary() {
  TscScript& global = *GlobalScript();
  // Marks what is added from here on with this library's address, by which the destructor finds
  // it. It needs a name and has to come before the first addition: an unnamed temporary would end
  // on this very line.
  TscAddedByScope addedBy(global, this);
  // The open modes lie below 16 and the sharing modes are multiples of 16, so a script can combine
  // one of each by adding them: fmOpenReadWrite with fmShareDenyWrite is 2 + 32 = 34.
  AddLibraryConstants(global, {{"fmCreate", 65535}, {"fmOpenRead", 0}, {"fmOpenWrite", 1}, {"fmOpenReadWrite", 2},
                               {"fmShareExclusive", 16}, {"fmShareDenyWrite", 32}, {"fmShareDenyNone", 64},
                               {"soFromBeginning", 0}, {"soFromCurrent", 1}, {"soFromEnd", 2}});
  // The base classes TObject, TPersistent and TComponent go first, and the other groups follow.
  // Within a group the base is added before its descendants too, as TStrings before TStringList.
  AddObjectClasses();
  AddCollectionClasses();
  AddListClass();
  AddStringListClasses(global);
  AddStreamClasses();
  AddXmlClasses();
}

// The global scope outlives this object, so its entries have to be taken out here. The address
// passed must be the one given to TscAddedByScope in the constructor.
TscClassesLibrary::~TscClassesLibrary() { RemoveLibraryItems(this); }
