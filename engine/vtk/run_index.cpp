/*
 * Builds the whole index in memory, one entry for each output with its file or its pieces, then
 * writes it to a nameless file and puts that at the index's path. Failures come back as words, and
 * an empty string means success. Until the last step nothing stands at the path, so an early
 * return leaves an earlier index as it was.
 */
#include "run_index.h"

#include <cstring>
#include <filesystem>
#include <vector>

#include "file_io.h"
#include "filesystem_path.h"
#include "file_policy.h"
#include "output_folder.h"
#include "output_target.h"
#include "piece_paths.h"

namespace quarnel {
namespace {

// A dataset's name in the index: its file's name without the extension.
std::string NameInIndex(const std::string& output) {
  const std::string name = files::NameOf(output);
  const std::size_t dot = name.rfind('.');
  // A name that only starts with a dot is kept whole, as it would be empty otherwise.
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace

std::string IndexedPath(const std::string& indexPath, const std::string& output) {
  std::error_code error;
  const std::filesystem::path folder =
      std::filesystem::absolute(files::FsPath(files::FolderOf(indexPath)), error).lexically_normal();
  const std::filesystem::path file = std::filesystem::absolute(files::FsPath(output), error).lexically_normal();
  if (error) return output;
  // This compares the paths part by part without looking at the disk, so both were made absolute
  // and normalised first. With the index in /s and the output at /s/a/t.vtk it gives a/t.vtk.
  const std::filesystem::path relative = file.lexically_relative(folder);
  // There is no relative path between different roots, such as two drives; the absolute path is
  // named then.
  return files::GenericUtf8(relative.empty() ? file : relative);
}

std::string WriteRunIndex(const std::string& indexPath, std::span<const std::string> outputs,
                          std::size_t pieces, const std::optional<vtk::Shift>& shift) {
  // VTK's multiblock reader opens no .pvtp: it is given the pieces.
  std::vector<vtk::IndexEntry> entries;
  for (const std::string& output : outputs) {
    vtk::IndexEntry& entry = entries.emplace_back();
    entry.name = NameInIndex(output);
    entry.pieces = pieces > 0;
    if (pieces == 0) entry.files.push_back(IndexedPath(indexPath, output));
    for (std::size_t p = 0; p < pieces; ++p) {
      entry.files.push_back(IndexedPath(indexPath, PiecePath(output, p)));
    }
  }
  const std::string text = vtk::MultiBlockIndex(entries, shift);

  const std::string folder = files::FolderOf(indexPath);
  const files::OutputFolder outputFolder(folder);
  if (std::string refusal = files::RefusalOf(outputFolder, indexPath); !refusal.empty()) {
    return refusal;
  }
  files::AnonymousFile file(outputFolder, files::AnonymousFile::Kind::Output);
  if (file.fd() < 0) return files::CannotCreate(indexPath, folder, file.error());
  io::BufferedWriter writer(text.size() + 1);
  writer.Attach(file.fd());
  writer.Write(text);
  std::string failure;
  // The result of the write is looked at here, before placing, so that a partly written index does
  // not replace a whole one.
  if (!writer.Finish()) {
    failure.append("cannot write ").append(indexPath).append(": ");
    return failure.append(std::strerror(writer.error()));
  }
  if (const int error = file.PlaceAt(indexPath, true); error != 0) {
    failure.append("cannot put ").append(indexPath).append(" in place: ");
    return failure.append(std::strerror(error));
  }
  return failure;
}

}  // namespace quarnel
