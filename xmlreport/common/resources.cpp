// The text table and the English texts put into it at start-up.
#include "xmlreport/common/resources.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/component.h"
#include "platform/rtl/variant.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/image_list.h"
#include "xmlreport/common/object_pictures.h"
#include "xmlreport/common/pictures.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <memory>

namespace {

// Holds the one table. It starts empty and is filled by GetReportResources and emptied by
// FreeReportResources.
std::unique_ptr<TxrResources>& ResourcesInstance() {
  static std::unique_ptr<TxrResources> instance;
  return instance;
}

// Joins with the same line break that LocalizeForm splits on; the two must stay alike.
QString CaptionBlock(std::initializer_list<const char*> lines) {
  QStringList block;
  for (const char* line : lines) block << QString::fromUtf8(line);
  return block.join(QStringLiteral("\r\n"));
}

// Goes through the same Add as a translation does, so the later call wins: running this on a
// translated table would put the English texts back.
void AddEnglishTexts(TxrResources& table) {
  // The key is a form's class name, as LocalizeForm looks it up. The left sides must match the
  // form's component and property names; a misspelt one is passed over without an error.
  table.Add("TxrPreviewForm",
            CaptionBlock({"Caption=Preview", "PrintB.Caption=Print", "PrintB.Hint=Print", "OpenB.Caption=Open",
                          "OpenB.Hint=Open", "SaveB.Caption=Save", "SaveB.Hint=Save", "ExportB.Caption=Export",
                          "ExportB.Hint=Export", "FindB.Caption=Find", "FindB.Hint=Find",
                          "ZoomWholePageB.Caption=Whole Page", "ZoomWholePageB.Hint=Whole Page",
                          "ZoomPageWidthB.Caption=Page Width", "ZoomPageWidthB.Hint=Page Width",
                          "Zoom100B.Caption=100%", "Zoom100B.Hint=100%", "Zoom50B.Caption=Two Pages",
                          "Zoom50B.Hint=Two Pages", "ZoomCB.Hint=Zoom", "PageSettingsB.Caption=Margins",
                          "PageSettingsB.Hint=Margins", "OutlineB.Caption=Outline", "OutlineB.Hint=Outline",
                          "HandToolB.Caption=Drag", "HandToolB.Hint=Drag Tool", "ZoomToolB.Caption=Zoom",
                          "ZoomToolB.Hint=Zoom Tool", "NewPageB.Caption=Add Page", "NewPageB.Hint=Add Page",
                          "DelPageB.Caption=Delete", "DelPageB.Hint=Delete Page", "DesignerB.Caption=Edit",
                          "DesignerB.Hint=Edit Page", "FirstB.Caption=First", "FirstB.Hint=First Page",
                          "PriorB.Caption=Prior", "PriorB.Hint=Prior Page", "NextB.Caption=Next",
                          "NextB.Hint=Next Page", "LastB.Caption=Last", "LastB.Hint=Last Page",
                          "CancelB.Caption=Close", "PageE.Hint=Page Number"}));
  // A plain key with a plain text, read through Get rather than applied to a form.
  table.Add("zmPageWidth", "Page width");
  table.Add("zmWholePage", "Whole page");
  // The two literals of the page number hint have no comma between them, so they form one line. A
  // comma would cut the caption short and leave "1,3,5-12" as a line without an equals sign, which
  // LocalizeForm skips.
  table.Add("TxrPrintDialog",
            CaptionBlock({"Caption=Print", "Label12.Caption=Printer   ",
                          "DescrL.Caption=Enter page numbers and/or page ranges, separated by commas. For example, "
                          "1,3,5-12",
                          "Label1.Caption=Pages   ", "CopiesL.Caption=Number of copies", "CollateL.Caption=Collate",
                          "Label2.Caption=Copies   ", "PrintL.Caption=Print", "TypeL.Caption=Type:",
                          "WhereL.Caption=Where:", "OkB.Caption=OK", "CancelB.Caption=Cancel",
                          "PropButton.Caption=Properties...", "AllRB.Caption=All",
                          "CurPageRB.Caption=Current page", "PageNumbersRB.Caption=Pages:",
                          "FileCB.Caption=Print to file", "ReverseCB.Caption=Reverse pages"}));
  table.Add("ppAll", "All pages");
  table.Add("ppOdd", "Odd pages");
  table.Add("ppEven", "Even pages");
  table.Add("TxrSearchDialog",
            CaptionBlock({"Caption=Find Text", "TextL.Caption=Text to find:", "SearchL.Caption=Search options   ",
                          "ReplaceL.Caption=Replace with", "TopCB.Caption=Search from begin",
                          "CaseCB.Caption=Case sensitive", "OkB.Caption=OK", "CancelB.Caption=Cancel"}));
  // Spaces at the end of a caption are part of the text: nothing trims them on the way to the
  // property.
  table.Add("TxrPageSettingsForm",
            CaptionBlock({"Caption=Page Settings", "WidthL.Caption=Width", "HeightL.Caption=Height",
                          "SizeL.Caption=Size   ", "OrientationL.Caption=Orientation   ", "LeftL.Caption=Left",
                          "TopL.Caption=Top", "RightL.Caption=Right", "BottomL.Caption=Bottom",
                          "MarginsL.Caption=Margins   ", "PortraitRB.Caption=Portrait",
                          "LandscapeRB.Caption=Landscape", "cmL1.Caption=cm", "cmL2.Caption=cm", "cmL3.Caption=cm",
                          "cmL4.Caption=cm", "cmL5.Caption=cm", "cmL6.Caption=cm", "OKB.Caption=OK",
                          "CancelB.Caption=Cancel", "OtherL.Caption=Other   ",
                          "ApplyToCurRB.Caption=Apply to the current page",
                          "ApplyToAllRB.Caption=Apply to all pages"}));
  // The buttons here are named OK and Cancel, not OkB and CancelB as in the print dialog, so lines
  // cannot be copied between blocks without checking the names.
  table.Add("TxrDMPExportDialog",
            CaptionBlock({"Caption=Print", "PrinterL.Caption=Printer   ", "PagesL.Caption=Pages   ",
                          "CopiesL.Caption=Copies   ", "CopiesNL.Caption=Number of copies",
                          "DescrL.Caption=Enter page numbers and/or page ranges, separated by commas. For example, "
                          "1,3,5-12",
                          "OptionsL.Caption=Options   ", "EscL.Caption=Escape commands   ", "OK.Caption=OK",
                          "Cancel.Caption=Cancel", "SaveToFileCB.Caption=Print to file", "AllRB.Caption=All",
                          "CurPageRB.Caption=Current page", "PageNumbersRB.Caption=Pages:",
                          "PageBreaksCB.Caption=Page breaks", "OemCB.Caption=OEM codepage",
                          "PseudoCB.Caption=Pseudographic", "SaveDialog1.Filter=Printer file (*.prn)|*.prn"}));
  // Pairs of key and text. Those with %s or %d are patterns to be filled in, so a replacement text
  // should keep the same placeholders in the same order.
  static const char* const kMessages[][2] = {
      {"mbConfirm", "Confirm"},
      {"mbError", "Error"},
      {"mbInfo", "Information"},
      {"xrCantFindClass", "Couldn't find class"},
      {"prVirtual", "Virtual"},
      {"prDefault", "Default"},
      {"prCustom", "Custom"},
      {"enUnconnHeader", "Unconnected header/footer"},
      {"enUnconnGroup", "No data band for the group"},
      {"enUnconnGFooter", "No group header for"},
      {"enBandPos", "Incorrect band position:"},
      {"dbNotConn", "DataSet %s is not connected to data"},
      {"dbFldNotFound", "Field not found:"},
      {"clDSNotIncl", "(dataset is not included into Report.DataSets)"},
      {"clUnknownVar", "Unknown variable or datafield:"},
      {"clScrError", "Script error at %s: %s"},
      {"clScrCancelled", "The run was cancelled while the script of %s ran"},
      {"clScrTimeOut", "The run took longer than its time limit while the script of %s ran"},
      {"clDSNotExist", "Dataset \"%s\" is not exists"},
      {"clErrors", "The following error(s) have occured:"},
      {"clExprError", "Error in expression"},
      {"clNoPages", "The page numbers name no page of the report"},
      {"clNoExportFilter", "No export filter is registered"},
      {"clFP3files", "Prepared Report"},
      {"clSaving", "Saving file..."},
      {"clCancel", "Cancel"},
      {"clClose", "Close"},
      {"clPrinting", "Printing page"},
      {"clLoading", "Loading file..."},
      {"clPageOf", "Page %d of %d"},
      {"clFirstPass", "First pass: page "},
      {"clNoPrinters", "No printers installed in your system"},
      {"clDecompressError", "Stream decompress error"},
      {"clPictureNotReadable", "\"%s\" is not a picture this program reads"},
      {"clPictureEnhanced", "\"%s\" is an enhanced metafile picture (EMF): such pictures are not shown on this system"},
      {"clPictureTooSlow", "Drawing \"%s\" took too long: the picture was not loaded"},
      {"clPictureUnopenable", "\"%s\" cannot be opened (missing, or not readable): the picture was not loaded"},
      {"clPictureTooLarge", "\"%s\" holds a picture too large to show: the picture was not loaded"},
      {"crFillMx", "Filling the cross-tab..."},
      {"crBuildMx", "Building the cross-tab..."},
  };
  // A key listed twice would not fail: the later text replaces the earlier one.
  for (const auto& message : kMessages) table.Add(message[0], message[1]);
}

// Sets a string property by name; a property the object lacks, or one that
// holds no text, is skipped.
void SetCaptionProperty(TObject* object, const QString& property, const QString& value) {
  const TPropInfo* info = GetPropInfo(object, property);
  // The kind is checked before the value is set, so a caption line cannot reach a number, an event
  // or an object property. A missing property gives a null info and ends here too.
  const bool isText = info && (info->Kind() == tkString || info->Kind() == tkLString || info->Kind() == tkWString);
  if (isText && info->IsWritable()) SetPropValue(object, info, Variant(value));
}

}  // namespace

