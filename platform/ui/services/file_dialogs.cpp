// Open and save dialogs over QFileDialog. The Qt widget only collects the
// names: the checks the options ask for (must exist, overwrite prompt...)
// run here and ask their questions through the dialog sink, so that every
// box of the dialog can be answered by a test.
#include "platform/ui/services/file_dialogs.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/file_save.h"
#include "platform/rtl/file_write_failure.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/string_utils.h"
#include "platform/ui/core/application.h"
#include "platform/ui/services/dialog_texts.h"
#include "platform/ui/services/embedded_dialog.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QIdentityProxyModel>
#include <QtCore/QLocale>
#include <QtCore/QModelIndex>
#include <QtCore/QVariant>
#include <QtGui/QFileSystemModel>
#include <QtWidgets/QFileDialog>
#include <cerrno>

namespace {

// Qt's file model writes the files' dates in the system's locale: the
// dialog shows them in the program's Chinese one (Qt's default locale).
class TLocalDatesModel : public QIdentityProxyModel {
public:
  using QIdentityProxyModel::QIdentityProxyModel;

  // Replaces only the displayed text of the date column. Other roles and columns pass through
  // unchanged, and so does everything when the source is not a QFileSystemModel.
  QVariant data(const QModelIndex& index, int role) const override {
    constexpr int kDateColumn = 3;
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || index.column() != kDateColumn || !files)
      return QIdentityProxyModel::data(index, role);
    // The index belongs to this proxy; the file model understands only its own indexes, hence the
    // mapping.
    return QLocale().toString(files->lastModified(mapToSource(index)), QLocale::ShortFormat);
  }
};

// One entry of a filter string. Its position in the parsed list plus one is the FilterIndex that
// stands for it.
struct TFilterPair {
  QString description;
  QStringList patterns;
};

// Splits "Text|*.txt;*.csv|All|*.*" into Text with *.txt and *.csv, and All with *. A last
// description without masks is dropped, and an empty filter gives no pairs.
std::vector<TFilterPair> ParseFilter(const QString& filter) {
  std::vector<TFilterPair> pairs;
  const QStringList parts = filter.split(u'|');
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    TFilterPair pair{parts[i], {}};
    for (const QString& mask : parts[i + 1].split(u';', Qt::SkipEmptyParts)) {
      const QString pattern = mask.trimmed();
      // A filter's "*.*" matches names without a dot too.
      pair.patterns.append(pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
    }
    pairs.push_back(pair);
  }
  return pairs;
}

// Gives Qt's form, such as "Text (*.txt *.csv)". Both values are filled in at once, so a "%2"
// inside a description is not replaced. SelectedPair compares against this same text, so the two
// must stay in step.
QString NameFilterOf(const TFilterPair& pair) {
  return QStringLiteral("%1 (%2)").arg(pair.description, pair.patterns.join(u' '));
}

// The extension a plain "*.ext" mask stands for; "" for wildcards.
QString ExtensionOfPatterns(const QStringList& patterns) {
  if (patterns.isEmpty()) return QString();
  const QString& first = patterns.first();
  if (!first.startsWith(QLatin1String("*."))) return QString();
  // "*.txt" gives "txt" and "*.tar.gz" gives "tar.gz", while "*.htm?" gives nothing. The "*" that
  // ParseFilter makes of "*.*" has already been turned away above. Only the first mask counts.
  const QString extension = first.mid(2);
  const bool wild = extension.isEmpty() || extension.contains(u'*') || extension.contains(u'?');
  return wild ? QString() : extension;
}

// The extension comes without its dot: "report" and "report." both become "report.txt".
QString WithExtension(const QString& name, const QString& extension) {
  return name.endsWith(u'.') ? name + extension : name + u'.' + extension;
}

// The 1-based pair a Qt name filter stands for; 0 when none. Qt answers the
// description alone while the patterns are hidden.
int SelectedPair(const std::vector<TFilterPair>& pairs, const QString& nameFilter) {
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const TFilterPair& pair = pairs[i];
    // The first match wins, so of two pairs with the same description alone to go by, the lower
    // number is answered.
    if (nameFilter == NameFilterOf(pair) || nameFilter.trimmed() == pair.description.trimmed()) return static_cast<int>(i) + 1;
  }
  return 0;
}

}  // namespace

// Keeps the order and number of the pairs, so the name filter at position i belongs to FilterIndex
// i + 1.
QStringList FilterToNameFilters(const QString& filter) {
  QStringList filters;
  for (const TFilterPair& pair : ParseFilter(filter)) filters.append(NameFilterOf(pair));
  return filters;
}

// --- TOpenDialog ---

TOpenDialog::TOpenDialog(TComponent* owner)
    : TCommonDialog(owner), files_(std::make_unique<TStringList>()) {}

