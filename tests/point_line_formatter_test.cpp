#include "point_line_formatter.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "number_text.h"
#include "support/temp_dir.h"

namespace quarnel {
namespace {

// Formats the same records with and without the worker thread, across many
// batch boundaries and two drains, shifted and not, as texts and as binary
// numbers, and expects the same bytes; a shifted x is the difference's text.
TEST(PointLineFormatter, WorkerThreadWritesTheSameBytes) {
  testing::TempDir dir;
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> coordinate(-1e7, 1e7);
  std::vector<PointRecord> records;
  for (int i = 0; i < 20000; ++i) {
    records.push_back(
        {coordinate(random), coordinate(random), coordinate(random)});
  }
  constexpr double kMinX = 12.5;
  constexpr double kMinY = -0.1;

  const OutputFormat formats[] = {{Encoding::Ascii, Precision::Float},
                                  {Encoding::Binary, Precision::Float},
                                  {Encoding::Binary, Precision::Double}};
  for (const OutputFormat format : formats)
  for (const bool shifted : {false, true}) {
    std::string written[2][2];
    for (int worker = 0; worker < 2; ++worker) {
      const std::string points = dir / ("points" + std::to_string(worker));
      const std::string scalars = dir / ("scalars" + std::to_string(worker));
      {
        io::FileHandle pointsFile(
            ::open(points.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
        io::FileHandle scalarFile(
            ::open(scalars.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
        io::BufferedWriter pointsWriter(1 << 16);
        io::BufferedWriter scalarWriter(1 << 16);
        pointsWriter.Attach(pointsFile.fd());
        scalarWriter.Attach(scalarFile.fd());
        PointLineFormatter formatter(pointsWriter, scalarWriter, worker == 1);
        formatter.SetShift(shifted, kMinX, kMinY);
        formatter.SetFormat(format);
        for (std::size_t i = 0; i < records.size(); ++i) {
          formatter.Add(records[i]);
          if (i == 12345)
            formatter.Drain();
        }
        formatter.Drain();
        ASSERT_TRUE(pointsWriter.Finish());
        ASSERT_TRUE(scalarWriter.Finish());
      }
      written[worker][0] = testing::ReadFile(points);
      written[worker][1] = testing::ReadFile(scalars);
    }
    EXPECT_TRUE(written[0][0] == written[1][0]);
    EXPECT_TRUE(written[0][1] == written[1][1]);
    if (format.encoding == Encoding::Binary) {
      const std::size_t size = format.precision == Precision::Float ? 4 : 8;
      EXPECT_EQ(written[0][0].size(), 20000 * 3 * size);
      EXPECT_EQ(written[0][1].size(), 20000 * size);
      continue;
    }
    EXPECT_EQ(std::count(written[0][0].begin(), written[0][0].end(), '\n'),
              20000);
    const std::string firstX = written[1][0].substr(0, written[1][0].find(' '));
    EXPECT_EQ(firstX, FormatFixed(shifted ? Difference(records[0].x, kMinX)
                                          : Extended(records[0].x)));
  }
}

#ifdef QUARNEL_CHECKED
// In checked builds a text helper that writes past the room it reserved is
// stopped where it writes, not left to corrupt the next line.
TEST(BufferedWriterDeathTest, WritingPastTheReservedRoomIsCaught) {
  const auto overrun = [](std::size_t reserved, std::size_t written) {
    io::BufferedWriter writer(4096);
    writer.Attach(-1);
    char *p = writer.Reserve(reserved);
    for (std::size_t i = 0; i < written; ++i)
      p[i] = 'x';
    writer.Commit(p + written);
  };
  overrun(24, 24); // within the room: fine
  EXPECT_DEATH(overrun(24, 25), "");
}
#endif

} // namespace
} // namespace quarnel