// The list starts empty with the cell size that both AddImageStrip calls cut; ObjectImages fills
// it on first use.
TxrResources::TxrResources() : objectImages_(std::make_unique<TImageList>(22, 22)) {}

// Defined here because the header only declares TImageList, and deleting it through the unique_ptr
// needs the full type.
TxrResources::~TxrResources() = default;

// Const guards the pointer, not the list behind it, so the first call can fill the list. The
// result belongs to the table and ends with FreeReportResources.
TImageList* TxrResources::ObjectImages() const {
  if (objectImages_->Count() == 0) AddImageStrip(*ObjectPictureStrip(), 22, 22, nullptr, *objectImages_);
  return objectImages_.get();
}

// Without clearFirst the new pictures follow those already in the list. After ObjectImages has
// loaded its ten, the first new one has index 10; on a list not yet asked for it has index 0, and
// the engine's own strip is then not loaded, because the list is no longer empty.
void TxrResources::SetObjectImages(const TBitmap& strip, bool clearFirst) {
  if (clearFirst) objectImages_->Clear();
  AddImageStrip(strip, 22, 22, nullptr, *objectImages_);
}

void TxrResources::Add(const QString& key, const QString& text) {
  // Add, Get and LocalizeForm must fold the key in the same way, or a stored text would not be
  // found.
  const QString upper = key.toUpper();
  const auto found = indexByKey_.find(upper);
  if (found != indexByKey_.end()) {
    // The index stays as it is, so replacing texts again and again does not make the table grow.
    texts_[found->second] = text;
    return;
  }
  // The size is read before the append, when it equals the index the new text will get: with three
  // texts stored, the fourth gets 3.
  indexByKey_.emplace(upper, static_cast<int>(texts_.size()));
  texts_.append(text);
}

