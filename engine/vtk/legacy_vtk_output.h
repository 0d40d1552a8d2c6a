// One legacy VTK file at a time, written as its points come and put at its
// path only when it is whole: the point lines go straight into a nameless
// output, after room for the head; the scalars and each carried array wait
// in nameless staging files of their own beside it and are copied in behind
// the cells at the end. Should the number of points come out with other
// digits than expected, the points move to a fresh output.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "file_io.h"
#include "file_policy.h"
#include "output_folder.h"
#include "output_format.h"
#include "point_line_formatter.h"
#include "point_output.h"
#include "text_dialect.h"
#include "vtk_layout.h"

namespace quarnel {

class LegacyVtkOutput final : public PointOutput {
 public:
  LegacyVtkOutput(OutputFormat format, Report report);

  // In a normalising run x and y are written less the minima, which the
  // head names.
  void SetShift(bool normalize, double minX, double minY, bool named) noexcept override {
    formatter_.SetShift(normalize, minX, minY);
    layout_.SetShift(normalize && named && format_.shiftAsFieldData
                         ? std::optional<vtk::Shift>(vtk::Shift{minX, minY})
                         : std::nullopt);
  }

  // Makes a nameless output for `path` in its folder, or staging for a
  // stream it names (output_stream.h). False, with the failure told, when
  // there can be none.
  bool Begin(const std::string& path) override;

  // Leaves room for the head of `expectedPoints` before the points (only
  // its number of digits matters).
  void ReserveHead(std::uint32_t expectedPoints) override;

  // The arrays each point carries besides its z, each staged apart. False,
  // with the failure told, when their staging cannot be made.
  bool StageArrays(const std::vector<CarriedArray>& arrays) override;

  void Take(const SourcePoint& point) override;

  // Returns once every point taken is in the writers.
  void Drain() override { formatter_.Drain(); }

  // Writes the head for `pointCount` points, the cells and the point data
  // after the points. False, with the failure told, when the output cannot
  // be whole.
  bool Finish(std::uint32_t pointCount) override;

  // Names the finished output at its path (see AnonymousFile::PlaceAt);
  // returns 0 or the errno of the failure. A stream has it already.
  int Place(bool replace) noexcept override;

  // Drops whatever the output made: nothing of it stays.
  void Abandon() noexcept override;

 private:
  bool BeginStream();
  void Fail(const std::string& message);
  void FailWriting(int error);
  void FailStaging(int error);
  std::uint64_t FinishStaging(io::BufferedWriter& writer);
  void CopyBack(int fd, std::uint64_t offset, std::uint64_t size);

  OutputFormat format_;
  vtk::Layout layout_;
  Report report_;
  io::BufferedWriter output_;
  io::BufferedWriter pointsWriter_;
  io::BufferedWriter scalarWriter_;
  PointLineFormatter formatter_{pointsWriter_, scalarWriter_};
  std::vector<std::unique_ptr<io::BufferedWriter>> carriedWriters_;  // one per carried array

  // The output being written.
  std::string path_;
  int stream_ = -1;  // the descriptor of a stream the output goes to
  std::string folder_;
  std::optional<files::OutputFolder> outputFolder_;
  files::AnonymousFile points_;  // the output, its points after room for the head
  files::AnonymousFile moved_;   // the output, when the points had to move
  files::AnonymousFile scalars_;
  std::vector<files::AnonymousFile> carriedFiles_;
  std::vector<CarriedArray> arrays_;
  std::size_t pointsAt_ = 0;
  bool failed_ = false;
};

}  // namespace quarnel
