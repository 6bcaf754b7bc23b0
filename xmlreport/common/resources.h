// The XML report engine's one keyed text table: every user text of the
// engine (messages, descriptions, captions) is asked for by key, and forms
// are relabelled from caption blocks kept under their class names. A
// translation replaces texts by adding the same keys again.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <map>
#include <memory>

class TBitmap;
class TComponent;
class TImageList;

class TxrResources {
public:
  TxrResources();
  ~TxrResources();
  TxrResources(const TxrResources&) = delete;
  TxrResources& operator=(const TxrResources&) = delete;

  // Adds the key or replaces its text in place (keys ignore case).
  void Add(const QString& key, const QString& text);
  // The key's text; a missing key answers itself, so a missing translation
  // shows the key rather than failing.
  QString Get(const QString& key) const;
  // Applies the caption block kept under the form's class name: lines
  // "Property=value" set the form's string property, "Component.Property=value"
  // one of a component it owns. Lines naming nothing the form has are skipped.
  void LocalizeForm(TComponent* form) const;

  // The 22 x 22 pictures of the report object kinds that dialog pages and
  // designers draw; an empty list takes the engine's own strip first.
  TImageList* ObjectImages() const;
  // Cuts a strip into 22 x 22 pictures and appends them.
  void SetObjectImages(const TBitmap& strip, bool clearFirst);

private:
  std::unique_ptr<TImageList> objectImages_;
  std::map<QString, int> indexByKey_;  // upper-cased key -> index in texts_
  QStringList texts_;                  // in the order keys were first added
};

// The table, created on first use with the engine's English texts.
TxrResources& GetReportResources();
// Frees the table at the engine's shut-down; a later call creates a new one.
void FreeReportResources();
