#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "converter_main.h"
#include "file_io.h"

namespace {

// Opens standard descriptors that the caller left closed on /dev/null, so
// that no file the run opens takes their number and receives what is
// printed for standard output or error; a closed standard input is no
// empty one to convert.
void OpenClosedStandardDescriptors() noexcept {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    if (fd == 0) quarnel::io::StandardInputWasClosed();
    const int opened = ::open("/dev/null", O_RDWR);
    if (opened >= 0 && opened != fd) ::close(opened);  // not the lowest free: leave it
  }
}

}  // namespace

int main(int argc, char** argv) {
  OpenClosedStandardDescriptors();
  return quarnel::cli::ConverterMain(std::vector<std::string>(argv + 1, argv + argc));
}