QString TxrResources::Get(const QString& key) const {
  const auto found = indexByKey_.find(key.toUpper());
  // A missing key comes back spelled as the caller wrote it, not in its upper-cased form.
  return found == indexByKey_.end() ? key : texts_[found->second];
}

void TxrResources::LocalizeForm(TComponent* form) const {
  // Only the form's own class name is tried; a block kept for an ancestor class is not applied.
  const auto found = indexByKey_.find(form->ClassName().toUpper());
  if (found == indexByKey_.end()) return;
  const QStringList lines = texts_[found->second].split(QStringLiteral("\r\n"));
  for (const QString& line : lines) {
    const qsizetype equals = line.indexOf(u'=');
    // Skips a line with no equals sign (-1) and one with nothing before it (0).
    if (equals <= 0) continue;
    const QString name = line.left(equals);
    // Everything after the first equals sign, so the text may contain more of them; it is cut at
    // 4096 characters.
    const QString value = line.mid(equals + 1, 4096);
    // In "PrintB.Hint=Print" the equals sign is at 11 and the point at 6, which gives component
    // PrintB, property Hint and value Print. With no point, as in "Caption=Preview", the property
    // is the form's own.
    const qsizetype point = name.indexOf(u'.');
    if (point < 0) {
      SetCaptionProperty(form, name, value);
    } else if (TComponent* component = form->FindComponent(name.left(point))) {
      SetCaptionProperty(component, name.mid(point + 1, 255), value);
    }
  }
}

// The English texts are added only when the table is created, so later calls leave translations
// alone. The reference is good until FreeReportResources.
TxrResources& GetReportResources() {
  std::unique_ptr<TxrResources>& instance = ResourcesInstance();
  if (!instance) {
    instance = std::make_unique<TxrResources>();
    AddEnglishTexts(*instance);
  }
  return *instance;
}

// Replaced texts and added pictures go with the table; the next GetReportResources starts again
// from English. Calling this without a table does nothing.
void FreeReportResources() { ResourcesInstance().reset(); }
