// The data module: builds the shared components on the one connection and
// holds the routines every window calls. Talks to the data layer only; the
// message boxes go through the application's MessageBox (the dialog sink).
#include "app/data_module/data_module.h"

#include "app/data_module/checked_deletes.h"
#include "app/data_module/failure_report.h"
#include "app/masterdata/record_uses.h"
#include "app/rights/rights_records.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/data_source.h"
#include "platform/data/database_error.h"
#include "platform/data/parameters.h"
#include "platform/rtl/code_pages.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/global_components.h"
#include "platform/rtl/locale_profile.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/string_utils.h"
#include "platform/rtl/variant.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/message_dialogs.h"
#include "platform/ui/graphics/image_list.h"
#include "platform/ui/grids/grid_texts.h"

#include <array>
#include <initializer_list>

Tdm* dm = nullptr;

QString ProductTitle() { return QStringLiteral("Velmora办公用品管理系统 V2.0"); }

void SetQuerySql(TADOQuery* query, const QString& sql) {
  query->Close();
  query->SQL()->SetText(sql);
}

namespace {

// The name is set at once because report templates find the data sets by it; the owner given to
// the constructor frees the component.
template <class T>
T* Make(Tdm* owner, const char* name) {
  auto* component = new T(owner);
  component->SetName(QString::fromLatin1(name));
  return component;
}

// Reads owner->gdzccon, so the connection has to be made first. Without sql the statement stays
// unset and the caller supplies it before opening.
TADOQuery* MakeQuery(Tdm* owner, const char* name, const QString& sql = QString()) {
  auto* query = Make<TADOQuery>(owner, name);
  query->SetConnection(owner->gdzccon);
  if (!sql.isEmpty()) query->SQL()->SetText(sql);
  return query;
}

TDataSource* MakeSource(Tdm* owner, const char* name, TDataSet* dataSet) {
  auto* source = Make<TDataSource>(owner, name);
  source->SetDataSet(dataSet);
  return source;
}

// First-level GB2312 characters are ordered by pinyin; each entry is the
// last code of its initial's range (I, U and V have none).
struct TInitialRange {
  int last;
  char letter;
};
// 45217 is the byte pair 176, 161 read as 176 * 256 + 161; smaller codes lie before the first
// range and have no initial.
constexpr int kFirstLevelStart = 45217;
// The entries must stay in ascending order: the search takes the first one whose last code is not
// below the character's, so a range begins right after the previous one ends. 45252 gives A, 45253
// gives B.
constexpr std::array<TInitialRange, 23> kInitialRanges = {{
    {45252, 'A'}, {45760, 'B'}, {46317, 'C'}, {46825, 'D'}, {47009, 'E'}, {47296, 'F'},
    {47613, 'G'}, {48118, 'H'}, {49061, 'J'}, {49323, 'K'}, {49895, 'L'}, {50370, 'M'},
    {50613, 'N'}, {50621, 'O'}, {50905, 'P'}, {51386, 'Q'}, {51445, 'R'}, {52217, 'S'},
    {52697, 'T'}, {52979, 'W'}, {53688, 'X'}, {54480, 'Y'}, {55289, 'Z'},
}};
constexpr int kMaxPinyinCharacters = 256;

}  // namespace

