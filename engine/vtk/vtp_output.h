// One VTK XML PolyData output at a time (.vtp), or a .pvtp and its pieces,
// written as its points come and put at its path only when it is whole.
// Each array (Z_Value, the carried arrays, the points, the vertices'
// connectivity and offsets) is compressed a block of points at a time, on
// a second thread, into a nameless staging file of its own; at the end the
// head is written with the offsets the staged sizes give, and the blocks
// are copied in behind it. Memory stays flat whatever the number of points.
//
// Pieces are cut at block boundaries into nearly equal runs of blocks; for
// a small input the blocks are made smaller so that each piece gets
// several. Every piece's cells count from 0, so the pieces share the
// connectivity and offsets blocks staged for the first points.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "batch_worker.h"
#include "file_io.h"
#include "file_policy.h"
#include "output_folder.h"
#include "output_format.h"
#include "point_output.h"
#include "staged_array.h"
#include "text_dialect.h"
#include "vtk_xml_text.h"
#include "xml_point_blocks.h"

namespace quarnel {

class VtpOutput final : public PointOutput {
 public:
  VtpOutput(OutputFormat format, Report report);
  ~VtpOutput() override;

  void SetShift(bool normalize, double minX, double minY, bool named) noexcept override;

  // Makes a nameless output for `path` (the .vtp, or the .pvtp of pieces)
  // in its folder, or staging for a stream it names. False, with the
  // failure told, when there can be none.
  bool Begin(const std::string& path) override;

  // Sizes the blocks so that pieces of `expectedPoints` get several each.
  void ReserveHead(std::uint32_t expectedPoints) override;

  bool StageArrays(const std::vector<CarriedArray>& arrays) override;

  void Take(const SourcePoint& point) override;

  void Drain() override;

  // Writes the output (each piece, then the .pvtp) of `pointCount` points.
  bool Finish(std::uint32_t pointCount) override;

  // Puts the pieces, then the .vtp or .pvtp at their paths; 0 or the errno
  // of the failure. A stream has the output already.
  int Place(bool replace) noexcept override;

  void Abandon() noexcept override;

 private:
  void Fail(const std::string& message);
  void FailStaging(int error);
  void Encode(PointBlock& block);
  bool BeginPieces();
  bool WritePiece(int fd, std::size_t piece, std::size_t pieces, std::uint32_t pointCount);
  bool WriteText(int fd, const std::string& text);
  [[nodiscard]] std::vector<std::string> StalePiecesOfReplaced() const noexcept;
  [[nodiscard]] std::size_t BlockOfPiece(std::size_t piece, std::size_t pieces) const noexcept;

  OutputFormat format_;
  Report report_;
  std::optional<vtk::Shift> shift_;
  bool shiftNamed_ = false;
  std::uint32_t blockPoints_;
  io::BufferedWriter output_;

  std::string path_;
  int stream_ = -1;
  std::string folder_;
  std::optional<files::OutputFolder> outputFolder_;
  files::AnonymousFile main_;  // the .vtp, or the .pvtp

  // Pieces: their folder (beside the .pvtp, named as it without its
  // extension), whether this output made it, and the pieces in it.
  std::string piecesFolder_;
  bool madePiecesFolder_ = false;
  std::optional<files::OutputFolder> piecesFolderFd_;
  std::vector<files::AnonymousFile> pieceFiles_;

  std::vector<vtk::XmlArray> arrays_;
  std::optional<XmlPointEncoder> encoder_;
  std::vector<std::unique_ptr<StagedArray>> staged_;
  std::vector<StagedArray*> stagedOrder_;
  // The arrays a second worker compresses while the first compresses the
  // others: about half of the bytes each.
  struct CompressionJob {
    std::vector<StagedArray*> arrays;
  };
  std::vector<StagedArray*> helped_;
  std::vector<StagedArray*> unhelped_;
  BatchWorker<CompressionJob> helper_;
  std::size_t stride_ = 3;
  std::uint64_t taken_ = 0;
  bool failed_ = false;
  BatchWorker<PointBlock> worker_;  // last: its thread uses the members above
};

}  // namespace quarnel
