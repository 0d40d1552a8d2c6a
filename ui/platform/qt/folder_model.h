// The listing of one folder for the open-file dialog: its sub-folders, then
// its files that match the name patterns, each in natural order
// (natural_order.h). Entries keep
// their names as the file system's bytes, so that a name in any encoding
// can be shown, chosen and opened.
#pragma once

#include <QAbstractListModel>
#include <QStringList>

#include "file_types.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

class FolderModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  // Lists `folder` anew; hidden entries (names starting with '.') are left out.
  void SetFolder(const std::filesystem::path& folder);
  // Narrows the files listed to those whose name matches one of `patterns`
  // (wildcards, case ignored). Folders are always listed.
  void SetPatterns(const QStringList& patterns);

  const std::filesystem::path& Folder() const { return folder_; }
  // Why the folder could not be listed (in full), or no error.
  const std::error_code& ListingError() const { return listingError_; }
  const QStringList& Patterns() const { return patterns_; }
  std::filesystem::path Path(int row) const { return folder_ / entries_[static_cast<std::size_t>(row)].name; }
  bool IsFolder(int row) const { return entries_[static_cast<std::size_t>(row)].folder; }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  struct Entry {
    std::string name;  // the bytes
    QString shown;
    bool folder = false;
  };

  void Relist();

  std::filesystem::path folder_;
  QStringList patterns_;
  NamePatterns matchers_;
  std::vector<Entry> entries_;
  std::error_code listingError_;
};
