// The application's data module: the one database connection, the queries
// and tables the windows share, and the routines every window calls (message
// box with the product title, login log, date texts, pinyin initials).
// Windows reach it through the global `dm`; they never open connections of
// their own. It registers itself among the program's named top-level
// components, so that report templates reach its data sets ("dm.hpzl").
#pragma once

#include "platform/data/data_set.h"
#include "platform/rtl/component.h"
#include "platform/rtl/date_time.h"
#include "platform/ui/core/data_module.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

class TADOConnection;
class TADOQuery;
class TADOTable;
class TDataSource;
class TImageList;

// Caption of every message box and title of the main window.
QString ProductTitle();

// Kinds of ShowMessageText.
enum TMessageKind { mkInformation = 0, mkConfirm = 1 };
// Kinds of WriteLoginLog.
enum TLoginLogKind { llLogout = 0, llLogin = 1 };

class Tdm : public TDataModule {
public:
  explicit Tdm(TComponent* owner = nullptr);
  ~Tdm() override;
  Tdm(const Tdm&) = delete;
  Tdm& operator=(const Tdm&) = delete;

  // --- Components (owned; named as the windows and report templates name them) ---
  // The data sets of users, groups, master data and documents delete only
  // through their checked delete functions (checked_deletes.h).
  TADOConnection* gdzccon;     // the application's database
  TADOConnection* xlsconnect;  // a workbook opened by the import wizards
  TADOQuery* cxtmp;            // scratch: close, set SQL and parameters at each use
  TADOQuery* cxtmp2;           // second scratch while cxtmp holds a result
  TADOQuery* hpcrkdj_tmp;      // staged lines of the open stock document
  TADOQuery* yhxx;             // qx_yh
  TADOQuery* zhms;             // qx_zhms
  TADOQuery* sygn;             // qx_sygn
  TADOQuery* bmxx;             // zd_bm
  TADOQuery* zgxx;             // zd_zg
  TADOQuery* hplb;             // zd_hplb
  TADOQuery* gys;              // zd_gys by name
  TADOQuery* hpzl;             // hpzl by category
  TADOQuery* ywdj;             // document headers (master of hpcrkdj)
  TADOQuery* hpcrkdj;          // lines of the current header (:pdjbh)
  TADOQuery* reminder;         // newest first
  TADOQuery* repcent;          // report list
  TADOQuery* yzbm;             // postal and area codes
  TADOQuery* xlsxx;            // import column mapping
  TADOQuery* griddisp;         // import column catalogue; SQL set before use
  TADOTable* sysinfo;          // sys_info
  TADOTable* simplejczl;       // the code list being edited; table name set before opening
  TImageList* allpic;          // images of the main menu and its actions
  TDataSource* DS_gys;
  TDataSource* DS_rep;
  TDataSource* DS_ywdj;
  TDataSource* DS_crkdj;

  // --- Routines ---
  // kind 0: information box, answers 0; kind 1: OK/Cancel question, answers
  // 1 for OK and 2 for Cancel; any other kind shows nothing and answers 0.
  int ShowMessageText(int kind, const QString& text);
  // kind 1 adds the log row of a login, kind 0 writes the logout time into
  // the row of (userName, loginTime); loginTime is NowAsText's text. Other
  // kinds do nothing. Database errors reach the caller.
  void WriteLoginLog(const QString& userName, const QString& loginTime, int kind);
  // Now in the short date and long time formats of the locale profile.
  static QString NowAsText();
  // 星期日 .. 星期六.
  static QString WeekdayName(TDateTime value);
  // One piece per character of the text's GBK bytes: printable ASCII as is,
  // a blank as a blank, a double-byte character as its pinyin initial
  // (PinyinInitialOfChar); control bytes are dropped. At most 256 characters
  // are read.
  static QString PinyinInitials(const QString& text);
  // The initial of a first-level GB2312 character given as its two bytes,
  // else an empty text: a character without an initial adds nothing.
  static QString PinyinInitialOfChar(const QByteArray& twoBytes);

  // --- Event handlers of the components ---
  // An empty name "名称不能为空" and the post is abandoned silently (EAbort).
  void simplejczlBeforePost(TDataSet* dataSet);
  // Posts a pending change before closing; a refused or failing post is
  // said and cancelled.
  void simplejczlBeforeClose(TDataSet* dataSet);
  // The lines follow the current header, unless they are held.
  void ywdjAfterScroll(TDataSet* dataSet);

  // While held (counted), hpcrkdj keeps the lines it has when ywdj moves: a
  // walk over the headers that never reads their lines (a list printed)
  // re-reads no lines per header. See THeldLines.
  int LinesHeld = 0;
};

// Holds dm's lines for its lifetime.
class THeldLines {
public:
  THeldLines();
  ~THeldLines();
  THeldLines(const THeldLines&) = delete;
  THeldLines& operator=(const THeldLines&) = delete;
};

// Closes the query and replaces its statement (parameters are rebuilt from it).
void SetQuerySql(TADOQuery* query, const QString& sql);

// The application's one data module; created at start-up (tests make their own).
extern Tdm* dm;
