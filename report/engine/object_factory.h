// Report objects by type code or add-in class, the add-in registry, and the
// routines that resolve expression references to objects and record an
// expression error of a report build.
#pragma once

#include <QtCore/QString>
#include <cstdint>
#include <functional>
#include <memory>

class TBitmap;
class TbrObject;
class TbrView;

using TbrViewFactory = std::function<std::unique_ptr<TbrView>()>;

struct TbrAddInObjectInfo {
  QString ClassName;
  TbrViewFactory Create;
  TBitmap* Bitmap = nullptr;  // the designer's toolbar picture; owned by the registering module
  QString Hint;
  bool DialogControl = false;  // offered on dialog forms instead of report pages
};

constexpr int MaxAddInObjects = 32;

// The same class name again is ignored; a 33rd class raises EInvalidOperation.
void RegisterAddInObject(const QString& className, TbrViewFactory create, TBitmap* bitmap, const QString& hint);
// The same for a control of dialog forms (a TbrControl descendant).
void RegisterDialogControl(const QString& className, TbrViewFactory create, TBitmap* bitmap, const QString& hint);
int AddInObjectCount();
const TbrAddInObjectInfo& AddInObject(int index);

// 0 memo, 1 picture, 2 band, 3 sub-report, 4 line, 10 the registered add-in
// class of that exact name; null for any other code. Each new object takes
// the next ID. An unknown add-in class is added to the run state's error
// message and raises EClassNotFound with the whole message.
std::unique_ptr<TbrView> CreateObjectOfType(int typeCode, const QString& className);

// The object and property an expression's dotted reference means: "Memo1.Left",
// "Page2.Visible", or a property of the current view ("Font.Name").
struct TbrObjectReference {
  TbrObject* object = nullptr;
  QString property;
};
TbrObjectReference ResolveObjectReference(const QString& text);

// Records an error of an expression or script in the run state: the caption,
// the current view's memo, the report and object names and the message.
void ReportExpressionError(const QString& message);