Tdm::Tdm(TComponent* owner) : TDataModule(owner) {
  SetName(QStringLiteral("dm"));
  gdzccon = Make<TADOConnection>(this, "gdzccon");
  gdzccon->SetLoginPrompt(false);
  xlsconnect = Make<TADOConnection>(this, "xlsconnect");
  xlsconnect->SetLoginPrompt(false);

  // The queries only receive their connection and statement here; none is opened, so the module
  // can be built before the database is connected.
  cxtmp = MakeQuery(this, "cxtmp");
  cxtmp2 = MakeQuery(this, "cxtmp2");
  hpcrkdj_tmp = MakeQuery(this, "hpcrkdj_tmp");
  yhxx = MakeQuery(this, "yhxx", QStringLiteral("select * from qx_yh"));
  zhms = MakeQuery(this, "zhms", QStringLiteral("select * from qx_zhms"));
  sygn = MakeQuery(this, "sygn", QStringLiteral("select * from qx_sygn"));
  bmxx = MakeQuery(this, "bmxx", QStringLiteral("select * from zd_bm"));
  zgxx = MakeQuery(this, "zgxx", QStringLiteral("select * from zd_zg"));
  hplb = MakeQuery(this, "hplb", QStringLiteral("select * from zd_hplb"));
  gys = MakeQuery(this, "gys", QStringLiteral("select * from zd_gys order by mc"));
  hpzl = MakeQuery(this, "hpzl", QStringLiteral("select * from hpzl order by hplbmc"));
  ywdj = MakeQuery(this, "ywdj", QStringLiteral("select * from ywdj"));
  // ywdjAfterScroll fills :pdjbh from the current header before it opens or re-reads this query.
  hpcrkdj = MakeQuery(this, "hpcrkdj", QStringLiteral("select * from hpcrkdj where djbh=:pdjbh"));
  reminder = MakeQuery(this, "reminder", QStringLiteral("select * from reminder order by rmdate desc"));
  repcent = MakeQuery(this, "repcent", QStringLiteral("select * from repcent"));
  yzbm = MakeQuery(this, "yzbm", QStringLiteral("select * from yzbm"));
  xlsxx = MakeQuery(this, "xlsxx", QStringLiteral("select * from xlsimport"));
  griddisp = MakeQuery(this, "griddisp");

  sysinfo = Make<TADOTable>(this, "sysinfo");
  sysinfo->SetConnection(gdzccon);
  sysinfo->SetTableName(QStringLiteral("sys_info"));
  simplejczl = Make<TADOTable>(this, "simplejczl");
  simplejczl->SetConnection(gdzccon);

  allpic = Make<TImageList>(this, "allpic");

  DS_gys = MakeSource(this, "DS_gys", gys);
  DS_rep = MakeSource(this, "DS_rep", repcent);
  DS_ywdj = MakeSource(this, "DS_ywdj", ywdj);
  DS_crkdj = MakeSource(this, "DS_crkdj", hpcrkdj);

  using namespace std::placeholders;
  // Every data set's write of a named record passes here (grids included).
  gdzccon->AfterRowWrite = AfterRecordWrite;
  // Both handlers work as a pair: the close handler posts, which runs the post handler, and the
  // EAbort raised there comes back to the close handler.
  simplejczl->BeforePost = std::bind(&Tdm::simplejczlBeforePost, this, _1);
  simplejczl->BeforeClose = std::bind(&Tdm::simplejczlBeforeClose, this, _1);
  ywdj->AfterScroll = std::bind(&Tdm::ywdjAfterScroll, this, _1);
  // The guard takes each data set's BeforeDelete event, so a later assignment to that event would
  // lift it.
  for (TDataSet* records : std::initializer_list<TDataSet*>{yhxx, zhms, bmxx, zgxx, hplb, gys, hpzl, ywdj, hpcrkdj,
                                                             simplejczl})
    RefuseUncheckedDeletes(records);
  CheckGroupPosts(zhms);
  CheckUserPosts(yhxx);
  KeepRowsAsRead(xlsxx);  // one row per column of the sheet being imported
  RegisterGlobalComponent(this);  // report templates name its data sets "dm.hpzl"
}

// The global is cleared only when it points at this module, so destroying a second instance leaves
// the one in use reachable.
Tdm::~Tdm() {
  UnregisterGlobalComponent(this);
  if (dm == this) dm = nullptr;
}

int Tdm::ShowMessageText(int kind, const QString& text) {
  switch (kind) {
    case mkInformation:
      Application->MessageBox(text, ProductTitle(), MB_OK | MB_ICONINFORMATION);
      return 0;
    // Any answer but OK counts as Cancel, so callers need to test for one value only.
    case mkConfirm:
      return Application->MessageBox(text, ProductTitle(), MB_OKCANCEL | MB_ICONQUESTION) == IDOK
                 ? IDOK
                 : IDCANCEL;
    default:
      return 0;
  }
}

// Runs on cxtmp, so a result still held there is lost. The logout finds its row by name and login
// time, so it needs the very loginTime text the login was written with; a text that differs
// updates no row and raises nothing.
void Tdm::WriteLoginLog(const QString& userName, const QString& loginTime, int kind) {
  if (kind == llLogin) {
    SetQuerySql(cxtmp, QStringLiteral("insert into sys_log(yh_name,yh_dlsj) values(:pyhname,:pyhdlsj)"));
  } else if (kind == llLogout) {
    SetQuerySql(cxtmp, QStringLiteral(
        "update sys_log set yh_lksj=:pyhlksj where yh_name=:pyhname and yh_dlsj=:pyhdlsj"));
    // Going through the text gives the logout time the same precision as the stored login time.
    // This parameter exists only in the update, hence its place inside the branch; the two below
    // are in both statements.
    cxtmp->ParamByName(QStringLiteral("pyhlksj"))->SetValue(Variant::FromDate(StrToDateTime(NowAsText())));
  } else {
    return;
  }
  cxtmp->ParamByName(QStringLiteral("pyhname"))->SetValue(userName);
  cxtmp->ParamByName(QStringLiteral("pyhdlsj"))->SetValue(Variant::FromDate(StrToDateTime(loginTime)));
  cxtmp->ExecSQL();
}

