// TbrReportTemplate: a report's template: its pages with their objects, the
// print-to-default and two-pass flags, and the data dictionary section, read
// from and written to the template stream. The report component builds on it
// (data sets, page forming, preview); what it decides per report (how names
// resolve, which printer it selects) are virtual operations here.
#pragma once

#include "platform/rtl/variant.h"
#include "platform/ui/graphics/geometry.h"
#include "report/stream/dictionary_section.h"

#include <QtCore/QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TBitmap;
class TComponent;
class TStream;
class TStrings;
class TbrPage;
class TbrView;

class TbrPages {
public:
  TbrPages();
  ~TbrPages();
  TbrPages(const TbrPages&) = delete;
  TbrPages& operator=(const TbrPages&) = delete;

  int Count() const { return static_cast<int>(pages_.size()); }
  TbrPage* GetPage(int index) const { return pages_.at(index).get(); }
  TbrPage* FindPage(const QString& name) const;
  void Clear();
  // A new page of the printer's default paper, portrait, default bin.
  int Add();
  void Delete(int index);
  void Move(int from, int to);
  // Takes a page made elsewhere as the last page; Release gives it back.
  int Adopt(std::unique_ptr<TbrPage> page);
  std::unique_ptr<TbrPage> Release(int index);
  void Swap(TbrPages& other) { pages_.swap(other.pages_); }
  // Draws every band-aligned object once on the measuring canvas, its page
  // current, so that a build starts with them placed.
  void PrepareAlignedObjects();

private:
  std::vector<std::unique_ptr<TbrPage>> pages_;
};

class TbrReportTemplate {
public:
  TbrReportTemplate();
  virtual ~TbrReportTemplate();
  TbrReportTemplate(const TbrReportTemplate&) = delete;
  TbrReportTemplate& operator=(const TbrReportTemplate&) = delete;

  QString Name;
  QString FileName;  // the template file last loaded; "Untitled" before any
  bool PrintToDefault = false;  // when false, loading selects the stored printer
  bool DoublePass = false;
  bool Terminated = false;  // set to end a running build
  TbrDictionarySection Dictionary;

  TbrPages& Pages() { return pages_; }
  const TbrPages& Pages() const { return pages_; }

  // Pages, dictionary and the two-pass flag.
  virtual void Clear();
  // The component whose components dotted names in expressions start from
  // (the window that shows the report); none here.
  virtual TComponent* ComponentOwner() const { return nullptr; }
  // The object of that name on any page (without regard to case), or null.
  TbrView* FindObject(const QString& name) const;

  // The display text of one bracketed expression of view: its inline or own
  // display format applied to the value.
  QString GetExpressionText(const QString& expression, TbrView& view);

  // The template stream (report/stream/template_reader.cpp and template_writer.cpp).
  // Loading raises EbrTemplateError for a stream it cannot read and leaves
  // the report as it was; EClassNotFound, with every other object loaded,
  // for add-in classes that are not registered. An empty stream only
  // empties the dictionary.
  void LoadFromStream(TStream& stream);
  void SaveToStream(TStream& stream);
  // The same stream without its leading version byte, read as of that version.
  void LoadSections(TStream& stream, int version);
  void SaveSections(TStream& stream);
  // A new-report template (".brt", report/stream/new_report_template.cpp):
  // description lines, a picture, then the sections. With load the sections
  // replace this template and the description and picture are only checked;
  // without it they fill description and picture and the template stays.
  // A file that cannot be read raises EbrTemplateError and leaves the
  // template as it was.
  void LoadTemplate(TStream& stream, TStrings* description, TBitmap* picture, bool load);
  void LoadTemplate(const QString& fileName, TStrings* description, TBitmap* picture, bool load);
  void SaveTemplate(TStream& stream, const TStrings& description, TBitmap* picture);
  void SaveTemplate(const QString& fileName, const TStrings& description, TBitmap* picture);
  // The load users reach (report windows, preview, print commands): false,
  // and nothing loaded, for a file that does not exist; a file that cannot
  // be read shows the unsupported-format box and returns false with the
  // report as it was; unregistered add-in classes show the box that lists
  // them and the rest loads. Opened to edit (the designer), the file is
  // named in the unsupported-format box, and an empty file is refused so:
  // it holds no template, and the pages shown would stay under its name.
  enum class TLoadPurpose { Print, Edit };
  bool LoadFromFile(const QString& fileName, TLoadPurpose purpose = TLoadPurpose::Print);
  // Runs load (a load of this template, of a new-report template or of the
  // dictionary) and shows its failure as LoadFromFile does: false after the
  // unsupported-format box (naming fileName when one is given) or the box
  // naming a file refused (a pipe, a device, a folder, a file too large:
  // user_file.h), true (the rest loaded) after the missing-classes box.
  bool LoadShowingFailure(const std::function<void()>& load, const QString& fileName = QString());
  void SaveToFile(const QString& fileName);

  // Before an object prints: blob fields and the application's handler (the
  // object's ExpandedText holds its memo text); nothing here.
  virtual void NotifyBeforePrint(TbrView& view);
  // Runs the object's script; nothing here.
  virtual void RunObjectScript(TbrView& view);
  // An export's object, and one output line of a memo (its frame sides as
  // the line shows them); nothing here.
  virtual void ExportObject(TbrView& view);
  virtual void ExportText(const TRect& rect, int x, int y, const QString& text, std::uint16_t frame, TbrView& view);

protected:
  // The value of an expression; reports resolve names their own way.
  virtual Variant CalculateExpression(const QString& expression);
  // Selects the stored printer by name when not printing to the default one.
  virtual void SelectPrinter(const QString& printerName);

private:
  void ReadSections(TStream& stream);
  void ReadObject(TStream& stream, int typeCode, QString& missingClasses);

  TbrPages pages_;
};
