// Data-set properties by published name, and the Escape poll of record filters.
#include "controls/foundation/dataset_properties.h"

#include "platform/data/data_set.h"
#include "platform/data/data_source.h"
#include "platform/data/parameters.h"
#include "platform/rtl/string_list.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtGui/QKeyEvent>

namespace {

// The cast gives null both when the property is missing and when it holds an object of another
// class, so callers need just one null test.
TStrings* StringsProp(const TObject* object, const QString& name) {
  return dynamic_cast<TStrings*>(GetObjectPropByName(object, name));
}

// Swallows the key events delivered while it lives and notes an Escape press.
class KeyPoll : public QObject {
public:
  // Installed on the application object, so the filter sees key events whichever control they are
  // meant for.
  KeyPoll() { QCoreApplication::instance()->installEventFilter(this); }
  // The poll is a local object of EscapePressedDuringFilter, so the filter has to go with it.
  ~KeyPoll() override { QCoreApplication::instance()->removeEventFilter(this); }
  bool escapePressed = false;

protected:
  // Returning true ends the event's delivery, returning false lets it pass. The flag is set by the
  // key press alone and is not cleared by later keys, so an Escape followed by other keys in the
  // same poll still counts.
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) escapePressed = true;
        return true;
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
        return true;
      default:
        return false;
    }
  }
};

}  // namespace

TStrings* GetControlTypeList(const TObject* component) {
  return StringsProp(component, QStringLiteral("ControlType"));
}

TStrings* GetPictureMasksList(const TObject* component) {
  return StringsProp(component, QStringLiteral("PictureMasks"));
}

TStrings* GetLookupFieldsList(const TObject* dataSet) {
  return StringsProp(dataSet, QStringLiteral("LookupFields"));
}

TStrings* GetLookupLinksList(const TObject* dataSet) {
  return StringsProp(dataSet, QStringLiteral("LookupLinks"));
}

bool GetControlInfoInDataSet(const TObject* component) {
  return GetBoolPropByName(component, QStringLiteral("ControlInfoInDataSet"), true);
}

bool GetPictureMaskFromDataSet(const TObject* component) {
  return GetBoolPropByName(component, QStringLiteral("PictureMaskFromDataSet"), true);
}

// The answer is an empty function when there is no handler. TdcDBCustomEdit::UpdateData tests for
// that to choose between the handler and its own error report.
TdcInvalidValueEvent GetOnInvalidValue(const TObject* dataSet) {
  return GetEventPropertyAs<TdcInvalidValueEvent>(dataSet, QStringLiteral("OnInvalidValue"));
}

TDataSource* GetComponentDataSource(const TObject* component) {
  return dynamic_cast<TDataSource*>(GetObjectPropByName(component, QStringLiteral("DataSource")));
}

TDataSource* GetMasterSource(const TObject* dataSet) {
  return dynamic_cast<TDataSource*>(GetObjectPropByName(dataSet, QStringLiteral("MasterSource")));
}

QString GetDataSetDatabaseName(const TObject* dataSet) {
  return GetStrPropByName(dataSet, QStringLiteral("DatabaseName"));
}

bool SetDataSetDatabaseName(TObject* dataSet, const QString& name) {
  return SetStrPropByName(dataSet, QStringLiteral("DatabaseName"), name);
}

QString GetDataSetTableName(const TObject* dataSet) {
  return GetStrPropByName(dataSet, QStringLiteral("TableName"));
}

QString GetDataSetConnectionString(const TObject* dataSet) {
  return GetStrPropByName(dataSet, QStringLiteral("ConnectionString"));
}

bool SetDataSetConnectionString(TObject* dataSet, const QString& text) {
  return SetStrPropByName(dataSet, QStringLiteral("ConnectionString"), text);
}

TObject* GetDataSetConnection(const TObject* dataSet) {
  return GetObjectPropByName(dataSet, QStringLiteral("Connection"));
}

bool SetDataSetConnection(TObject* dataSet, TObject* connection) {
  return SetObjectPropByName(dataSet, QStringLiteral("Connection"), connection);
}

QString GetDataSetSessionName(const TObject* dataSet) {
  return GetStrPropByName(dataSet, QStringLiteral("SessionName"));
}

