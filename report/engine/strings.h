// The engine's string table: every user text of the engine comes from here,
// by identifier, through one loader that a localization hook may override.
#pragma once

#include <QtCore/QString>
#include <functional>

class TbrLocale {
public:
  // Asked first with an empty text; a non-empty answer wins. Nothing in the
  // system installs one: it is the engine's hook for another language.
  std::function<void(int identifier, QString& text)> OnLocalize;
  // The designer's inspector shows the property names the table translates
  // (ids from 58001, "Name=display name") instead of the names themselves.
  bool LocalizedPropNames = false;

  // The text of the identifier; empty when the table has none.
  QString LoadString(int identifier) const;
};

TbrLocale& GetLocaleObject();
QString LoadLocalizedString(int identifier);

enum class TPictureFault;
// Why a picture file was not loaded, for the user: the table's text of the
// fault, naming the file.
QString PictureFaultText(TPictureFault fault, const QString& fileName);

// Identifiers the engine reads by name.
namespace brstr {
constexpr int FindCaption = 53000;  // the find dialog's texts follow to 53006
constexpr int FindTextLabel = 53001;
constexpr int FindOptions = 53002;
constexpr int FindCaseSensitive = 53003;
constexpr int FindOrigin = 53004;
constexpr int FindFromFirstPage = 53005;
constexpr int FindFromCurrentPage = 53006;
constexpr int ZoomPageWidth = 53020;
constexpr int ZoomWholePage = 53021;
constexpr int ZoomTwoPages = 53022;
constexpr int ExitHint = 53023;
constexpr int ZoomHint = 53024;
constexpr int LoadHint = 53025;
constexpr int SaveHint = 53026;
constexpr int PrintHint = 53027;
constexpr int FindHint = 53028;
constexpr int EditPage = 53029;
constexpr int AddPage = 53030;
constexpr int RemovePage = 53031;
constexpr int HelpHint = 53032;
constexpr int Ok = 55000;
constexpr int Cancel = 55001;
constexpr int PageWord = 55004;
constexpr int RemovePageQuestion = 55005;
constexpr int Confirm = 55006;
constexpr int VirtualPrinter = 55007;
constexpr int FirstPaperName = 55008;  // one per paper table entry
constexpr int FirstBandTypeName = 55077;  // one per band type 0-22
constexpr int FirstBooleanPreset = 55170;
constexpr int FirstDatePreset = 55175;
constexpr int FirstTimePreset = 55179;
constexpr int Stretched = 55190;
constexpr int ExpressionErrorCaption = 55200;
constexpr int ReportLabel = 55201;
constexpr int ObjectLabel = 55202;
constexpr int PrintFormCaption = 53040;  // the print dialog's texts run to 53052
constexpr int FirstParityName = 53053;  // all, odd, even pages
constexpr int PageOf = 55199;
constexpr int ProgressCaption = 55203;
constexpr int FirstPassPrefix = 55204;
constexpr int PagePrefix = 55205;
constexpr int Error = 55206;
constexpr int PreviewCaption = 55207;
constexpr int PrintingPrefix = 55208;
constexpr int Untitled = 55209;
constexpr int PrinterError = 55210;
constexpr int PreparedReportFiles = 55211;
constexpr int UnreadablePreparedReport = 55212;  // %1 the file
constexpr int EmptyPicture = 55228;
constexpr int DefaultCharset = 55337;
constexpr int UnsupportedTemplate = 55345;
constexpr int AllFunctions = 55348;
constexpr int DefaultBin = 55435;
constexpr int UndefinedSymbol = 55439;
constexpr int FormatEditorCaption = 53420;
constexpr int FormatDecimals = 53422;
constexpr int FormatSeparator = 53423;
constexpr int FormatCustom = 53424;
constexpr int FirstFormatCategory = 55130;  // one per category 0-4
constexpr int FirstFormatKind = 55150;      // 5 per category, empty where a category has fewer
constexpr int BarcodeEditorCaption = 53650;
constexpr int BarcodeCodeLabel = 53651;
constexpr int BarcodeTypeLabel = 53652;
constexpr int BarcodeOptions = 53653;
constexpr int BarcodeCheckSum = 53654;
constexpr int BarcodeHumanReadable = 53655;
constexpr int InsertExpressionHint = 53656;
constexpr int BarcodeRotation = 53658;
constexpr int BarcodeZoom = 53659;
constexpr int SaveChanges = 55306;
constexpr int InsertBarcodeHint = 55338;
constexpr int BarcodeError = 55339;
constexpr int PictureNotReadable = 55443;
constexpr int PictureEnhanced = 55444;
constexpr int PictureTooSlow = 55445;
constexpr int PictureUnopenable = 55446;
constexpr int PictureTooLarge = 55447;
// The inspector's refusals of a typed value: %1 the property, %2 the text.
constexpr int PropertyNumberRefused = 55448;
constexpr int PropertyNameRefused = 55449;
constexpr int PropertyYesNoRefused = 55450;
}  // namespace brstr
