#include "legacy_vtk_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

#include "carried_values.h"
#include "output_stream.h"
#include "output_target.h"

namespace quarnel {
namespace {

constexpr std::size_t kWriteBufferSize = 1 << 20;
constexpr std::size_t kCarriedBufferSize = 1 << 18;
// How much of an output is written before its writeback to the disk is
// started: the sync before it is placed then waits for about this much.
constexpr std::uint64_t kWritebackStep = 4 << 20;

std::string ErrorText(int error) { return std::strerror(error); }

}  // namespace

LegacyVtkOutput::LegacyVtkOutput(OutputFormat format, Report report)
    : format_(format),
      layout_(format),
      report_(std::move(report)),
      output_(kWriteBufferSize),
      pointsWriter_(kWriteBufferSize),
      scalarWriter_(kWriteBufferSize) {
  formatter_.SetFormat(format);
}

void LegacyVtkOutput::Fail(const std::string& message) {
  failed_ = true;
  report_(message);
}

void LegacyVtkOutput::FailStaging(int error) {
  std::string message = "cannot create staging data in ";
  message += folder_;
  message += ": ";
  message += ErrorText(error);
  Fail(message);
}

void LegacyVtkOutput::FailWriting(int error) {
  Fail("cannot write output " + path_ + ": " + ErrorText(error));
}

bool LegacyVtkOutput::Begin(const std::string& path) {
  Abandon();
  failed_ = false;
  path_ = path;
  stream_ = files::StreamOfOutput(path);
  // A file that will be placed goes to its disk as it grows; a stream is
  // neither synced nor placed, and its staging data never lands.
  for (io::BufferedWriter* writer : {&pointsWriter_, &output_}) {
    writer->WriteBackEvery(stream_ >= 0 ? 0 : kWritebackStep);
  }
  if (stream_ >= 0) return BeginStream();
  folder_ = files::FolderOf(path);
  // Opened once: all that follows happens in this folder, even should its
  // path lead elsewhere meanwhile.
  outputFolder_.emplace(folder_);
  if (const std::string refusal = files::RefusalOf(*outputFolder_, path); !refusal.empty()) {
    Fail(refusal);
    return false;
  }
  points_ = files::AnonymousFile(*outputFolder_, files::AnonymousFile::Kind::Output);
  if (points_.fd() < 0) {
    Fail(files::CannotCreate(path, folder_, points_.error()));
    return false;
  }
  scalars_ = files::AnonymousFile(*outputFolder_, files::AnonymousFile::Kind::Staging);
  scalarWriter_.Attach(scalars_.fd());
  if (scalars_.fd() < 0 && !failed_) {
    FailStaging(scalars_.error());
  }
  return !failed_;
}

// A stream takes the output from its head on, once the points are counted:
// they wait in a staging file in the folder for temporary files, as the
// scalars do.
bool LegacyVtkOutput::BeginStream() {
  std::error_code error;
  std::string temp = std::filesystem::temp_directory_path(error).string();
  folder_ = error ? std::string(".") : std::move(temp);
  outputFolder_.emplace(folder_);
  points_ = files::AnonymousFile(*outputFolder_, files::AnonymousFile::Kind::Staging);
  scalars_ = files::AnonymousFile(*outputFolder_, files::AnonymousFile::Kind::Staging);
  scalarWriter_.Attach(scalars_.fd());
  for (const files::AnonymousFile* staging : {&points_, &scalars_}) {
    if (staging->fd() < 0 && !failed_) {
      FailStaging(staging->error());
    }
  }
  return !failed_;
}

void LegacyVtkOutput::ReserveHead(std::uint32_t expectedPoints) {
  if (stream_ >= 0) {
    pointsAt_ = 0;
    pointsWriter_.Attach(points_.fd());
    return;
  }
  pointsAt_ = layout_.Head(expectedPoints).size();
  if (::lseek(points_.fd(), static_cast<off_t>(pointsAt_), SEEK_SET) < 0) FailWriting(errno);
  pointsWriter_.Attach(points_.fd());
}

bool LegacyVtkOutput::StageArrays(const std::vector<CarriedArray>& arrays) {
  arrays_ = arrays;
  while (carriedWriters_.size() < arrays.size()) {
    carriedWriters_.push_back(std::make_unique<io::BufferedWriter>(kCarriedBufferSize));
  }
  for (std::size_t a = 0; a < arrays.size(); ++a) {
    carriedFiles_.emplace_back(*outputFolder_, files::AnonymousFile::Kind::Staging);
    carriedWriters_[a]->Attach(carriedFiles_.back().fd());
    if (carriedFiles_.back().fd() < 0 && !failed_) {
      FailStaging(carriedFiles_.back().error());
    }
  }
  return !failed_;
}

void LegacyVtkOutput::Take(const SourcePoint& point) {
  PointRecord record{point.x, point.y, point.z};
  if (point.written != nullptr) record.written = *point.written;
  formatter_.Add(record);
  const double* values = point.carried;
  for (std::size_t a = 0; a < arrays_.size(); ++a) {
    WriteCarriedValues(*carriedWriters_[a], arrays_[a], values, format_);
    values += arrays_[a].components();
  }
}

// Writes out the staging data that `writer` holds; returns its size.
std::uint64_t LegacyVtkOutput::FinishStaging(io::BufferedWriter& writer) {
  const std::uint64_t size = writer.bytesWritten();
  // Staging that was never made has been told already.
  if (!writer.Finish() && !failed_) Fail("cannot write staging data: " + ErrorText(writer.error()));
  return size;
}

// Copies `size` bytes of `fd` from `offset` on into the output.
void LegacyVtkOutput::CopyBack(int fd, std::uint64_t offset, std::uint64_t size) {
  int error = 0;
  const std::int64_t copied = ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) >= 0
                                  ? output_.CopyFrom(fd, size, error)
                                  : (error = errno, -1);
  if (copied < 0) {
    Fail("cannot read staging data back: " + ErrorText(error));
  } else if (static_cast<std::uint64_t>(copied) != size) {
    Fail("staging data did not read back as written");
  }
}

