// quarnel-option-docs: writes the build's texts made from quarnel-convert's
// table of options.
//
//   quarnel-option-docs man TEMPLATE OUTPUT   the manual page: TEMPLATE with
//       its lines @SYNOPSIS@ and @OPTIONS@ replaced by those sections and
//       every @VERSION@ by the version
//   quarnel-option-docs bash-completion OUTPUT
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "option_docs.h"

namespace {

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

std::string ManPage(const std::string& templateText) {
  std::string page = ReplaceAll(templateText, "@VERSION@", QUARNEL_VERSION);
  page = ReplaceAll(page, "@SYNOPSIS@\n", quarnel::cli::ManSynopsis());
  return ReplaceAll(page, "@OPTIONS@\n", quarnel::cli::ManOptions());
}

bool Write(const char* path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  out.close();
  if (!out) std::fprintf(stderr, "quarnel-option-docs: cannot write %s\n", path);
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view what = argc > 1 ? argv[1] : "";
  if (what == "man" && argc == 4) {
    std::ifstream in(argv[2], std::ios::binary);
    std::ostringstream templateText;
    templateText << in.rdbuf();
    if (!in) {
      std::fprintf(stderr, "quarnel-option-docs: cannot read %s\n", argv[2]);
      return 1;
    }
    return Write(argv[3], ManPage(templateText.str())) ? 0 : 1;
  }
  if (what == "bash-completion" && argc == 3) {
    return Write(argv[2], quarnel::cli::BashCompletion()) ? 0 : 1;
  }
  std::fputs("usage: quarnel-option-docs man TEMPLATE OUTPUT | bash-completion OUTPUT\n", stderr);
  return 2;
}
