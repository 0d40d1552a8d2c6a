/*
 * Takes a starting folder and a filter, lets the user walk the folder tree, and ends with a list
 * of full paths in native bytes. Every change of folder goes through EnterFolder, which sets the
 * model first and then rebuilds the parent list from it. One flag, nameBoxShowsSelection_, decides
 * where a confirmed answer comes from: the selected rows while the name box mirrors them, or the
 * parsed text once the user has typed. Confirming need not close the dialog, since a folder or a
 * pattern only changes what is listed.
 */
#include "open_file_dialog.h"

#include <QComboBox>
#include <QDir>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QKeyEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <system_error>

#include "display_text.h"
#include "file_types.h"
#include "folder_model.h"
#include "qt_text.h"
#include "typed_names.h"

namespace {

// Without "." and ".." parts and without a closing '/' (but "/" itself).
std::filesystem::path Normal(const std::filesystem::path& folder) {
  // Works on the text alone, without resolving links. "/data/run/../" becomes "/data/", which has
  // no file name, so parent_path() makes it "/data". "/" has no relative part and is left as it
  // is.
  std::filesystem::path normal = folder.lexically_normal();
  if (!normal.has_filename() && normal.has_relative_path()) normal = normal.parent_path();
  return normal;
}

// The error_code overloads keep an unreadable or vanished folder from throwing. It then falls back
// to the current folder, and to "/" if even that cannot be told.
std::filesystem::path StartFolder(const std::filesystem::path& wanted) {
  std::error_code error;
  if (!wanted.empty() && std::filesystem::is_directory(wanted, error)) return wanted;
  std::filesystem::path folder = std::filesystem::current_path(error);
  return error ? std::filesystem::path("/") : folder;
}

std::filesystem::path HomeFolder() {
  // The variable's bytes are taken as they stand, so a home folder whose name is not valid text is
  // still reached. Qt's answer serves only when HOME is unset or empty.
  const QByteArray home = qgetenv("HOME");
  return home.isEmpty() ? std::filesystem::path(PathBytes(QDir::homePath())) : std::filesystem::path(home.toStdString());
}

// A typed name against the folder shown; "~" and "~/..." start at the home
// folder, as in a shell.
std::filesystem::path Resolve(const std::filesystem::path& folder, const QString& name) {
  if (name == QLatin1String("~")) return HomeFolder();
  if (name.startsWith(QLatin1String("~/"))) return (HomeFolder() / PathBytes(name.mid(2))).lexically_normal();
  // An absolute name replaces the folder, as operator/ does for paths. With "/data/run" shown,
  // "../a.xyz" gives "/data/a.xyz" and "/tmp/a.xyz" stays itself.
  return (folder / PathBytes(name)).lexically_normal();
}

}  // namespace

OpenFileDialog::OpenFileDialog(QWidget* parent, bool multiSelect, const QString& filter,
                               const std::filesystem::path& folder)
    : QDialog(parent) {
  setWindowTitle(QStringLiteral("Open"));

  lookIn_ = new QComboBox(this);
  lookIn_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  lookIn_->setMinimumContentsLength(30);
  auto* up = new QToolButton(this);
  up->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent, nullptr, this));
  up->setToolTip(QStringLiteral("Parent folder"));
  up->setFocusPolicy(Qt::NoFocus);
  home_ = new QToolButton(this);
  home_->setIcon(style()->standardIcon(QStyle::SP_DirHomeIcon, nullptr, this));
  home_->setToolTip(QStringLiteral("Home folder"));
  home_->setFocusPolicy(Qt::NoFocus);

  model_ = new FolderModel(this);
  view_ = new QListView(this);
  view_->setModel(model_);
  view_->setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  view_->setUniformItemSizes(true);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);

  nameBox_ = new QLineEdit(this);
  // A line edit holds 32767 characters by default, and the quoted names of a large selection could
  // be cut there.
  nameBox_->setMaxLength(std::numeric_limits<int>::max());
  fileTypes_ = new QComboBox(this);
  for (const FileType& type : FileTypes(filter)) fileTypes_->addItem(type.shown);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel, Qt::Vertical, this);
  open_ = buttons->button(QDialogButtonBox::Open);
  open_->setDefault(true);

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("Look in:"), this));
  top->addWidget(lookIn_, 1);
  top->addWidget(up);
  top->addWidget(home_);
  auto* bottom = new QGridLayout;
  auto* nameLabel = new QLabel(QStringLiteral("File &name:"), this);
  nameLabel->setBuddy(nameBox_);
  auto* typeLabel = new QLabel(QStringLiteral("Files of &type:"), this);
  typeLabel->setBuddy(fileTypes_);
  bottom->addWidget(nameLabel, 0, 0);
  bottom->addWidget(nameBox_, 0, 1);
  bottom->addWidget(typeLabel, 1, 0);
  bottom->addWidget(fileTypes_, 1, 1);
  bottom->addWidget(buttons, 0, 2, 2, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(view_, 1);
  layout->addLayout(bottom);
  setTabOrder(view_, nameBox_);
  resize(560, 380);

  // At the root, parent_path() returns the root again, so the button merely lists it anew.
  connect(up, &QToolButton::clicked, this, [this] { EnterFolder(Folder().parent_path()); });
  connect(home_, &QToolButton::clicked, this, [this] { EnterFolder(HomeFolder()); });
  // activated comes only from the user's choice, so filling the boxes or setting their index in
  // code does not call back into here.
  connect(fileTypes_, &QComboBox::activated, this, &OpenFileDialog::ChooseFileType);
  connect(lookIn_, &QComboBox::activated, this, [this](int i) {
    if (i >= 0 && static_cast<std::size_t>(i) < lookInFolders_.size()) EnterFolder(lookInFolders_[static_cast<std::size_t>(i)]);
  });
  connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { ShowSelection(); });
  connect(view_, &QListView::doubleClicked, this, [this](const QModelIndex& index) { Activate(index); });
  // textEdited is not sent for setText() or clear(), so only real typing turns the box from a
  // mirror of the selection into the source of the answer.
  connect(nameBox_, &QLineEdit::textEdited, this, [this] { nameBoxShowsSelection_ = false; });
  connect(buttons, &QDialogButtonBox::accepted, this, &OpenFileDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  model_->SetPatterns(PatternList(filter));
  EnterFolder(StartFolder(folder));
  nameBox_->setFocus();
}