bool SetDataSetSessionName(TObject* dataSet, const QString& name) {
  return SetStrPropByName(dataSet, QStringLiteral("SessionName"), name);
}

TObject* GetDataSetDataBaseObject(const TObject* dataSet) {
  return GetObjectPropByName(dataSet, QStringLiteral("DataBase"));
}

bool SetDataSetDatabase(TObject* dataSet, TObject* database) {
  return SetObjectPropByName(dataSet, QStringLiteral("Database"), database);
}

int GetCursorLocation(const TObject* dataSet) {
  return static_cast<int>(GetOrdPropByName(dataSet, QStringLiteral("CursorLocation")));
}

bool SetCursorLocation(TObject* dataSet, int location) {
  return SetOrdPropByName(dataSet, QStringLiteral("CursorLocation"), location);
}

bool SetMaxRecords(TObject* dataSet, int maxRecords) {
  return SetOrdPropByName(dataSet, QStringLiteral("MaxRecords"), maxRecords);
}

TDataSet* GetInnerDataSet(const TObject* dataSet) {
  return dynamic_cast<TDataSet*>(GetObjectPropByName(dataSet, QStringLiteral("DataSet")));
}

TParameters* GetDataSetParams(const TObject* dataSet) {
  return dynamic_cast<TParameters*>(GetObjectPropByName(dataSet, QStringLiteral("Params")));
}

// The data set keeps its own parameter object and takes over just the contents, so ownership of
// params stays with the caller.
bool AssignDataSetParams(TObject* dataSet, TParameters* params) {
  TParameters* own = GetDataSetParams(dataSet);
  if (!own) return false;
  own->Assign(params);
  return true;
}

bool SetDataSetStringsProperty(TObject* dataSet, TStrings* lines, const QString& name) {
  // The wrapper is swapped for its inner data set first, so both attempts below work on the inner
  // one.
  if (InheritsFromName(dataSet, QStringLiteral("TSimpleDataSet"))) dataSet = GetInnerDataSet(dataSet);
  // The list property's setter copies the lines.
  if (SetObjectPropByName(dataSet, name, lines)) return true;
  // Text() ends the last line with CR LF too, and the two characters are cut off. Lines "a" and
  // "b" give six characters, of which "a", CR LF, "b" remain. An empty list has nothing to cut.
  // The lines must not be null here, since they are read directly.
  SetStrPropByName(dataSet, name, lines->Text().chopped(lines->Count() > 0 ? 2 : 0));
  return false;
}

TdcOnFilterOptions GetFilterOptions(const TDataSet* dataSet) {
  // Presence is tested separately because a missing property reads as 0, which could not be told
  // from a data set with its options all switched off.
  if (FindPublishedProp(dataSet, QStringLiteral("OnFilterOptions"), TdcPropKind::Ordinal))
    return TdcOnFilterOptions::fromInt(
        static_cast<int>(GetOrdPropByName(dataSet, QStringLiteral("OnFilterOptions"))));
  return dataSet->Filtered() ? TdcOnFilterOptions(ofoEnabled) : TdcOnFilterOptions();
}

// Reads, changes one bit and writes back, so the other options survive: 0x5 (enabled and cancel on
// Escape) becomes 0x4 when disabled. Without the property it returns early and leaves Filtered as
// it is.
void SetFilterOptionsEnabled(TDataSet* dataSet, bool enabled) {
  if (!FindPublishedProp(dataSet, QStringLiteral("OnFilterOptions"), TdcPropKind::Ordinal)) return;
  TdcOnFilterOptions options = GetFilterOptions(dataSet);
  options.setFlag(ofoEnabled, enabled);
  SetOrdPropByName(dataSet, QStringLiteral("OnFilterOptions"), options.toInt());
}

// The poll has to exist before the events are processed, or the Escape would go to a control.
// Processing also delivers paints, timers and mouse events, so handlers may run in the middle of
// the filter. The ofoCancelOnEscape option is not looked at here; that choice is the caller's.
// True is answered even when the data set has no options to switch off, so the caller must act on
// the result.
bool EscapePressedDuringFilter(TDataSet* dataSet) {
  KeyPoll poll;
  QCoreApplication::processEvents();
  if (!poll.escapePressed) return false;
  SetFilterOptionsEnabled(dataSet, false);
  return true;
}
