/*
 * Lets scripts draw: it registers colour constants, enumerations and graphics classes in the
 * global scope, with small call-backs as their members. The constructor marks the scope with the
 * library's own address, then adds the constants and enumerations and after them the classes; the
 * destructor removes what carries that mark. When a script calls a member, the call-back receives
 * the object as self and the arguments as a list of variants, casts self to the platform class,
 * reads the arguments by position and answers a variant, which is empty for procedures. The global
 * scope has to exist before the constructor runs.
 */
#include "script/libraries/graphics_library.h"

#include "script/libraries/library_registration.h"
#include "script/scope.h"

#include "platform/rtl/class_registry.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/geometry.h"
#include "platform/ui/graphics/graphic.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/graphics/metafile.h"

namespace {

// The parameter type turns a pointer to a derived class into a TObject* first, so fonts, pens,
// canvases and pictures are all wrapped by the same Variant constructor.
Variant Made(TObject* object) { return Variant(object); }

// The cast is unchecked. It holds because the call-backs using it are registered on the canvas
// class, so self is a TCanvas or a descendant; do not use it for members of another class.
TCanvas* CanvasOf(TObject* self) { return static_cast<TCanvas*>(self); }

void AddGraphicsTypes(TscScript& global) {
  for (int i = 0; i < ColorNameCount(); ++i) {
    const TColorName& colour = ColorNameAt(i);
    // Colours travel as plain Integers: the value is cast to int here, and the Pixels setter casts
    // an Integer back to TColor.
    global.AddConst(QString::fromLatin1(colour.name), QStringLiteral("Integer"), static_cast<int>(colour.value));
  }
  // Font styles are registered as a set because several can hold at once, such as bold with
  // italic; the kinds below are single choices.
  global.AddEnumSet(QStringLiteral("TFontStyles"), QStringLiteral("fsBold, fsItalic, fsUnderline, fsStrikeout"));
  const std::pair<const char*, const char*> enums[] = {
      {"TFontPitch", "fpDefault, fpVariable, fpFixed"},
      {"TPenStyle", "psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame"},
      {"TPenMode",
       "pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot, pmMergeNotPen, pmMaskNotPen, "
       "pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor"},
      {"TBrushStyle", "bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross"},
  };
  for (const auto& [name, members] : enums) global.AddEnum(QString::fromLatin1(name), QString::fromLatin1(members));
}

// The declaration text decides what a call-back finds in its list: parameters arrive from index 0
// in declared order, so Draw(X, Y, Graphic) has its picture in a[2]. When a declaration changes,
// the indexes in its lambda must change with it.
void AddCanvasMethods(TscClassVariable& canvas) {
  canvas.AddMethod(QStringLiteral("procedure Draw(X, Y: Integer; Graphic: TGraphic)"), [](TObject* self, TscArgs& a) {
    // The picture reaches Draw as nullptr both for nil and for an object that is no TGraphic,
    // since dynamic_cast answers nullptr in either case.
    CanvasOf(self)->Draw(a[0].AsInteger(), a[1].AsInteger(), dynamic_cast<TGraphic*>(ObjectArgument(a[2])));
    return NoResult();
  });
  canvas.AddMethod(QStringLiteral("procedure Ellipse(X1, Y1, X2, Y2: Integer)"), [](TObject* self, TscArgs& a) {
    CanvasOf(self)->Ellipse(a[0].AsInteger(), a[1].AsInteger(), a[2].AsInteger(), a[3].AsInteger());
    return NoResult();
  });
  canvas.AddMethod(QStringLiteral("procedure LineTo(X, Y: Integer)"), [](TObject* self, TscArgs& a) {
    CanvasOf(self)->LineTo(a[0].AsInteger(), a[1].AsInteger());
    return NoResult();
  });
  canvas.AddMethod(QStringLiteral("procedure MoveTo(X, Y: Integer)"), [](TObject* self, TscArgs& a) {
    CanvasOf(self)->MoveTo(a[0].AsInteger(), a[1].AsInteger());
    return NoResult();
  });
  canvas.AddMethod(QStringLiteral("procedure Rectangle(X1, Y1, X2, Y2: Integer)"), [](TObject* self, TscArgs& a) {
    CanvasOf(self)->Rectangle(a[0].AsInteger(), a[1].AsInteger(), a[2].AsInteger(), a[3].AsInteger());
    return NoResult();
  });
  canvas.AddMethod(QStringLiteral("procedure RoundRect(X1, Y1, X2, Y2, X3, Y3: Integer)"), [](TObject* self, TscArgs& a) {
    CanvasOf(self)->RoundRect(a[0].AsInteger(), a[1].AsInteger(), a[2].AsInteger(), a[3].AsInteger(), a[4].AsInteger(),
                              a[5].AsInteger());
    return NoResult();
  });
  canvas.AddMethod(QStringLiteral("procedure StretchDraw(X1, Y1, X2, Y2: Integer; Graphic: TGraphic)"),
                   [](TObject* self, TscArgs& a) {
                     // StretchDraw takes one rectangle, so the four coordinates are packed first
                     // and the picture follows at index 4.
                     const TRect rect = Rect(a[0].AsInteger(), a[1].AsInteger(), a[2].AsInteger(), a[3].AsInteger());
                     CanvasOf(self)->StretchDraw(rect, dynamic_cast<TGraphic*>(ObjectArgument(a[4])));
                     return NoResult();
                   });
  canvas.AddMethod(QStringLiteral("function TextHeight(const Text: string): Integer"),
                   [](TObject* self, TscArgs& a) { return Variant(CanvasOf(self)->TextHeight(VarToStr(a[0]))); });
  canvas.AddMethod(QStringLiteral("procedure TextOut(X, Y: Integer; const Text: string)"), [](TObject* self, TscArgs& a) {
    CanvasOf(self)->TextOut(a[0].AsInteger(), a[1].AsInteger(), VarToStr(a[2]));
    return NoResult();
  });
  canvas.AddMethod(QStringLiteral("function TextWidth(const Text: string): Integer"),
                   [](TObject* self, TscArgs& a) { return Variant(CanvasOf(self)->TextWidth(VarToStr(a[0]))); });
  // The getter receives the two indexes; the setter receives the same two and then the new colour,
  // as a[2].
  canvas.AddIndexProperty(
      QStringLiteral("Pixels"), QStringLiteral("Integer, Integer"), QStringLiteral("TColor"),
      [](TObject* self, TscArgs& a) { return Variant(CanvasOf(self)->Pixels(a[0].AsInteger(), a[1].AsInteger())); },
      [](TObject* self, TscArgs& a) {
        CanvasOf(self)->SetPixels(a[0].AsInteger(), a[1].AsInteger(), static_cast<TColor>(a[2].AsInteger()));
        return NoResult();
      });
}

// AddLibraryClass answers nullptr when the name is already visible, and each if then skips the
// members, so a class registered earlier is left as it was.
void AddGraphicsClasses() {
  // A constructor call-back has no object to work on yet, so it ignores self and answers the new
  // object. The library keeps no pointer to it.
  if (TscClassVariable* font = AddLibraryClass(ClassInfoOf<TFont>()))
    font->AddConstructor(QStringLiteral("constructor Create"), [](TObject*, TscArgs&) { return Made(new TFont); });
  if (TscClassVariable* pen = AddLibraryClass(ClassInfoOf<TPen>()))
    pen->AddConstructor(QStringLiteral("constructor Create"), [](TObject*, TscArgs&) { return Made(new TPen); });
  if (TscClassVariable* brush = AddLibraryClass(ClassInfoOf<TBrush>()))
    brush->AddConstructor(QStringLiteral("constructor Create"), [](TObject*, TscArgs&) { return Made(new TBrush); });
  if (TscClassVariable* canvas = AddLibraryClass(ClassInfoOf<TCanvas>())) {
    canvas->AddConstructor(QStringLiteral("constructor Create"), [](TObject*, TscArgs&) { return Made(new TCanvas); });
    AddCanvasMethods(*canvas);
  }
  // TGraphic gets members but no constructor; scripts make a TMetafile or a TBitmap, whose
  // constructors are added below.
  if (TscClassVariable* graphic = AddLibraryClass(ClassInfoOf<TGraphic>())) {
    graphic->AddMethod(QStringLiteral("procedure LoadFromFile(const Filename: string)"), [](TObject* self, TscArgs& a) {
      static_cast<TGraphic*>(self)->LoadFromFile(VarToStr(a[0]));
      return NoResult();
    });
    graphic->AddMethod(QStringLiteral("procedure SaveToFile(const Filename: string)"), [](TObject* self, TscArgs& a) {
      static_cast<TGraphic*>(self)->SaveToFile(VarToStr(a[0]));
      return NoResult();
    });
    // Captured by value in the property lambdas, which outlive this function; a reference would
    // dangle once it returns.
    const auto graphicOf = [](TObject* self) { return static_cast<TGraphic*>(self); };
    graphic->AddProperty(
        QStringLiteral("Width"), QStringLiteral("Integer"), [graphicOf](TObject* self) { return Variant(graphicOf(self)->Width()); },
        [graphicOf](TObject* self, const Variant& value) { graphicOf(self)->SetWidth(value.AsInteger()); });
    graphic->AddProperty(
        QStringLiteral("Height"), QStringLiteral("Integer"), [graphicOf](TObject* self) { return Variant(graphicOf(self)->Height()); },
        [graphicOf](TObject* self, const Variant& value) { graphicOf(self)->SetHeight(value.AsInteger()); });
  }
  if (TscClassVariable* metafile = AddLibraryClass(ClassInfoOf<TMetafile>()))
    metafile->AddConstructor(QStringLiteral("constructor Create"), [](TObject*, TscArgs&) { return Made(new TMetafile); });
  if (TscClassVariable* metafileCanvas = AddLibraryClass(ClassInfoOf<TMetafileCanvas>()))
    metafileCanvas->AddConstructor(
        QStringLiteral("constructor Create(AMetafile: TMetafile; ReferenceDevice: Integer)"), [](TObject*, TscArgs& a) {
          return Made(new TMetafileCanvas(dynamic_cast<TMetafile*>(ObjectArgument(a[0])), a[1].AsInteger()));
        });
  if (TscClassVariable* bitmap = AddLibraryClass(ClassInfoOf<TBitmap>())) {
    bitmap->AddConstructor(QStringLiteral("constructor Create"), [](TObject*, TscArgs&) { return Made(new TBitmap); });
    // No setter is passed, so a script can draw on the bitmap's canvas but cannot put another in
    // its place.
    bitmap->AddProperty(QStringLiteral("Canvas"), QStringLiteral("TCanvas"),
                        [](TObject* self) { return Made(static_cast<TBitmap*>(self)->Canvas()); });
  }
}

}  // namespace

TscGraphicsLibrary::TscGraphicsLibrary() {
  TscScript& global = *GlobalScript();
  // Must stay alive until both calls below are done, because items get the library's mark only
  // while it exists.
  TscAddedByScope addedBy(global, this);
  AddGraphicsTypes(global);
  AddGraphicsClasses();
}

TscGraphicsLibrary::~TscGraphicsLibrary() { RemoveLibraryItems(this); }