const std::filesystem::path& OpenFileDialog::Folder() const { return model_->Folder(); }

void OpenFileDialog::SetNameBox(const QString& text) {
  nameBox_->setText(text);
  // setText() sends no textEdited, so the flag is lowered by hand; otherwise accept() would look
  // at the selection and pass over this text.
  nameBoxShowsSelection_ = false;
  const TypedNames typed = ParseTypedNames(text);
  if (!typed.quoted && typed.names.size() == 1 && IsPattern(typed.names.front())) {
    model_->SetPatterns(PatternList(typed.names.front()));
  }
}

void OpenFileDialog::EnterFolder(const std::filesystem::path& folder) {
  // `folder` may refer to an element of lookInFolders_, which FillLookIn clears. It is therefore
  // used up here and must not be read after that call.
  model_->SetFolder(Normal(folder));
  FillLookIn();
  if (const std::error_code& error = model_->ListingError()) {
    // An empty or short listing must not pass for the folder's contents.
    QMessageBox::warning(this, windowTitle(),
                         QStringLiteral("Cannot list the folder %1: %2")
                             .arg(PathText(quarnel::ForDisplay(Folder().native())),
                                  QString::fromStdString(error.message())));
  }
  // Names mirrored from the old folder's selection mean nothing in the new one. Typed text stays,
  // and is resolved against the new folder when confirmed.
  if (nameBoxShowsSelection_) {
    nameBox_->clear();
    nameBoxShowsSelection_ = false;
  }
}

// F5 lists the folder anew, wherever the focus is (the listing and the boxes
// leave the key to the dialog).
void OpenFileDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
    model_->SetFolder(Folder());
    return;
  }
  QDialog::keyPressEvent(event);
}

void OpenFileDialog::ChooseFileType(int index) {
  // The types are rebuilt from the first entry's text, so that `index` means the same row here as
  // in the box.
  const QList<FileType> types = FileTypes(fileTypes_->itemText(0));
  if (index < 0 || index >= types.size()) return;
  model_->SetPatterns(types[index].patterns);
  // A pattern in the name box gives way to the type chosen.
  const TypedNames typed = ParseTypedNames(nameBox_->text());
  if (!typed.quoted && typed.names.size() == 1 && IsPattern(typed.names.front())) nameBox_->clear();
}

// Keeps lookInFolders_ and the box's rows in step, since the row chosen is used as an index into
// the vector. "/data/run" gives "/data/run", "/data" and "/"; the test follows the push so that
// the root is included.
void OpenFileDialog::FillLookIn() {
  lookInFolders_.clear();
  for (std::filesystem::path folder = Folder();; folder = folder.parent_path()) {
    lookInFolders_.push_back(folder);
    if (folder == folder.parent_path() || folder.empty()) break;
  }
  lookIn_->clear();
  for (const auto& folder : lookInFolders_) {
    lookIn_->addItem(style()->standardIcon(QStyle::SP_DirIcon, nullptr, this), PathText(folder.native()));
  }
  lookIn_->setCurrentIndex(0);
}