TOpenDialog::~TOpenDialog() = default;

TStrings* TOpenDialog::Files() const { return files_.get(); }

// Serves the form's caption and every message box of the dialog, so they carry the same title. An
// explicit title wins over the one for the kind.
QString TOpenDialog::EffectiveTitle() const {
  if (!title_.isEmpty()) return title_;
  switch (Kind()) {
    case fkSave: return DialogTexts::SaveAs.toString();
    case fkFolder: return DialogTexts::BrowseFolder.toString();
    default: return DialogTexts::Open.toString();
  }
}

// The form lasts only for this call. What the user chose outlives it because TakeResult writes it
// into the dialog's own fields.
bool TOpenDialog::Execute() {
  TFileDialogForm form(this);
  form.SetCaption(EffectiveTitle());
  return RunForm(form);
}

void TOpenDialog::Warn(QStringView text, const QString& name) {
  Application->MessageBox(text.toString().arg(name), EffectiveTitle(), MB_OK | MB_ICONWARNING);
}

// Any answer other than Yes, closing the box included, counts as a no.
bool TOpenDialog::Confirm(QStringView text, const QString& name) {
  return Application->MessageBox(text.toString().arg(name), EffectiveTitle(),
                                 MB_YESNO | MB_ICONWARNING) == IDYES;
}

// Completes all names in place first and checks them afterwards, so the checks and the caller see
// the final names. The first name that fails ends the checks, and the user gets no further boxes.
bool TOpenDialog::CheckNames(QStringList& names, const QString& typeExtension) {
  // The chosen file type's extension goes before DefaultExt, but an empty DefaultExt turns
  // completion off altogether in the loop. With DefaultExt "txt" and the type *.csv chosen, saving
  // "report" gives "report.csv".
  const QString extension = typeExtension.isEmpty() ? defaultExt_ : typeExtension;
  for (QString& name : names) {
    if (defaultExt_.isEmpty() || !ExtractFileExt(name).isEmpty()) continue;
    // An existing name typed without its extension is taken as it is when opening.
    const QString extended = WithExtension(name, extension);
    // Saving always takes the extended name. Opening takes it only when the typed name is missing
    // and the extended one exists; if neither exists, the typed name goes on to the checks.
    if (Kind() == fkSave || (!QFileInfo::exists(name) && QFileInfo::exists(extended))) name = extended;
  }
  for (const QString& name : names)
    if (!CheckName(name)) return false;
  return true;
}

// Goes from the folder to the file: first whether the folder exists, then what applies to an
// existing file, last what applies to a missing one. Each refusal has told or asked the user
// before it answers false.
bool TOpenDialog::CheckName(const QString& name) {
  const QFileInfo file(name);
  // ofFileMustExist counts only when opening, since a save normally names a new file.
  const bool mustExist = options_.testFlag(ofFileMustExist) && Kind() == fkOpen;
  // A file that must exist needs its folder too, so a missing folder is reported as such even
  // without ofPathMustExist.
  if ((options_.testFlag(ofPathMustExist) || mustExist) && !file.absoluteDir().exists()) {
    Warn(DialogTexts::PathNotFound, name);
    return false;
  }
  if (file.exists()) {
    if (Kind() != fkSave) return true;
    // Saving there would be refused: the user chooses another name first.
    if (IsReadOnlyFile(name)) {
      // No write has been tried; EACCES is passed to get the text for a write that was denied.
      Application->MessageBox(FileWriteFailureText(name, EACCES), EffectiveTitle(), MB_OK | MB_ICONWARNING);
      return false;
    }
    // The question is asked only with ofOverwritePrompt set; without it an existing writable file
    // is accepted silently.
    return !options_.testFlag(ofOverwritePrompt) || Confirm(DialogTexts::ConfirmReplace, name);
  }
  if (mustExist) {
    Warn(DialogTexts::FileNotFound, name);
    return false;
  }
  return !options_.testFlag(ofCreatePrompt) || Confirm(DialogTexts::ConfirmCreate, name);
}

// Needs at least one name, which CanAccept has made sure of. The new values are stored before
// OnCanClose runs, so its handler can read the choice through the dialog and veto it.
bool TOpenDialog::TakeResult(const QStringList& names, int filterIndex) {
  const QString oldFileName = fileName_;
  fileName_ = names.first();
  files_->Clear();
  for (const QString& name : names) files_->Add(name);
  filterIndex_ = filterIndex;
  bool canClose = true;
  if (OnCanClose) OnCanClose(this, canClose);
  if (!canClose) {
    // After a veto FileName is again what it was before this attempt.
    fileName_ = oldFileName;
    return false;
  }
  // Moves the current directory of the whole process, which relative paths depend on. It is also
  // where CreateBody starts a later dialog that has no folder of its own.
  if (!options_.testFlag(ofNoChangeDir)) QDir::setCurrent(ExtractFileDir(fileName_));
  return true;
}