QString Tdm::NowAsText() {
  const TFormatSettings& settings = FormatSettings();
  return FormatDateTime(settings.ShortDateFormat + u' ' + settings.LongTimeFormat, Now());
}

QString Tdm::WeekdayName(TDateTime value) {
  static const std::array<QString, 7> names = {
      QStringLiteral("星期日"), QStringLiteral("星期一"), QStringLiteral("星期二"),
      QStringLiteral("星期三"), QStringLiteral("星期四"), QStringLiteral("星期五"),
      QStringLiteral("星期六")};
  // DayOfWeek counts from 1 for Sunday, so the names start with Sunday and the index is one less.
  return names[static_cast<std::size_t>(DayOfWeek(value) - 1)];
}

// Walks the GBK bytes, where a byte from 0x80 up opens a two-byte character. "A中1" is 41 D6 D0 31
// in hexadecimal and gives "AZ1". Dropped characters count towards the limit as well.
QString Tdm::PinyinInitials(const QString& text) {
  const QByteArray bytes = GbkEncode(text);
  QString result;
  int characters = 0;
  for (qsizetype i = 0; i < bytes.size() && characters < kMaxPinyinCharacters; ++i, ++characters) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte >= 0x80) {
      QByteArray pair(1, bytes[i]);
      // The inner ++i consumes the second byte, so the pair counts as one character. A lead byte
      // at the very end is paired with NUL instead of reading past the array.
      pair.append(i + 1 < bytes.size() ? bytes[++i] : '\0');
      result += PinyinInitialOfChar(pair);
    } else if (byte >= 0x20 && byte != 0x7F) {
      result += QChar(byte);
    }
  }
  return result;
}

// Joins the bytes into one code, high byte first: D6 D0 is 214 * 256 + 208 = 54992, above Y's last
// code 54480 and within Z's 55289, so Z. The casts to unsigned keep bytes above 0x7F from turning
// negative where char is signed. Codes past the last range fall through to the empty text.
QString Tdm::PinyinInitialOfChar(const QByteArray& twoBytes) {
  const int first = twoBytes.size() > 0 ? static_cast<unsigned char>(twoBytes[0]) : 0;
  const int second = twoBytes.size() > 1 ? static_cast<unsigned char>(twoBytes[1]) : 0;
  const int code = first * 256 + second;
  if (code >= kFirstLevelStart) {
    for (const TInitialRange& range : kInitialRanges) {
      if (code <= range.last) return QString(QChar::fromLatin1(range.letter));
    }
  }
  return QString();  // a NUL here would end up in stored codes and cut exported texts
}

void Tdm::simplejczlBeforePost(TDataSet* dataSet) {
  // Trimmed first, so a name of blanks alone is refused like an empty one.
  if (Trim(dataSet->FieldByName(QStringLiteral("mc"))->AsString()).isEmpty()) {
    ShowMessageText(mkInformation, QStringLiteral("名称不能为空"));
    Abort();
  }
}

void Tdm::simplejczlBeforeClose(TDataSet* dataSet) {
  // Without a pending insert or edit there is nothing to post, and the close goes on.
  if (dataSet->State() != dsInsert && dataSet->State() != dsEdit) return;
  // The order of the handlers matters: the one for Exception would also take the two special cases
  // if it stood first. Rethrowing stops the close, while Cancel drops the pending row and lets it
  // proceed.
  try {
    dataSet->Post();
  } catch (const EInvalidCellText&) {
    throw;  // the text stays in its cell to be corrected: the window stays open
  } catch (const EAbort&) {
    dataSet->Cancel();  // BeforePost has said why
  } catch (const Exception& e) {
    ReportUnhandledException(dataSet, e);  // a refused name, or what stopped the write
    dataSet->Cancel();
  }
}

void Tdm::ywdjAfterScroll(TDataSet* dataSet) {
  // Leaves before touching the parameter, so the lines and the header number they were read for
  // stay in step during a hold.
  if (LinesHeld > 0) return;
  hpcrkdj->ParamByName(QStringLiteral("pdjbh"))
      ->SetValue(dataSet->FieldByName(QStringLiteral("djbh"))->AsString());
  // The first scroll opens the lines; later ones re-read them with the new parameter value.
  if (hpcrkdj->Active())
    hpcrkdj->Requery();
  else
    hpcrkdj->Open();
}

// Holds may nest, as the lines follow again only when the count is back at zero. dm must exist,
// and stay the same module, for the whole lifetime of the object.
THeldLines::THeldLines() { ++dm->LinesHeld; }

// Re-reads nothing itself: the lines follow from the next scroll of ywdj.
THeldLines::~THeldLines() { --dm->LinesHeld; }
