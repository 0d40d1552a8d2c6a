#include "open_file_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <system_error>

#include "display_text.h"
#include "folder_model.h"
#include "qt_text.h"
#include "typed_names.h"

namespace {

QStringList PatternList(const QString& text) { return text.split(QLatin1Char(';'), Qt::SkipEmptyParts); }

// Without "." and ".." parts and without a closing '/' (but "/" itself).
std::filesystem::path Normal(const std::filesystem::path& folder) {
  std::filesystem::path normal = folder.lexically_normal();
  if (!normal.has_filename() && normal.has_relative_path()) normal = normal.parent_path();
  return normal;
}

std::filesystem::path StartFolder() {
  std::error_code error;
  std::filesystem::path folder = std::filesystem::current_path(error);
  return error ? std::filesystem::path("/") : folder;
}

}  // namespace

OpenFileDialog::OpenFileDialog(QWidget* parent, bool multiSelect, const QString& filter) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Open"));

  lookIn_ = new QComboBox(this);
  lookIn_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  lookIn_->setMinimumContentsLength(30);
  auto* up = new QToolButton(this);
  up->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent, nullptr, this));
  up->setToolTip(QStringLiteral("Parent folder"));
  up->setFocusPolicy(Qt::NoFocus);

  model_ = new FolderModel(this);
  view_ = new QListView(this);
  view_->setModel(model_);
  view_->setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  view_->setUniformItemSizes(true);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);

  nameBox_ = new QLineEdit(this);
  nameBox_->setMaxLength(std::numeric_limits<int>::max());
  fileTypes_ = new QComboBox(this);
  fileTypes_->addItem(filter);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel, Qt::Vertical, this);
  open_ = buttons->button(QDialogButtonBox::Open);
  open_->setDefault(true);

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("Look in:"), this));
  top->addWidget(lookIn_, 1);
  top->addWidget(up);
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

  connect(up, &QToolButton::clicked, this, [this] { EnterFolder(Folder().parent_path()); });
  connect(lookIn_, &QComboBox::activated, this, [this](int i) {
    if (i >= 0 && static_cast<std::size_t>(i) < lookInFolders_.size()) EnterFolder(lookInFolders_[static_cast<std::size_t>(i)]);
  });
  connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { ShowSelection(); });
  connect(view_, &QListView::doubleClicked, this, [this](const QModelIndex& index) { Activate(index); });
  connect(nameBox_, &QLineEdit::textEdited, this, [this] { nameBoxShowsSelection_ = false; });
  connect(buttons, &QDialogButtonBox::accepted, this, &OpenFileDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  model_->SetPatterns(PatternList(filter));
  EnterFolder(StartFolder());
  nameBox_->setFocus();
}

const std::filesystem::path& OpenFileDialog::Folder() const { return model_->Folder(); }

void OpenFileDialog::SetNameBox(const QString& text) {
  nameBox_->setText(text);
  nameBoxShowsSelection_ = false;
  const TypedNames typed = ParseTypedNames(text);
  if (!typed.quoted && typed.names.size() == 1 && IsPattern(typed.names.front())) {
    model_->SetPatterns(PatternList(typed.names.front()));
  }
}

void OpenFileDialog::EnterFolder(const std::filesystem::path& folder) {
  model_->SetFolder(Normal(folder));
  FillLookIn();
  if (const std::error_code& error = model_->ListingError()) {
    // An empty or short listing must not pass for the folder's contents.
    QMessageBox::warning(this, windowTitle(),
                         QStringLiteral("Cannot list the folder %1: %2")
                             .arg(PathText(quarnel::ForDisplay(Folder().native())),
                                  QString::fromStdString(error.message())));
  }
  if (nameBoxShowsSelection_) {
    nameBox_->clear();
    nameBoxShowsSelection_ = false;
  }
}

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
  std::ranges::sort(rows, {}, &QModelIndex::row);
  QStringList files, folders;
  for (const QModelIndex& row : rows) (model_->IsFolder(row.row()) ? folders : files) << row.data().toString();
  const QStringList& shown = files.isEmpty() && folders.size() == 1 ? folders : files;
  if (shown.isEmpty()) return;
  nameBox_->setText(QuoteNames(shown));
  nameBoxShowsSelection_ = true;
}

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
  if (!typed.quoted && typed.names.size() == 1 && IsPattern(typed.names.front())) {
    model_->SetPatterns(PatternList(typed.names.front()));
    return;
  }
  std::vector<std::filesystem::path> paths;
  for (const QString& name : typed.names) paths.push_back((Folder() / PathBytes(name)).lexically_normal());
  std::error_code error;
  if (paths.size() == 1 && std::filesystem::is_directory(paths.front(), error)) {
    EnterFolder(paths.front());
    nameBox_->clear();
    return;
  }
  chosen_.clear();
  for (const auto& path : paths) chosen_.push_back(path.native());
  QDialog::accept();
}
