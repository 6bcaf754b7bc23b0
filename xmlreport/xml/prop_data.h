// "PropData": the further properties an object stores beside its published
// ones (collections, pictures), written into ReportXml as hexadecimal text.
//
// Byte layout, a sequence of records to the end of the bytes:
//   name   1 byte length n (1..255), then n bytes of UTF-8
//   kind   1 byte, then the value:
//          0 Null, 1 False, 2 True
//          3 integer: 8 bytes, little-endian
//          4 float: 8 bytes IEEE 754, little-endian
//          5 text: 4-byte length n, then n protected bytes
//          6 bytes: 4-byte length n, then the n bytes as they are
//          7 collection: 4-byte item count, then per item a 4-byte record
//            count and that many records (collections nest at most 16 deep)
// Texts are UTF-8 with every byte of 128 or more, and the byte 1, written as
// the byte 1 followed by the byte less 128 (modulo 256), so that the stored
// texts stay 7-bit. Lengths are little-endian and unsigned. Reading checks
// every length and count against the bytes left.
#pragma once

#include "platform/rtl/variant.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <vector>

struct TxrPropRecord;
using TxrPropRecords = std::vector<TxrPropRecord>;

struct TxrPropRecord {
  enum TKind { Value, Bytes, Collection };

  QString Name;
  TKind Kind = Value;
  Variant Data;                       // Value: Null, Boolean, an integer, a float or a string
  QByteArray Raw;                     // Bytes
  std::vector<TxrPropRecords> Items;  // Collection

  static TxrPropRecord OfValue(const QString& name, const Variant& value);
  static TxrPropRecord OfBytes(const QString& name, const QByteArray& bytes);
  static TxrPropRecord OfCollection(const QString& name, std::vector<TxrPropRecords> items);
};

// Raises EWriteError for a name of more than 255 bytes or a value of another kind.
QByteArray EncodePropData(const TxrPropRecords& records);
// Raises EReadError "Invalid PropData: ..." for bytes that break the layout.
TxrPropRecords DecodePropData(const QByteArray& bytes);

// The protection of texts, on its own.
QByteArray ProtectText(const QByteArray& text);
QByteArray UnprotectText(const QByteArray& text);
