/*
 * Writes one set of generated points through StagingFormatter twice, without and with its worker,
 * and compares the files read back.
 */
#include "staging_formatter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/temp_dir.h"

namespace quarnel {
namespace {

// Formats the same records with and without the worker thread, across many
// batch boundaries and two drains, and expects the same bytes.
TEST(StagingFormatter, WorkerThreadWritesTheSameBytes) {
  testing::TempDir dir;
  // The fixed seed gives the same records on each run, so a failure can be repeated.
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> coordinate(-1e7, 1e7);
  std::vector<PointRecord> records;
  for (int i = 0; i < 20000; ++i) {
    const double x = coordinate(random);
    records.push_back({Difference(x, 12.5), coordinate(random), coordinate(random)});
  }

  std::string written[2][2];
  for (int worker = 0; worker < 2; ++worker) {
    const std::string points = dir / ("points" + std::to_string(worker));
    const std::string scalars = dir / ("scalars" + std::to_string(worker));
    {
      io::BufferedWriter pointsWriter(1 << 16);
      io::BufferedWriter scalarWriter(1 << 16);
      ASSERT_TRUE(pointsWriter.Open(points.c_str(), io::Links::Refuse));
      ASSERT_TRUE(scalarWriter.Open(scalars.c_str(), io::Links::Refuse));
      StagingFormatter formatter(pointsWriter, scalarWriter, worker == 1);
      for (std::size_t i = 0; i < records.size(); ++i) {
        formatter.Add(records[i]);
        // This drain falls after 12346 records, and adding must go on correctly behind it.
        if (i == 12345) formatter.Drain();
      }
      formatter.Drain();
      // Closing comes after the last Drain, since the formatter writes through these writers.
      ASSERT_TRUE(pointsWriter.Close());
      ASSERT_TRUE(scalarWriter.Close());
    }
    written[worker][0] = testing::ReadFile(points);
    written[worker][1] = testing::ReadFile(scalars);
  }
  EXPECT_EQ(std::count(written[0][0].begin(), written[0][0].end(), '\n'), 20000);
  // EXPECT_TRUE on == keeps a mismatch from printing both files, which EXPECT_EQ would do.
  EXPECT_TRUE(written[0][0] == written[1][0]);
  EXPECT_TRUE(written[0][1] == written[1][1]);
}

}  // namespace
}  // namespace quarnel
