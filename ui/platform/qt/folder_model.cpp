/*
 * Reads one folder into a sorted vector that the model's rows index directly. Setting a folder or
 * changing the patterns ends in a full relisting within a model reset, so row numbers taken
 * earlier no longer hold.
 */
#include "folder_model.h"

#include <QApplication>
#include <QStyle>

#include <algorithm>
#include <system_error>

#include "natural_order.h"
#include "qt_text.h"

void FolderModel::SetFolder(const std::filesystem::path& folder) {
  folder_ = folder;
  Relist();
}

void FolderModel::SetPatterns(const QStringList& patterns) {
  if (patterns == patterns_) return;
  patterns_ = patterns;
  matchers_ = NamePatterns(patterns);
  Relist();
}

void FolderModel::Relist() {
  beginResetModel();
  entries_.clear();
  listingError_.clear();
  std::error_code& error = listingError_;
  // No folder yet (patterns set first): nothing to list, nothing wrong.
  std::filesystem::directory_iterator it, end;
  if (!folder_.empty()) it = std::filesystem::directory_iterator(folder_, error);
  // An error midway stops the reading, but the entries found so far are still sorted and shown.
  for (; !error && it != end; it.increment(error)) {
    std::string name = it->path().filename().native();
    if (name.empty() || name.front() == '.') continue;
    // Kept apart from `error`, so an entry whose kind cannot be read is treated as a file and does
    // not end the listing.
    std::error_code kindError;
    const bool folder = it->is_directory(kindError);  // a link to a folder counts as one
    QString shown = PathText(name);
    if (!folder && !matchers_.Matches(shown)) continue;
    entries_.push_back({std::move(name), std::move(shown), folder});
  }
  std::ranges::sort(entries_, [](const Entry& a, const Entry& b) {
    if (a.folder != b.folder) return a.folder;
    if (a.shown != b.shown) return NaturalLess(a.shown, b.shown);
    // Entries that read the same are ordered by their bytes, not by the order the directory gave
    // them.
    return a.name < b.name;
  });
  endResetModel();
}

int FolderModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant FolderModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Entry& entry = entries_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole:
      return entry.shown;
    case Qt::DecorationRole:
      return QApplication::style()->standardIcon(entry.folder ? QStyle::SP_DirIcon : QStyle::SP_FileIcon);
    default:
      return {};
  }
}
