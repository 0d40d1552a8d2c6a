/*
 * Turns the table behind Options() into four texts: the help, two parts of the manual page and a
 * bash completion script. Each text walks the table from first to last, so an entry's place there
 * is its place in all of them. The help and the manual share SynopsisItems, which does the
 * bracketing and leaves the writing of one option to the function it is given, plain or roff.
 * Names and arguments pass through the Roff helpers, while an entry's manual text is roff already
 * and is copied as it stands. HelpText keeps its result; the others build a new string at each
 * call.
 */
#include "option_docs.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

#include "option_table.h"

namespace quarnel::cli {

namespace {

// BashCompletion spells its shell function _quarnel_convert out by hand, so a new name here does
// not reach it.
constexpr std::string_view kProgram = "quarnel-convert";

// The help text around the list of options.
constexpr std::string_view kDescription =
    "Converts point files (x y z per line) into legacy VTK 2.0 files, or VTK XML\n"
    "PolyData files, for ParaView. Each output lies beside its input, named by\n"
    "replacing the input's extension with \".vtk\" (scan.xyz -> scan.vtk, pts ->\n"
    "pts.vtk), or \".vtp\" with --format vtp.\n"
    "Gzip-compressed inputs are read as their text.\n"
    "The files are converted from the last named to the first.\n"
    "\n"
    "Each file's dialect is read from its head: UTF-8 or UTF-16, LF, CR LF or CR\n"
    "line ends, fields parted by blanks, ',', ';', tabs or '|', decimal points or\n"
    "commas, quoted fields, header, title and count lines, and which columns are\n"
    "x, y and z (by a header's names, else the first three numeric columns).\n"
    "Every other numeric column becomes an array beside Z_Value (r g b as colours,\n"
    "nx ny nz as normals). Data lines that are no point (NaN, text) are skipped,\n"
    "one warning per kind and file; a file with many, or whose dialect cannot be\n"
    "told, is a problem. ESRI ASCII grids, Surfer grids, ASCII PLY, OFF and OBJ\n"
    "meshes, Leica PTX scans, ASCII PCD clouds and molecule XYZ files give their\n"
    "cells' centres, nodes, vertices, registered returns, points or atoms.\n";

// The distances follow from a float's 24 significant bits: from 4,194,304 to 8,388,608
// neighbouring floats lie 0.5 apart, so rounding moves a value by up to 0.25; above that they lie
// 1 apart. The exit codes must agree with the kExit constants of main.cpp.
constexpr std::string_view kClosing =
    "ParaView and VTK keep float points as 32-bit floats: georeferenced\n"
    "coordinates move by up to 0.25 near y = 5,400,000 and by up to 0.5 from\n"
    "y = 8,388,608 on (southern northings); -n keeps them near 0, --double keeps\n"
    "every digit. A file whose points floats move by more than 1 mm is told once.\n"
    "An output replaces the file at its path only once it is complete; a failed\n"
    "or interrupted conversion leaves that file as it was.\n"
    "\n"
    "Exit status:\n"
    "  0    every file converted cleanly (warnings, if any, were printed on stderr)\n"
    "  1    a file had a problem (each named on stderr), standard output could not\n"
    "       be written, or with --strict a warning\n"
    "  2    usage error\n"
    "  128+N  stopped by signal N (130: Ctrl+C); finished outputs are kept\n";

// --help's layout: option labels from column 2, their text from column 19,
// lines of at most 79 characters.
constexpr std::size_t kHelpColumn = 19;
// Only HelpSynopsis measures against this. The help lines in the table are broken by hand and have
// 79 - 19 = 60 characters each.
constexpr std::size_t kLineWidth = 79;

// The letter wins where there is one: "-n" for --normalize, but "--strict" for an option without a
// letter.
std::string ShortOrLongName(const OptionSpec& option) {
  return option.letter != '\0' ? std::string{'-', option.letter} : std::string(option.name);
}

// How an option is written in a synopsis: -o OUTPUT, --strict.
std::string SynopsisWord(const OptionSpec& option) {
  std::string word = ShortOrLongName(option);
  if (!option.argument.empty()) word.append(" ").append(option.argument);
  return word;
}

// The synopsis's bracketed items in table order; options of one group
// share the bracket of the first of them.
template <typename Word>
std::vector<std::string> SynopsisItems(Word word) {
  std::vector<std::string> items;
  std::vector<int> groupsDone;
  const auto options = Options();
  for (const OptionSpec& option : options) {
    if (!option.inSynopsis) continue;
    // Group 0 means no group: the option gets a bracket of its own.
    if (option.synopsisGroup == 0) {
      items.push_back(std::string("[").append(word(option)).append("]"));
      continue;
    }
    // The first member met has already written the whole group: -o yields "[-o OUTPUT | -O DIR]",
    // and -O is passed over here.
    if (std::ranges::find(groupsDone, option.synopsisGroup) != groupsDone.end()) continue;
    groupsDone.push_back(option.synopsisGroup);
    std::string item = "[";
    for (const OptionSpec& member : options) {
      if (member.synopsisGroup != option.synopsisGroup) continue;
      // A size above 1 means that a member already follows the opening bracket.
      if (item.size() > 1) item += " | ";
      item += word(member);
    }
    items.push_back(item + "]");
  }
  return items;
}

// Fills lines greedily and indents the following ones by the 23 characters of "Usage:
// quarnel-convert ". With the present table the first line ends after "[--strict]" at 69
// characters, since a blank and "[--literal-fields]" would make it 88.
std::string HelpSynopsis() {
  const std::string lead = "Usage: " + std::string(kProgram) + " ";
  std::string text = lead;
  std::size_t lineStart = 0;
  std::vector<std::string> items = SynopsisItems(SynopsisWord);
  items.push_back("FILE...");
  // The lead ends in a blank of its own, so the first item takes neither a blank nor a line break,
  // however long it is.
  bool first = true;
  for (const std::string& item : items) {
    const std::size_t lineLength = text.size() - lineStart;
    if (!first && lineLength + 1 + item.size() > kLineWidth) {
      text += "\n";
      // Taken before the indentation is added, so that the indentation counts towards the line's
      // length.
      lineStart = text.size();
      text.append(lead.size(), ' ');
    } else if (!first) {
      text += " ";
    }
    text += item;
    first = false;
  }
  return text + "\n";
}

std::string HelpOptionList() {
  std::string text;
  for (const OptionSpec& option : Options()) {
    std::string label;
    if (option.EndsOptions()) {
      label = "  --";
    } else {
      // Six blanks stand in for "  -n, ", so that long names line up whether or not there is a
      // letter.
      label = option.letter != '\0' ? std::string("  -") + option.letter + ", " : "      ";
      label += option.name;
      if (!option.argument.empty()) label.append(" ").append(option.argument);
    }
    // A label too long for its column stands on a line of its own.
    bool onLabelLine = label.size() + 2 <= kHelpColumn;
    // At least two blanks part a label from its text: "  -n, --normalize" has 17 characters and
    // just fits, while "  -o, --output OUTPUT" has 21 and gets its own line.
    text += label;
    if (!onLabelLine) text += "\n";
    std::string_view rest = option.help;
    // The line break after a label that shares its line comes from this loop, so every entry needs
    // a help text that is not empty.
    while (!rest.empty()) {
      const std::size_t end = rest.find('\n');
      const std::string_view line = rest.substr(0, end);
      // The subtraction cannot wrap below zero: onLabelLine holds only for labels of at most 17
      // characters.
      text.append(onLabelLine ? kHelpColumn - label.size() : kHelpColumn, ' ');
      text.append(line).append("\n");
      onLabelLine = false;
      // The last line has no newline after it; without the test, npos + 1 would be 0 and the same
      // text would come round for ever.
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
  }
  return text;
}

// A name or value in roff: every hyphen a minus sign.
std::string Roff(std::string_view text) {
  // A backslash would begin a roff escape, so it goes out as \e, which prints one.
  std::string out;
  for (const char c : text) {
    if (c == '-') out += "\\-";
    else if (c == '\\') out += "\\e";
    else out += c;
  }
  return out;
}

// The result holds live font escapes and must not go through Roff again, which would make them
// print as text.
std::string RoffBold(std::string_view text) { return "\\fB" + Roff(text) + "\\fR"; }

// An argument in roff: upper-case words (OUTPUT, N, X) are to be replaced
// and set in italics; the rest is typed as it stands and set in bold, but
// the bar between choices, which is neither.
std::string RoffArgument(std::string_view argument) {
  std::string out;
  // The font now in force. It starts and ends as roman, and an escape is written only where it
  // changes: "vtk|vtp" becomes \fBvtk\fR|\fBvtp\fR, and in "lz4" the 4 stays bold like the letters
  // before it.
  char font = 'R';
  for (const char c : argument) {
    // The character tests of <cctype> are undefined for negative values, which a plain char may
    // hold.
    const unsigned char u = static_cast<unsigned char>(c);
    // A digit belongs to the word it stands in (lz4, RUN2).
    const char wanted = c == '|'              ? 'R'
                        : std::isupper(u)     ? 'I'
                        : std::isdigit(u)     ? (font == 'R' ? 'I' : font)
                                              : 'B';
    if (wanted != font) {
      out.append("\\f").push_back(wanted);
      font = wanted;
    }
    out += Roff(std::string_view(&c, 1));
  }
  if (font != 'R') out += "\\fR";
  return out;
}

// The roff counterpart of SynopsisWord: -o gives \fB\-o\fR \fIOUTPUT\fR.
std::string RoffSynopsisWord(const OptionSpec& option) {
  std::string word = RoffBold(ShortOrLongName(option));
  if (!option.argument.empty()) word.append(" ").append(RoffArgument(option.argument));
  return word;
}

// The completion's case branch for an option that takes a value: what is
// offered after it (names of files or folders, its words, or nothing).
std::string CompletionCase(const OptionSpec& option) {
  // Becomes the case pattern, such as "-o|--output", so that each spelling leads to the same
  // branch.
  std::string names;
  if (option.letter != '\0') names.append("-").push_back(option.letter);
  for (const std::string_view name : {option.name, option.alias}) {
    if (name.empty()) continue;
    if (!names.empty()) names += "|";
    names += name;
  }
  std::string action;
  if (option.completion == "<file>") {
    action = "compgen -f -- \"$cur\"";
  } else if (option.completion == "<folder>") {
    action = "compgen -d -- \"$cur\"";
  } else if (!option.completion.empty()) {
    // The words stand between single quotes in the script, so a completion text must not contain
    // one.
    action = "compgen -W '" + std::string(option.completion) + "' -- \"$cur\"";
  } else {
    action = "true";  // a value of the user's own: nothing to offer
  }
  // mapfile takes one candidate per line, which keeps file names with blanks whole. The return
  // stops the script from going on to offer options or files in place of the value.
  return "    " + names + ")\n      mapfile -t COMPREPLY < <(" + action + ")\n      return ;;\n";
}

}  // namespace

// Built at the first call and kept until the program ends, so the reference stays valid for
// callers.
const std::string& HelpText() {
  static const std::string text = HelpSynopsis() + std::string(kDescription) + "\n" +
                                  HelpOptionList() + "\n" + std::string(kClosing);
  return text;
}

std::string ManSynopsis() {
  // Lines of the synopsis break between its items only (\% at a word's
  // start: no hyphenation).
  std::string text = ".B " + Roff(kProgram) + "\n";
  for (const std::string& item : SynopsisItems(RoffSynopsisWord)) {
    text.append("\\%").append(item).append("\n");
  }
  // The closing newline is needed: ManPage puts this text in place of a whole template line, its
  // newline included.
  return text + "\\fIFILE\\fR\\|.\\|.\\|.\n";
}

std::string ManOptions() {
  std::string text;
  for (const OptionSpec& option : Options()) {
    // .TP takes the next input line as the tag and indents what follows, so all names and the
    // argument must stay on one line.
    text += ".TP\n";
    if (option.letter != '\0') text.append(RoffBold(std::string{'-', option.letter})).append(", ");
    text += RoffBold(option.name);
    if (!option.alias.empty()) text.append(", ").append(RoffBold(option.alias));
    if (!option.argument.empty()) text.append(" ").append(RoffArgument(option.argument));
    // The manual text starts on a fresh line because it may open with a request such as ".B vtk",
    // which roff knows only at a line's start.
    text.append("\n").append(option.manual).append("\n");
  }
  return text;
}

std::string BashCompletion() {
  std::string names;
  std::string valueCases;
  for (const OptionSpec& option : Options()) {
    for (const std::string_view name : {option.name, option.alias}) {
      if (name.empty()) continue;
      if (!names.empty()) names += " ";
      names += name;
    }
    // The blank in front relies on the long name having been added just above.
    if (option.letter != '\0') names.append(" -").push_back(option.letter);
    // Options without a value get no branch: the word after them is completed like any other.
    if (option.TakesValue()) valueCases += CompletionCase(option);
  }
  // The script tries its cases in order: after an earlier "--" only files, then the value of the
  // option just before, then option names if the word starts with a hyphen, else files. Its loop
  // starts at 1 to pass over the command and stops before the current word, so a "--" still being
  // typed is completed as an option.
  std::string text =
      "# bash completion for " + std::string(kProgram) +
      ", made from its table of options.\n"
      "_quarnel_convert() {\n"
      "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
      "  COMPREPLY=()\n"
      "  local i\n"
      "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
      "    # After --, every word is a file.\n"
      "    if [[ ${COMP_WORDS[i]} == -- ]]; then\n"
      "      mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n"
      "      return\n"
      "    fi\n"
      "  done\n"
      "  case $prev in\n" +
      valueCases +
      "  esac\n"
      "  if [[ $cur == -* ]]; then\n"
      "    mapfile -t COMPREPLY < <(compgen -W '" + names + "' -- \"$cur\")\n"
      "    return\n"
      "  fi\n"
      "  mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n"
      "}\n"
      "complete -o filenames -F _quarnel_convert " + std::string(kProgram) + "\n";
  return text;
}

}  // namespace quarnel::cli
