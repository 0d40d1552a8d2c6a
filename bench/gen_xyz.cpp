// gen_xyz: writes N seeded point lines, survey-like or of the hard mix.
//
//   gen_xyz [--hard] [--seed S] LINES [FILE]
//
// Without FILE the lines go to standard output. The same arguments give the
// same bytes.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "point_text.h"

namespace {

constexpr std::size_t kBufferBytes = std::size_t{1} << 20;

int Usage(const char* message) {
  if (message != nullptr) std::fprintf(stderr, "gen_xyz: %s\n", message);
  std::fprintf(stderr, "usage: gen_xyz [--hard] [--seed S] LINES [FILE]\n");
  return 2;
}

// The first test is needed because strtoull skips blanks and takes a sign: "-1" would wrap to a
// huge count. It also refuses empty text. Overflow shows only in errno, so that is cleared first,
// and the end test refuses trailing characters as in "12x".
bool ParseCount(const char* text, std::uint64_t& value) {
  if (text[0] < '0' || text[0] > '9') return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtoull(text, &end, 10);
  return errno == 0 && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
  bool hard = false;
  std::uint64_t seed = 1;
  std::uint64_t lines = 0;
  const char* path = nullptr;
  int positional = 0;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--hard") == 0) {
      hard = true;
    } else if (std::strcmp(arg, "--seed") == 0) {
      // The end test comes first, so argv[i] is parsed only when a value follows.
      if (++i == argc || !ParseCount(argv[i], seed)) return Usage("--seed wants a number");
    } else if (std::strcmp(arg, "--help") == 0) {
      Usage(nullptr);
      return 0;
    } else if (positional == 0) {
      if (!ParseCount(arg, lines)) return Usage("LINES must be a number");
      ++positional;
    } else if (positional == 1) {
      path = arg;
      ++positional;
    } else {
      return Usage("too many arguments");
    }
  }
  if (positional == 0) return Usage("LINES is missing");

  // Binary mode keeps the named file's line ends as the writers give them.
  std::FILE* out = path != nullptr ? std::fopen(path, "wb") : stdout;
  if (out == nullptr) {
    std::fprintf(stderr, "gen_xyz: cannot create %s: %s\n", path, std::strerror(errno));
    return 1;
  }

  quarnel::bench::Random rng(seed);
  std::vector<char> buffer(kBufferBytes);
  char* const begin = buffer.data();
  // Room for one longest line stays free above this mark: 1048576 - 96 = 1048480. Every line
  // starts below it, so the writers need no bounds check.
  char* const flushAt = begin + kBufferBytes - quarnel::bench::kMaxLineBytes;
  char* p = begin;
  bool ok = true;
  for (std::uint64_t n = 0; n < lines && ok; ++n) {
    p = hard ? quarnel::bench::WriteHardLine(p, rng) : quarnel::bench::WriteSurveyLine(p, rng);
    if (p >= flushAt) {
      const auto size = static_cast<std::size_t>(p - begin);
      ok = std::fwrite(begin, 1, size, out) == size;
      p = begin;
    }
  }
  const auto size = static_cast<std::size_t>(p - begin);
  if (ok && size != 0) ok = std::fwrite(begin, 1, size, out) == size;
  // Bytes that stdio still holds may fail only when flushed, for instance on a full disk, so
  // success is settled here and by the close below. Standard output is flushed but not closed.
  if (std::fflush(out) != 0) ok = false;
  if (path != nullptr && std::fclose(out) != 0) ok = false;
  if (!ok) {
    std::fprintf(stderr, "gen_xyz: write failed: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}
