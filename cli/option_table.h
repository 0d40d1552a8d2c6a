// Every option of quarnel-convert, defined once: the parser, --help, the
// manual page's SYNOPSIS and OPTIONS and the shell completion are all made
// from this table (option_docs.h), so that none of them can forget one.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "command_line.h"

namespace quarnel::cli {

struct OptionSpec {
  char letter = '\0';           // the short form (-n), or '\0' for none
  std::string_view name;        // the long form (--normalize); "--" ends the options
  std::string_view alias;       // a second long form (--normalise), or empty
  std::string_view argument;    // what the value is called (OUTPUT, vtk|vtp), or empty
  void (*set)(CommandLine&) noexcept = nullptr;  // what a flag does
  std::string CommandLine::*value = nullptr;     // where a value goes
  std::string_view help;        // --help's lines, wrapped, without their indent
  std::string_view manual;      // the manual page's paragraphs, in roff
  // What the shell offers for the value: "<file>", "<folder>", words parted
  // by blanks, or nothing.
  std::string_view completion;
  // Options that exclude each other share a group, shown as [A | B].
  int synopsisGroup = 0;
  bool inSynopsis = true;  // false: --help, --version and "--"

  bool TakesValue() const noexcept { return value != nullptr; }
  bool EndsOptions() const noexcept { return name == "--"; }
};

// In the order --help and the manual page list them.
std::span<const OptionSpec> Options() noexcept;

}  // namespace quarnel::cli
