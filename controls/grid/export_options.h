// TdcExportOptions: the settings behind a grid's ExportOptions and the one
// operation Save, which writes the records of the grid's data set (or the
// selected ones) as the grid shows them: fixed-width or delimited text, an
// HTML table or a SYLK sheet, to a file or to the clipboard.
//
// Encodings: text and SYLK are 8-bit formats read with the system code page,
// so they are written as GBK; HTML declares its own charset and is written
// as UTF-8, so that every character survives (the clipboard's HTML format is
// UTF-8 too).
#pragma once

#include "platform/rtl/persistent.h"

#include <QtCore/QFlags>
#include <QtCore/QString>

class TdcDBGrid;

enum TdcGridExportType { dcgetTxt, dcgetHTML, dcgetSYLK, dcgetXML };

enum TdcExportSaveOption : unsigned {
  esoShowHeader = 1u << 0,
  esoShowFooter = 1u << 1,
  esoDynamicColors = 1u << 2,
  esoShowTitle = 1u << 3,
  esoDblQuoteFields = 1u << 4,
  esoSaveSelectedOnly = 1u << 5,
  esoAddControls = 1u << 6,
  esoBestColFit = 1u << 7,
  esoShowRecordNo = 1u << 8,
  esoEmbedURL = 1u << 9,
  esoShowAlternating = 1u << 10,
  esoTransparentGrid = 1u << 11,
  esoClipboard = 1u << 12,
};
Q_DECLARE_FLAGS(TdcExportSaveOptions, TdcExportSaveOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TdcExportSaveOptions)

class TdcExportOptions : public TPersistent {
public:
  explicit TdcExportOptions(TdcDBGrid* grid);

  TdcGridExportType ExportType() const { return exportType_; }
  void SetExportType(TdcGridExportType value) { exportType_ = value; }
  TdcExportSaveOptions Options() const { return options_; }
  void SetOptions(TdcExportSaveOptions value) { options_ = value; }
  // Empty: fixed-width text.
  const QString& Delimiter() const { return delimiter_; }
  void SetDelimiter(const QString& value) { delimiter_ = value; }
  const QString& FileName() const { return fileName_; }
  void SetFileName(const QString& value) { fileName_ = value; }
  const QString& TitleName() const { return titleName_; }
  void SetTitleName(const QString& value) { titleName_ = value; }
  int HTMLBorderWidth() const { return htmlBorderWidth_; }
  void SetHTMLBorderWidth(int value) { htmlBorderWidth_ = value; }
  int OutputWidthinTwips() const { return outputWidthInTwips_; }
  void SetOutputWidthinTwips(int value) { outputWidthInTwips_ = value; }

  // FileName, or the program's name up to its first "." with the
  // extension of the export type (".txt", ".htm", ".slk", ".xml").
  QString EffectiveFileName() const;
  bool Has(TdcExportSaveOption option) const { return options_.testFlag(option); }
  // Wrapped in double quotes (inner quotes doubled) with esoDblQuoteFields;
  // an empty value stays empty except in fixed-width text.
  virtual QString QuoteValue(const QString& value) const;
  // Writes the export, the file whole or not at all: a file that cannot be
  // written raises EFileWriteError and an existing file is left as it was.
  virtual void Save();

  void Assign(TPersistent* source) override;
  TPersistent* GetOwner() const override;

private:
  TdcDBGrid* grid_;
  TdcGridExportType exportType_ = dcgetTxt;
  TdcExportSaveOptions options_ = esoShowHeader | esoShowTitle | esoDblQuoteFields | esoShowAlternating;
  QString delimiter_ = QStringLiteral(",");
  QString fileName_;
  QString titleName_;
  int htmlBorderWidth_ = 1;
  int outputWidthInTwips_ = 0;
};