// The chosen files' names in the name box, as the typed rules read them;
// with no file chosen, a single folder's name.
void OpenFileDialog::ShowSelection() {
  QModelIndexList rows = view_->selectionModel()->selectedRows();
  // Selected rows come in no promised order; sorting gives the names in the listing's order, the
  // same as TakeSelection returns.
  std::ranges::sort(rows, {}, &QModelIndex::row);
  QStringList files, folders;
  for (const QModelIndex& row : rows) (model_->IsFolder(row.row()) ? folders : files) << row.data().toString();
  const QStringList& shown = files.isEmpty() && folders.size() == 1 ? folders : files;
  // With nothing selected, or several folders and no file, the box keeps its text, so losing a
  // selection does not wipe out what was typed.
  if (shown.isEmpty()) return;
  nameBox_->setText(QuoteNames(shown));
  nameBoxShowsSelection_ = true;
}

// Overrides the plain closing of the dialog. The helpers close it through the qualified
// QDialog::accept(), as an unqualified call would come back here without end.
void OpenFileDialog::accept() {
  if (nameBoxShowsSelection_) {
    TakeSelection();
  } else {
    TakeTyped();
  }
}

void OpenFileDialog::Activate(const QModelIndex& index) {
  if (!index.isValid()) return;
  if (model_->IsFolder(index.row())) {
    EnterFolder(model_->Path(index.row()));
  } else {
    accept();
  }
}

// Paths come from the model and not from the box's text, so names need not survive quoting and
// parsing. Folders selected along with files are passed over.
void OpenFileDialog::TakeSelection() {
  QModelIndexList rows = view_->selectionModel()->selectedRows();
  std::ranges::sort(rows, {}, &QModelIndex::row);
  chosen_.clear();
  for (const QModelIndex& row : rows) {
    if (!model_->IsFolder(row.row())) chosen_.push_back(model_->Path(row.row()).native());
  }
  if (!chosen_.empty()) {
    QDialog::accept();
  } else if (rows.size() == 1) {
    // With no file chosen, a single row must be a folder, and is entered. Several folders, or no
    // row at all, leave the dialog as it is.
    EnterFolder(model_->Path(rows.front().row()));
  }
}

void OpenFileDialog::TakeTyped() {
  const TypedNames typed = ParseTypedNames(nameBox_->text());
  if (!typed.valid) {
    QMessageBox::warning(this, windowTitle(),
                         QStringLiteral("Names with blanks or quotes are written each between double quotes, "
                                        "a quote inside a name twice:\n\"first.xyz\" \"say \"\"hi\"\".xyz\""));
    return;
  }
  if (typed.names.isEmpty()) return;
  // Quotes make a name literal, so a file whose name looks like a pattern can still be opened by
  // quoting it.
  if (!typed.quoted && typed.names.size() == 1 && IsPattern(typed.names.front())) {
    model_->SetPatterns(PatternList(typed.names.front()));
    return;
  }
  std::vector<std::filesystem::path> paths;
  for (const QString& name : typed.names) paths.push_back(Resolve(Folder(), name));
  std::error_code error;
  if (paths.size() == 1 && std::filesystem::is_directory(paths.front(), error)) {
    EnterFolder(paths.front());
    // EnterFolder clears only mirrored names, so the typed folder name is removed here; left in
    // place, the next Open would resolve it inside the folder just entered.
    nameBox_->clear();
    return;
  }
  // All or nothing: one bad name leaves chosen_ untouched and the dialog open.
  if (!AllExist(paths)) return;
  chosen_.clear();
  for (const auto& path : paths) chosen_.push_back(path.native());
  QDialog::accept();
}

// Tells, and keeps the dialog open, when a typed name is no file: a mistyped
// name would otherwise only come back as a problem after the run.
bool OpenFileDialog::AllExist(const std::vector<std::filesystem::path>& paths) {
  QStringList missing, folders;
  for (const auto& path : paths) {
    std::error_code error;
    // Links are followed, so a dangling one counts as missing. Where permission is denied the type
    // is unknown, which exists() accepts, and the name passes.
    const auto status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) {
      missing << PathText(quarnel::ForDisplay(path.native()));
    } else if (std::filesystem::is_directory(status)) {
      folders << PathText(quarnel::ForDisplay(path.native()));
    }
  }
  if (missing.isEmpty() && folders.isEmpty()) return true;
  QString text;
  if (!missing.isEmpty()) text += QStringLiteral("File not found:\n%1\n").arg(missing.join(QLatin1Char('\n')));
  if (!folders.isEmpty()) text += QStringLiteral("A folder, not a file:\n%1\n").arg(folders.join(QLatin1Char('\n')));
  text += QStringLiteral("Check the name and try again.");
  QMessageBox::warning(this, windowTitle(), text);
  return false;
}
