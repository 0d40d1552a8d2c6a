// The conversion run: point files in, legacy VTK 2.0 files out.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "conversion_problem.h"
#include "dialect_sniffer.h"
#include "input_warnings.h"
#include "point_fields.h"
#include "output_format.h"
#include "point_source.h"
#include "text_limits.h"

namespace quarnel {

// The most points one output can hold: the CELLS line counts 2n in 32 bits.
inline constexpr std::uint32_t kMaxPointsPerFile = 2147483647u;

// Called once per path, in processing order (last listed path first), with
// the path's zero-based position in the list, after its output is complete
// and flushed.
using FileConvertedHandler = std::function<void(std::int32_t position)>;

using ProgressHandler = std::function<void(const ReadProgress&)>;

// Called right after an output has been put at its path, with the path's
// position and the output path; not called for outputs left unwritten.
using OutputWrittenHandler = std::function<void(std::int32_t position, const std::string& output)>;

struct ConvertOptions {
  // How lines are cut into the values of a point (see point_fields.h).
  FieldRules fieldRules = FieldRules::Default;
  // Under the default rules, what the user settled of each file's dialect
  // (see dialect_sniffer.h); the rest is sniffed per file.
  ReadingChoices reading;
  // Called at most once per progressInterval while inputs are read.
  ProgressHandler onProgress;
  std::chrono::milliseconds progressInterval{50};
  OutputWrittenHandler onOutputWritten;
  // When set (from a signal handler, say), the run stops at the next line:
  // the output being written is dropped, the earlier ones stay, and the
  // interrupted path is reported. The paths after it get no turn.
  const std::atomic<bool>* cancel = nullptr;
  // When set, tells after the run whether the cancel flag stopped it: a flag
  // set after the last output was put in place stopped nothing.
  bool* stopped = nullptr;
  // When not empty, the output path of each listed path (one each), in
  // place of OutputPathFor's.
  std::vector<std::string> outputs;
  // Whether the output of an input that was warned about is put in place;
  // when not, the earlier file at its path stays, and the input is reported
  // as a problem.
  bool placeWarnedOutputs = true;
  // Points taken from one input at the most; lines past it are not used.
  std::uint32_t maxPointsPerFile = kMaxPointsPerFile;
  // When set, receives the warnings of each path (see input_warnings.h),
  // those of the minimum search included, all together right before its
  // OnFileConverted.
  std::vector<InputWarning>* warnings = nullptr;
  // When set, called once after the minimum search with the minima that
  // every x and y written is shifted by.
  std::function<void(double minX, double minY)> onMinima;
  // Legacy or XML, ASCII or binary, float or double: every output of the
  // run alike.
  OutputFormat format;
  // When not empty, the path of a .vtm index written after the run, naming
  // every output it wrote (XML outputs only: VTK's multiblock reader opens
  // no legacy file). It is not written when the run is stopped or wrote
  // nothing; a failure to write it is a problem of position -1.
  std::string index;
};

// Converts every listed path, from the last to the first, each into the
// path OutputPathFor names. Inputs may be gzip-compressed; "-" is standard
// input (name its output in `options.outputs`). With `normalize`, the
// smallest x and y over all the files are subtracted from every x and y
// written. Every path gets its turn and its OnFileConverted, whatever fails
// (unless the run is cancelled); what failed is returned, one entry per
// affected path, in processing order. Each output replaces what was at its
// path only once it is complete; its staging data lives in nameless files
// beside it (see file_policy.h).
std::vector<ConversionProblem> ConvertFiles(std::span<const std::string> paths, bool normalize,
                                            const FileConvertedHandler& OnFileConverted,
                                            const ConvertOptions& options = {});

// The output path of an input path: its extension replaced by ".vtk" (see
// file_policy.h), or for an XML output by ".vtp" (".pvtp" in pieces).
std::string OutputPathFor(const std::string& inputPath);
std::string OutputPathFor(const std::string& inputPath, const OutputFormat& format);

}  // namespace quarnel