bool LegacyVtkOutput::Finish(std::uint32_t pointCount) {
  const std::uint64_t pointBytes = pointsWriter_.bytesWritten();
  if (!pointsWriter_.Finish() && !failed_) FailWriting(pointsWriter_.error());
  const std::uint64_t scalarBytes = FinishStaging(scalarWriter_);

  const std::string head = layout_.Head(pointCount);
  if (!failed_ && stream_ >= 0) {
    output_.Attach(stream_);
    output_.Write(head);
    CopyBack(points_.fd(), 0, pointBytes);
  } else if (!failed_ && head.size() == pointsAt_) {
    output_.Attach(points_.fd());  // its position is right after the points
    output_.WriteAt(0, head);
  } else if (!failed_) {
    moved_ = files::AnonymousFile(*outputFolder_, files::AnonymousFile::Kind::Output);
    output_.Attach(moved_.fd());
    if (moved_.fd() < 0) {
      Fail(files::CannotCreate(path_, folder_, moved_.error()));
    } else {
      output_.Write(head);
      CopyBack(points_.fd(), pointsAt_, pointBytes);
    }
  }
  std::vector<std::uint64_t> carriedBytes;
  for (std::size_t a = 0; a < arrays_.size(); ++a) {
    carriedBytes.push_back(FinishStaging(*carriedWriters_[a]));
  }
  if (!failed_) {
    layout_.WriteCellsAndPointDataHeader(output_, pointCount);
    CopyBack(scalars_.fd(), 0, scalarBytes);
    output_.Write(layout_.Tail());
    for (std::size_t a = 0; a < arrays_.size() && !failed_; ++a) {
      output_.Write(layout_.ArrayHead(arrays_[a]));
      CopyBack(carriedFiles_[a].fd(), 0, carriedBytes[a]);
      output_.Write(layout_.Tail());
    }
  }
  scalars_.Drop();
  carriedFiles_.clear();
  if (!failed_ && !output_.Finish()) FailWriting(output_.error());
  return !failed_;
}

int LegacyVtkOutput::Place(bool replace) noexcept {
  if (stream_ >= 0) return 0;  // written into the stream already
  files::AnonymousFile& finished = moved_.fd() >= 0 ? moved_ : points_;
  return finished.PlaceAt(path_, replace);
}

void LegacyVtkOutput::Abandon() noexcept {
  points_.Drop();
  moved_.Drop();
  scalars_.Drop();
  carriedFiles_.clear();
  arrays_.clear();
}

}  // namespace quarnel
