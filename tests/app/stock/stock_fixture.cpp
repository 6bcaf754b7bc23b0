/*
 * Seeds the database behind data->gdzccon with goods and lookup rows, then drives documents
 * through staging and saving for stock tests. Goods come first, because the id AddGoods returns is
 * what the staged lines and Stock refer to. Save chains the rest: it stages the lines, builds a
 * header under the same number and hands that to SaveDocument.
 */
#include "stock_fixture.h"

#include "app/data_module/data_module.h"
#include "app/stock/document_save.h"
#include "app/stock/staged_lines.h"
#include "platform/data/ado_connection.h"
#include "platform/rtl/variant.h"

qint64 StockFixture::AddGoods(const TGoods& goods) {
  data->gdzccon->Execute(
      QStringLiteral("insert into hpzl(hplbmc,hpgg,hptm,pysm,jldw,ckrkj,sjcbj,xkcl,kcxx,kcsx,sftx) "
                     "values(:pc,:pn,:pb,:pp,'个',2,1.5,:ps,:pl,:pu,1)"),
      {{QStringLiteral("pc"), goods.category},
       {QStringLiteral("pn"), goods.name},
       {QStringLiteral("pb"), goods.barCode},
       {QStringLiteral("pp"), goods.pinyin},
       {QStringLiteral("ps"), goods.stock},
       {QStringLiteral("pl"), goods.lower},
       {QStringLiteral("pu"), goods.upper}});
  // The insert leaves hpid to the database, so the new id is read back as the highest one; this
  // holds only while ids increase and nothing else inserts in between.
  return Value(QStringLiteral("select max(hpid) from hpzl")).AsInt64();
}

double StockFixture::Stock(qint64 hpid) const {
  return Value(QStringLiteral("select xkcl from hpzl where hpid=%1").arg(hpid)).AsDouble();
}

void StockFixture::Exec(const QString& sql) const { data->gdzccon->Execute(sql); }

TDocumentHeader StockFixture::Header(TDocumentKind kind, const QString& number) const {
  TDocumentHeader header;
  header.kind = kind;
  header.djbh = number;
  header.ywrq = today;
  header.zdry = QStringLiteral("admin");
  header.gycs = QStringLiteral("华北文具");
  header.lybm = QStringLiteral("办公室");
  header.lyry = QStringLiteral("张三");
  // Building a header also writes to the database. The not exists guards let repeated calls reuse
  // the same supplier, department and employee rows.
  for (const char* sql : {"insert into zd_gys(mc) select '华北文具' where not exists(select * from zd_gys where mc='华北文具')",
                          "insert into zd_bm(bm_no,bm_mc) select '90','办公室' where not exists"
                          "(select * from zd_bm where trim(bm_mc)='办公室')",
                          "insert into zd_zg(zg_no,zg_xm,bm_no,bm_mc) select 'Z90','张三','90','办公室' where not exists"
                          "(select * from zd_zg where zg_xm='张三')"})
    Exec(QString::fromUtf8(sql));
  return header;
}

void StockFixture::Stage(TDocumentKind kind, const QString& number,
                         const std::vector<std::pair<qint64, double>>& lines) {
  // The unit price is fixed at 2, matching ckrkj in AddGoods, so a quantity of 3 gives an amount
  // of 6.
  for (const auto& [hpid, quantity] : lines)
    StageLine(kind, {number, hpid, QStringLiteral("文具"), QStringLiteral("goods %1").arg(hpid), QStringLiteral("个"),
                     quantity, 2, quantity * 2, today});
}

TStockMessage StockFixture::Save(TDocumentKind kind, const QString& number,
                                 const std::vector<std::pair<qint64, double>>& lines) {
  Stage(kind, number, lines);
  return SaveDocument(Header(kind, number));
}
