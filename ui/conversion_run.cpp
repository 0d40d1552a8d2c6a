/*
 * Runs the engine's ConvertFiles on a worker and queues each of its reports as a call to the
 * matching RunEvents handler on the window's thread, while warnings, problems and the stopped flag
 * gather in one RunOutcome.
 */
#include "conversion_run.h"

#include "platform/background_run.h"

RunOutcome ConvertOnWorker(std::span<const std::string> paths, bool normalise, const RunEvents& events,
                           std::atomic<bool>& stop) {
  RunOutcome outcome;
  quarnel::ConvertOptions options;
  options.warnings = &outcome.warnings;
  options.cancel = &stop;
  options.stopped = &outcome.stopped;
  BackgroundRun run;
  // Each report is copied into the call that carries it to the window.
  options.onProgress = [&](const quarnel::ReadProgress& progress) {
    run.Queue([&events, progress] { events.progress(progress); });
  };
  options.onMinima = [&](double minX, double minY) { run.Queue([&events, minX, minY] { events.minima(minX, minY); }); };
  options.onOutputWritten = [&](std::int32_t position, const std::string& output) {
    run.Queue([&events, position, output] { events.outputWritten(position, output); });
  };
  // Execute returns only after the worker has ended and the queued calls have run, so the
  // references captured above stay valid and outcome needs no lock. An exception from ConvertFiles
  // is rethrown here, and the outcome is then lost.
  run.Execute(
      [&] {
        outcome.problems = quarnel::ConvertFiles(
            paths, normalise,
            [&](std::int32_t position) { run.Queue([&events, position] { events.fileConverted(position); }); },
            options);
      },
      stop);
  return outcome;
}
