#include "vtp_output.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string_view>
#include <system_error>
#include <thread>

#include "filesystem_path.h"
#include "output_stream.h"
#include "output_target.h"
#include "piece_paths.h"

namespace quarnel {
namespace {

constexpr std::size_t kWriteBufferSize = 1 << 20;

BlockValues ValuesOf(vtk::XmlType type) noexcept {
  return type == vtk::XmlType::Float32 || type == vtk::XmlType::Float64 ? BlockValues::Measured
                                                                        : BlockValues::Counted;
}

// Points a block: 96 KiB of float points, 32 KiB of Z_Value.
constexpr std::uint32_t kBlockPoints = 8192;
// With pieces, blocks shrink to this for small inputs, so that each piece
// gets about kBlocksPerPiece of them.
constexpr std::uint32_t kMinBlockPoints = 64;
constexpr std::uint64_t kBlocksPerPiece = 16;

std::string ErrorText(int error) { return std::strerror(error); }

// A message of several parts, joined without temporaries (which GCC 12
// takes for overlapping copies).
std::string Words(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (const std::string_view part : parts) text += part;
  return text;
}

}  // namespace

VtpOutput::VtpOutput(OutputFormat format, Report report)
    : format_(format),
      report_(std::move(report)),
      blockPoints_(kBlockPoints),
      output_(kWriteBufferSize),
      helper_(
          [](CompressionJob& job) {
            for (StagedArray* array : job.arrays) array->StageBlock();
          },
          std::thread::hardware_concurrency() > 1),
      worker_([this](PointBlock& block) { Encode(block); },
              std::thread::hardware_concurrency() > 1) {}

VtpOutput::~VtpOutput() { Abandon(); }

void VtpOutput::SetShift(bool normalize, double minX, double minY, bool named) noexcept {
  shift_.reset();
  if (normalize) shift_ = vtk::Shift{minX, minY};
  shiftNamed_ = named;
}

void VtpOutput::Fail(const std::string& message) {
  failed_ = true;
  report_(message);
}

void VtpOutput::FailStaging(int error) {
  if (!failed_) Fail(Words({"cannot create staging data in ", folder_, ": ", ErrorText(error)}));
}

bool VtpOutput::Begin(const std::string& path) {
  Abandon();
  failed_ = false;
  path_ = path;
  stream_ = files::StreamOfOutput(path);
  if (stream_ >= 0) {
    if (format_.pieces > 0) {
      Fail(Words({"pieces are files of their own: ", path, " is a stream"}));
      return false;
    }
    // The output waits in staging in the folder for temporary files.
    std::error_code error;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    folder_ = error ? std::filesystem::path(".").string() : temporary.string();
    outputFolder_.emplace(folder_);
    return true;
  }
  folder_ = files::FolderOf(path);
  outputFolder_.emplace(folder_);
  if (const std::string refusal = files::RefusalOf(*outputFolder_, path); !refusal.empty()) {
    Fail(refusal);
    return false;
  }
  main_ = files::AnonymousFile(*outputFolder_, files::AnonymousFile::Kind::Output);
  if (main_.fd() < 0) {
    Fail(files::CannotCreate(path, folder_, main_.error()));
    return false;
  }
  return format_.pieces == 0 || BeginPieces();
}

// The pieces' folder is the output's path without its extension; it is
// made only when the pieces are written.
bool VtpOutput::BeginPieces() {
  piecesFolder_ = PiecesFolderOf(path_);
  if (piecesFolder_.empty()) {
    Fail(Words({path_, " has no extension to drop for the folder of its pieces"}));
    return false;
  }
  std::error_code error;
  const auto status = std::filesystem::symlink_status(files::FsPath(piecesFolder_), error);
  if (std::filesystem::exists(status) && !std::filesystem::is_directory(status)) {
    Fail(Words({piecesFolder_, " exists and is not a folder; the pieces of ", path_,
                " cannot go there"}));
    return false;
  }
  return true;
}

void VtpOutput::ReserveHead(std::uint32_t expectedPoints) {
  blockPoints_ = kBlockPoints;
  if (format_.pieces > 1) {
    const std::uint64_t share = expectedPoints / (format_.pieces * kBlocksPerPiece);
    blockPoints_ = static_cast<std::uint32_t>(
        std::clamp<std::uint64_t>(std::bit_floor(share), kMinBlockPoints, kBlockPoints));
  }
}

bool VtpOutput::StageArrays(const std::vector<CarriedArray>& arrays) {
  arrays_ = XmlArraysOf(arrays, format_.precision);
  encoder_.emplace(format_.precision, arrays);
  if (shift_) encoder_->SetShift(true, shift_->x, shift_->y);
  stride_ = 3;
  for (const CarriedArray& array : arrays) stride_ += static_cast<std::size_t>(array.components());
  staged_.clear();
  stagedOrder_.clear();
  helped_.clear();
  unhelped_.clear();
  std::size_t helpedBytes = 0;
  std::size_t unhelpedBytes = 0;
  for (const vtk::XmlArray& array : arrays_) {
    staged_.push_back(
        std::make_unique<StagedArray>(format_.compression, ValuesOf(array.type),
                                      array.pointBytes(), blockPoints_));
    stagedOrder_.push_back(staged_.back().get());
    const bool helped = helpedBytes < unhelpedBytes;
    (helped ? helped_ : unhelped_).push_back(staged_.back().get());
    (helped ? helpedBytes : unhelpedBytes) += array.pointBytes();
    if (const int error = staged_.back()->Open(*outputFolder_); error != 0) FailStaging(error);
  }
  taken_ = 0;
  worker_.Filling().values.clear();
  return !failed_;
}

void VtpOutput::Take(const SourcePoint& point) {
  PointBlock& block = worker_.Filling();
  if (block.values.empty()) {
    block.stride = stride_;
    block.first = taken_;
    block.values.reserve(blockPoints_ * stride_);
  }
  block.values.push_back(point.x);
  block.values.push_back(point.y);
  block.values.push_back(point.z);
  block.values.insert(block.values.end(), point.carried, point.carried + (stride_ - 3));
  ++taken_;
  if (block.values.size() == blockPoints_ * stride_) worker_.Hand();
}

void VtpOutput::Encode(PointBlock& block) {
  encoder_->Fill(block, stagedOrder_);
  helper_.Filling().arrays = helped_;
  helper_.Hand();
  for (StagedArray* array : unhelped_) array->StageBlock();
  helper_.Drain();
  block.values.clear();
}

void VtpOutput::Drain() {
  if (!worker_.Filling().values.empty()) worker_.Hand();
  worker_.Drain();
}

// The first block of a piece: the blocks are parted as evenly as whole
// blocks can be.
std::size_t VtpOutput::BlockOfPiece(std::size_t piece, std::size_t pieces) const noexcept {
  return piece * staged_.front()->blocks() / pieces;
}

// Writes piece `piece` of `pieces` into `fd`: its blocks of every array,
// with connectivity and offsets counted from its first point.
bool VtpOutput::WritePiece(int fd, std::size_t piece, std::size_t pieces,
                           std::uint32_t pointCount) {
  const std::size_t blocks = staged_.front()->blocks();
  const std::size_t first = BlockOfPiece(piece, pieces);
  const std::size_t last = BlockOfPiece(piece + 1, pieces);
  const std::size_t own = last - first;
  const std::uint64_t lastBlockPoints =
      blocks == 0 ? 0 : pointCount - static_cast<std::uint64_t>(blocks - 1) * blockPoints_;
  const std::uint64_t points =
      last == blocks && own > 0 ? (own - 1) * std::uint64_t{blockPoints_} + lastBlockPoints
                                : own * std::uint64_t{blockPoints_};

  // The connectivity and offsets are those staged for the first `own`
  // blocks; only a last piece's partial block, counted from elsewhere than
  // the output's last block, is compressed apart.
  std::optional<LooseBlock> tails[2];
  const std::size_t indexArrays = arrays_.size() - 2;
  if (last == blocks && own > 0 && first > 0 && lastBlockPoints < blockPoints_) {
    const auto tailPoints = static_cast<std::uint32_t>(lastBlockPoints);
    const std::uint64_t tailFirst = (own - 1) * std::uint64_t{blockPoints_};
    std::vector<char> raw(tailPoints * sizeof(std::int32_t));
    XmlPointEncoder::Connectivity(raw, tailFirst, tailPoints);
    tails[0] = staged_[indexArrays]->Loose(raw, tailPoints);
    XmlPointEncoder::Offsets(raw, tailFirst, tailPoints);
    tails[1] = staged_[indexArrays + 1]->Loose(raw, tailPoints);
  }
  const auto rangeOf = [&](std::size_t a) {
    const bool index = a >= indexArrays;
    const LooseBlock* tail = index && tails[a - indexArrays] ? &*tails[a - indexArrays] : nullptr;
    return std::tuple{index ? 0 : first, index ? own : last, tail};
  };

  std::vector<std::uint64_t> sizes;
  for (std::size_t a = 0; a < arrays_.size(); ++a) {
    const auto [from, to, tail] = rangeOf(a);
    sizes.push_back(staged_[a]->AppendedSize(from, to, tail));
  }
  output_.Attach(fd);
  output_.Write(vtk::PolyDataHead(points, arrays_, sizes, format_.compression,
                                  shiftNamed_ ? shift_ : std::nullopt));
  std::string failure;
  for (std::size_t a = 0; a < arrays_.size() && failure.empty(); ++a) {
    const auto [from, to, tail] = rangeOf(a);
    staged_[a]->WriteAppended(output_, from, to, tail, failure);
  }
  output_.Write(vtk::PolyDataEnd());
  if (!failure.empty()) {
    output_.Finish();
    Fail(failure);
    return false;
  }
  if (!output_.Finish()) {
    Fail(Words({"cannot write output ", path_, ": ", ErrorText(output_.error())}));
    return false;
  }
  return true;
}

bool VtpOutput::WriteText(int fd, const std::string& text) {
  output_.Attach(fd);
  output_.Write(text);
  if (output_.Finish()) return true;
  Fail(Words({"cannot write output ", path_, ": ", ErrorText(output_.error())}));
  return false;
}

bool VtpOutput::Finish(std::uint32_t pointCount) {
  for (const auto& array : staged_) {
    int error = 0;
    if (!array->Finish(error) && !failed_) Fail(Words({"cannot write staging data: ", ErrorText(error)}));
  }
  if (failed_) return false;
  if (format_.pieces == 0) {
    return WritePiece(stream_ >= 0 ? stream_ : main_.fd(), 0, 1, pointCount);
  }

  std::error_code error;
  madePiecesFolder_ = std::filesystem::create_directory(files::FsPath(piecesFolder_), error);
  if (error) {
    Fail(Words({"cannot make the folder of the pieces ", piecesFolder_, ": ", error.message()}));
    return false;
  }
  piecesFolderFd_.emplace(piecesFolder_);
  std::vector<std::string> sources;
  for (std::size_t p = 0; p < format_.pieces; ++p) {
    pieceFiles_.emplace_back(*piecesFolderFd_, files::AnonymousFile::Kind::Output);
    if (pieceFiles_.back().fd() < 0) {
      Fail(files::CannotCreate(path_, piecesFolder_, pieceFiles_.back().error()));
      return false;
    }
    if (!WritePiece(pieceFiles_.back().fd(), p, format_.pieces, pointCount)) return false;
    sources.push_back(PieceSource(path_, p));
  }
  return WriteText(main_.fd(), vtk::ParallelPolyData(arrays_, sources));
}

int VtpOutput::Place(bool replace) noexcept {
  if (stream_ >= 0) return 0;  // written into the stream already
  // Without `replace`, a file at the path keeps the pieces from moving.
  if (!replace && files::OccupantOf(path_) != files::Occupant::Nothing) return EEXIST;
  const std::vector<std::string> stale = StalePiecesOfReplaced();
  for (std::size_t p = 0; p < pieceFiles_.size(); ++p) {
    if (const int error = pieceFiles_[p].PlaceAt(PiecePath(path_, p), true); error != 0) {
      return error;
    }
  }
  madePiecesFolder_ = false;  // it holds pieces now
  if (const int error = main_.PlaceAt(path_, replace); error != 0) return error;
  // In the pieces' folder as opened, as the new pieces were put there; one
  // left is as before: named by nothing.
  for (const std::string& piece : stale) files::RemoveFrom(*piecesFolderFd_, files::NameOf(piece));
  return 0;
}

// The pieces the .pvtp at the path names beyond this output's pieces, to be
// removed once it is replaced. A .pvtp is a few lines a piece: one larger
// than a megabyte is none of ours, and names nothing to remove.
std::vector<std::string> VtpOutput::StalePiecesOfReplaced() const noexcept {
  if (pieceFiles_.empty()) return {};
  constexpr std::streamsize kLargestIndex = 1 << 20;
  try {
    std::ifstream in(files::FsPath(path_), std::ios::binary);
    std::string text(kLargestIndex + 1, '\0');
    in.read(text.data(), kLargestIndex + 1);
    if (in.gcount() > kLargestIndex) return {};
    text.resize(static_cast<std::size_t>(in.gcount()));
    return StalePieces(text, path_, pieceFiles_.size());
  } catch (...) {
    return {};  // out of memory: the old pieces stay
  }
}

void VtpOutput::Abandon() noexcept {
  worker_.Drain();
  worker_.Filling().values.clear();
  main_.Drop();
  pieceFiles_.clear();
  piecesFolderFd_.reset();
  if (madePiecesFolder_) {
    std::error_code error;
    std::filesystem::remove(files::FsPath(piecesFolder_), error);  // only while it is empty
    madePiecesFolder_ = false;
  }
  helped_.clear();
  unhelped_.clear();
  staged_.clear();
  stagedOrder_.clear();
}

}  // namespace quarnel
