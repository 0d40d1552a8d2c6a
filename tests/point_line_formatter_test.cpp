#include "point_line_formatter.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "number_text.h"
#include "read_number.h"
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

// Records that carry their numbers as written give the bytes of records
// that do not: in place for a plain run, and x and y left to the exact
// difference in a normalising one, whose texts are not the written ones.
TEST(PointLineFormatter, WrittenNumbersGiveTheSameBytes) {
  testing::TempDir dir;
  const char* const texts[][3] = {{"540123.45", "5514823.456", "1012.345"},
                                  {"-0.0", "0.000001", "999999999999999"},
                                  {"1.5e2", "0.1", "-2.675"}};
  std::vector<PointRecord> plain;
  std::vector<PointRecord> carrying;
  for (const auto& line : texts) {
    PointRecord record{};
    PointRecord withWritten{};
    double* const values[] = {&record.x, &record.y, &record.z};
    for (std::size_t i = 0; i < 3; ++i) {
      const DecimalScan scan = ScanDecimal(line[i]);
      ASSERT_TRUE(scan.written.held()) << line[i];
      *values[i] = scan.value;
      withWritten.written[i] = scan.written;
    }
    withWritten.x = record.x;
    withWritten.y = record.y;
    withWritten.z = record.z;
    plain.push_back(record);
    carrying.push_back(withWritten);
  }
  const auto format = [&](const std::vector<PointRecord>& records, bool shifted) {
    const std::string points = dir / "points";
    const std::string scalars = dir / "scalars";
    {
      io::FileHandle pointsFile(::open(points.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
      io::FileHandle scalarFile(::open(scalars.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
      io::BufferedWriter pointsWriter(1 << 16);
      io::BufferedWriter scalarWriter(1 << 16);
      pointsWriter.Attach(pointsFile.fd());
      scalarWriter.Attach(scalarFile.fd());
      PointLineFormatter formatter(pointsWriter, scalarWriter, false);
      formatter.SetShift(shifted, 540000.005, -0.1);
      for (const PointRecord& r : records) formatter.Add(r);
      formatter.Drain();
      EXPECT_TRUE(pointsWriter.Finish());
      EXPECT_TRUE(scalarWriter.Finish());
    }
    return testing::ReadFile(points) + "|" + testing::ReadFile(scalars);
  };
  EXPECT_EQ(format(carrying, false), format(plain, false));
  EXPECT_EQ(format(carrying, false).substr(0, 36), "540123.450000 5514823.456000 1012.34");
  EXPECT_EQ(format(carrying, true), format(plain, true));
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