// --- TSaveDialog ---

TSaveDialog::TSaveDialog(TComponent* owner) : TOpenDialog(owner) {}

// --- TFileDialogForm ---

TFileDialogForm::TFileDialogForm(TOpenDialog* dialog) : dialog_(dialog) {
  SetBorderStyle(bsSizeable);
}

// Null while the body is missing or is some other widget; CanAccept tests for that.
QFileDialog* TFileDialogForm::FileDialog() const { return qobject_cast<QFileDialog*>(Body()); }

QDialog* TFileDialogForm::CreateBody(QWidget* parent) {
  auto* files = new TEmbeddedDialog<QFileDialog>(this, parent);
  // A dialog of the platform would open in a window of its own and could not live inside the form,
  // nor use the proxy model set below.
  files->setOption(QFileDialog::DontUseNativeDialog);
  files->setOption(QFileDialog::DontConfirmOverwrite);  // asked through the sink instead
  files->setOption(QFileDialog::HideNameFilterDetails);
  // The dialog is the model's parent and frees it.
  files->setProxyModel(new TLocalDatesModel(files));
  const TOpenDialog::TKind kind = dialog_->Kind();
  const TOpenOptions options = dialog_->Options();
  files->setAcceptMode(kind == TOpenDialog::fkSave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  if (kind == TOpenDialog::fkFolder) {
    files->setFileMode(QFileDialog::Directory);
    files->setOption(QFileDialog::ShowDirsOnly);
  } else {
    const bool multi = kind == TOpenDialog::fkOpen && options.testFlag(ofAllowMultiSelect);
    // AnyFile is used even for opening a single file: it lets a name that does not exist through
    // to CheckName, which applies the options and asks its own questions.
    files->setFileMode(multi ? QFileDialog::ExistingFiles : QFileDialog::AnyFile);
  }

  const QStringList filters = FilterToNameFilters(dialog_->Filter());
  if (!filters.isEmpty()) {
    files->setNameFilters(filters);
    const int index = dialog_->FilterIndex();
    // FilterIndex counts from 1, and anything out of range selects the first: with two filters, 2
    // takes position 1, while 0 and 3 take position 0.
    files->selectNameFilter(filters.at(index >= 1 && index <= filters.size() ? index - 1 : 0));
  }

  const QString fileName = dialog_->FileName();
  QString folder = dialog_->InitialDir();
  // InitialDir comes first, then the folder part of FileName, and last the current directory.
  if (folder.isEmpty() && fileName.contains(u'/')) folder = ExtractFileDir(fileName);
  files->setDirectory(folder.isEmpty() ? QDir::currentPath() : folder);
  // Only the bare name is passed, and Qt looks for it in the dialog's current folder, so this has
  // to follow setDirectory.
  if (!fileName.isEmpty() && kind != TOpenDialog::fkFolder) files->selectFile(ExtractFileName(fileName));

  const bool save = kind == TOpenDialog::fkSave;
  files->setLabelText(QFileDialog::LookIn, (save ? DialogTexts::SaveIn : DialogTexts::LookIn).toString());
  files->setLabelText(QFileDialog::FileName,
                      (kind == TOpenDialog::fkFolder ? DialogTexts::Folder : DialogTexts::FileName).toString());
  files->setLabelText(QFileDialog::FileType, (save ? DialogTexts::SaveAsType : DialogTexts::FilesOfType).toString());
  files->setLabelText(QFileDialog::Accept, (save ? DialogTexts::SaveButton : DialogTexts::OpenButton).toString());
  files->setLabelText(QFileDialog::Reject, DialogTexts::Cancel.toString());
  return files;
}

// Answers true only once the names have passed the checks and the dialog has taken them; every
// other way out leaves the stored result unaccepted.
bool TFileDialogForm::CanAccept() {
  QFileDialog* files = FileDialog();
  if (!files) return false;
  QStringList names = files->selectedFiles();
  if (names.isEmpty() || names.first().isEmpty()) return false;
  const bool folders = dialog_->Kind() == TOpenDialog::fkFolder;
  // A folder typed in the name box is entered.
  if (!folders && names.size() == 1 && QFileInfo(names.first()).isDir()) {
    files->setDirectory(names.first());
    files->selectFile(QString());
    return false;
  }
  // A folder has to exist whatever the options say, since folders skip CheckNames below.
  if (folders && !QFileInfo(names.first()).isDir()) {
    dialog_->Warn(DialogTexts::PathNotFound, names.first());
    return false;
  }
  // Qt reports the chosen type only as text, so the filter is parsed again to find its number and
  // its masks.
  const std::vector<TFilterPair> pairs = ParseFilter(dialog_->Filter());
  const int filterIndex = SelectedPair(pairs, files->selectedNameFilter());
  // With no matching type the extension stays empty, and CheckNames falls back on DefaultExt.
  const QString typeExtension =
      filterIndex >= 1 && filterIndex <= static_cast<int>(pairs.size())
          ? ExtensionOfPatterns(pairs[filterIndex - 1].patterns)
          : QString();
  if (!folders && !dialog_->CheckNames(names, typeExtension)) return false;
  // When no type matches, the dialog keeps the FilterIndex it had.
  return dialog_->TakeResult(names, filterIndex >= 1 ? filterIndex : dialog_->FilterIndex());
}

// --- SelectDirectory ---

namespace {

// Kind alone makes it a folder dialog: the title, the widget's mode and the checks all follow from
// it. It has no owner because SelectDirectory keeps it on the stack.
class TFolderDialog : public TOpenDialog {
public:
  TFolderDialog() : TOpenDialog(nullptr) {}

protected:
  TKind Kind() const override { return fkFolder; }
};

}  // namespace

bool SelectDirectory(const QString& caption, const QString& root, QString& directory) {
  TFolderDialog dialog;
  dialog.SetTitle(caption);
  // Replaces the whole option set, leaving just this one, so choosing a folder does not move the
  // current directory.
  dialog.SetOptions(ofNoChangeDir);
  // Starts in the folder passed in if it exists, otherwise in root; root is only a starting point,
  // and the user can go above it.
  dialog.SetInitialDir(DirectoryExists(directory) ? directory : root);
  // On cancel the caller's directory stays as it was.
  if (!dialog.Execute()) return false;
  directory = ExcludeTrailingPathDelimiter(dialog.FileName());
  return true;
}

// --- Published properties ---

namespace {

// The variable exists so that the registration runs during static initialisation, before main.
const bool file_dialogs_registered = [] {
  const TTypeInfo* optionType = RegisterEnumType(
      QStringLiteral("TOpenOption"),
      {QStringLiteral("ofReadOnly"), QStringLiteral("ofOverwritePrompt"), QStringLiteral("ofHideReadOnly"),
       QStringLiteral("ofNoChangeDir"), QStringLiteral("ofShowHelp"), QStringLiteral("ofNoValidate"),
       QStringLiteral("ofAllowMultiSelect"), QStringLiteral("ofExtensionDifferent"),
       QStringLiteral("ofPathMustExist"), QStringLiteral("ofFileMustExist"), QStringLiteral("ofCreatePrompt"),
       QStringLiteral("ofShareAware"), QStringLiteral("ofNoReadOnlyReturn"),
       QStringLiteral("ofNoTestFileCreate"), QStringLiteral("ofNoNetworkButton"),
       QStringLiteral("ofNoLongNames"), QStringLiteral("ofOldStyleDialog"),
       QStringLiteral("ofNoDereferenceLinks"), QStringLiteral("ofEnableIncludeNotify"),
       QStringLiteral("ofEnableSizing")});
  // The set type is built from the enum type and then used by the Options property, so the three
  // registrations must keep this order.
  const TTypeInfo* optionsType = RegisterSetType(QStringLiteral("TOpenOptions"), optionType);
  RegisterClassInfo<TOpenDialog, TCommonDialog>(QStringLiteral("TOpenDialog"))
      .Property(QStringLiteral("DefaultExt"), &TOpenDialog::DefaultExt, &TOpenDialog::SetDefaultExt)
      .Property(QStringLiteral("FileName"), &TOpenDialog::FileName, &TOpenDialog::SetFileName)
      .Property(QStringLiteral("Filter"), &TOpenDialog::Filter, &TOpenDialog::SetFilter)
      .Property(QStringLiteral("FilterIndex"), &TOpenDialog::FilterIndex, &TOpenDialog::SetFilterIndex, 1)
      .Property(QStringLiteral("InitialDir"), &TOpenDialog::InitialDir, &TOpenDialog::SetInitialDir)
      .Property(QStringLiteral("Options"), optionsType, &TOpenDialog::Options, &TOpenDialog::SetOptions,
                TOpenOptions(ofHideReadOnly | ofEnableSizing))
      .Property(QStringLiteral("Title"), &TOpenDialog::Title, &TOpenDialog::SetTitle);
  // Names TOpenDialog as the parent class and adds no properties of its own.
  RegisterClassInfo<TSaveDialog, TOpenDialog>(QStringLiteral("TSaveDialog"));
  return true;
}();

}  // namespace
