/*
 * Holds one constant table that joins what each option does to a CommandLine with the texts that
 * describe it. A plain switch carries a small function that sets a field, such as normalize or the
 * action; an option with an argument names the CommandLine member that takes its value; "--" has
 * neither. Values such as the columns, the format name or the number of pieces are bound to their
 * members here without being checked or converted. The table is reached through Options(), from
 * which option_docs.cpp makes the help, the manual page's sections and the bash completion.
 */
#include "option_table.h"

#include <array>

namespace quarnel::cli {

namespace {

using A = CommandLine::Action;

constexpr std::array kOptions = {
    OptionSpec{
        .letter = 'n',
        .name = "--normalize",
        .alias = "--normalise",
        .set = [](CommandLine& c) noexcept { c.normalize = true; },
        .help = "subtract the smallest x and y over the points of all FILEs\n"
                "from every x and y written (also --normalise)",
        .manual = R"(Find the smallest
.I x
and the smallest
.I y
over the points of all
.IR FILE s
and subtract them from every
.I x
and
.I y
written;
.I z
is never changed.
Each output keeps the minima subtracted as its field data
.B MinimaSubtracted
(one tuple
.IR x ", " y ;
not under
.BR \-\-literal\-fields ),
so that they can be added back.
Use it for georeferenced coordinates: see
.BR PRECISION .)",
    },
    OptionSpec{
        .letter = 'v',
        .name = "--verbose",
        .set = [](CommandLine& c) noexcept { c.verbose = true; },
        .help = "name each output as it is written; with -n, first print the\n"
                "minima subtracted",
        .manual = R"(Name each output on standard output as it is written.
With
.BR \-n ,
first print one line with the minima subtracted:
.RS
.PP
.B minima subtracted: x
.I X
.B y
.I Y
.PP
.I X
and
.I Y
are the shortest decimal texts that read back as the very values
subtracted; add them back (in ParaView with the Transform filter) to
restore real coordinates.
.RE)",
    },
    OptionSpec{
        .letter = 'q',
        .name = "--quiet",
        .set = [](CommandLine& c) noexcept { c.quiet = true; },
        .help = "print no warnings about suspicious input",
        .manual = "Print no warnings.",
    },
    OptionSpec{
        .letter = 'o',
        .name = "--output",
        .argument = "OUTPUT",
        .value = &CommandLine::output,
        .help = "write the output of the one FILE to OUTPUT (- and\n"
                "/dev/stdout: standard output); a FILE of - is standard\n"
                "input, read from where it stands",
        .manual = R"(Write the output of the one
.I FILE
to
.IR OUTPUT .
An
.I OUTPUT
of
.BR \- ,
.BR /dev/stdout ,
.B /dev/stderr
or
.BI /dev/fd/ N
is that stream, written into once the input has converted and never
replaced by a file;
.B \-v
then tells on standard error.
A
.I FILE
of
.B \-
is standard input, read from where it stands, and needs this option.)",
        .completion = "<file>",
        .synopsisGroup = 1,
    },
    OptionSpec{
        .letter = 'O',
        .name = "--output-dir",
        .argument = "DIR",
        .value = &CommandLine::outputDir,
        .help = "write every output into DIR, under its usual name",
        .manual = R"(Write every output into the folder
.IR DIR ,
under its usual name.)",
        .completion = "<folder>",
        .synopsisGroup = 1,
    },
    OptionSpec{
        .name = "--strict",
        .set = [](CommandLine& c) noexcept { c.strict = true; },
        .help = "count a file with warnings as failed (exit status 1) and\n"
                "leave its earlier output in place",
        .manual = R"(Count a file with warnings as failed: its earlier output stays as it was,
the file is named on standard error (even with
.BR \-q ),
and the exit status is 1.)",
    },
    OptionSpec{
        .name = "--literal-fields",
        .set = [](CommandLine& c) noexcept { c.literalFields = true; },
        .help = "read every line as a point, y and z just after the first\n"
                "and second blank, ',' or ';', a missing value kept from\n"
                "the line before: the bytes of earlier releases, to\n"
                "reproduce an earlier output",
        .manual = R"(Read the lines by the rules of earlier releases, to reproduce an earlier
output byte for byte: see
.BR "LITERAL FIELDS" .
Files of three numbers parted by one blank, comma or semicolon give the
same bytes either way.)",
    },
    OptionSpec{
        .name = "--columns",
        .argument = "X,Y,Z",
        .value = &CommandLine::columns,
        .help = "the columns of x, y and z: header names or numbers from 1",
        .manual = R"(The columns of
.IR x ,
.I y
and
.IR z ,
each a name of the file's header (compared whole, in any ASCII letter
case) or a field number counted from 1:
.B \-\-columns Rechtswert,Hochwert,H
or
.BR "\-\-columns 3,2,1" .
A name or number that a file lacks makes it a problem.
The other numeric columns are still carried.)",
    },
    OptionSpec{
        .name = "--separator",
        .argument = "C",
        .value = &CommandLine::separator,
        .help = "fields are parted by C: ',', ';', '|', tab or blank",
        .manual = R"(Try only the readings whose fields are parted by
.IR C :
.B ,
(a comma),
.B ;
(a semicolon),
.BR | ,
.B tab
(also
.B \e\&t
or a tab character) or
.B blank
(also
.B space
or a blank: a run of blanks and tabs).
Decimal points and decimal commas are still told apart; the lines are cut
at
.I C
alone.)",
        .completion = "tab blank",
    },
    OptionSpec{
        .name = "--decimal-comma",
        .set = [](CommandLine& c) noexcept { c.reading.decimalComma = true; },
        .help = "numbers are written with a decimal comma (6,5)",
        .manual = R"(Numbers are written with a decimal comma
.RB ( 6,5 );
the separator is still found (with the comma, the numbers must be
quoted).)",
    },
    OptionSpec{
        .name = "--xyz-only",
        .set = [](CommandLine& c) noexcept { c.reading.xyzOnly = true; },
        .help = "carry no other column: the points and Z_Value alone",
        .manual = R"(Carry no column but
.IR x ,
.I y
and
.IR z :
the output holds the points and
.B Z_Value
alone.)",
    },
    OptionSpec{
        .name = "--double",
        .set = [](CommandLine& c) noexcept { c.format.precision = Precision::Double; },
        .help = "declare points and Z_Value as double instead of float, each\n"
                "value the shortest text that reads back to it: VTK keeps\n"
                "every digit, and values beyond the float range are points",
        .manual = R"(Declare the points and
.B Z_Value
as
.B double
instead of
.BR float ,
so that VTK and ParaView keep them as 64\-bit doubles, and write each value
as the shortest text that reads back to the double read: every digit is
kept, also for georeferenced coordinates, and lines with values beyond the
float range are points.)",
    },
    OptionSpec{
        .name = "--binary",
        .set = [](CommandLine& c) noexcept { c.format.encoding = Encoding::Binary; },
        .help = "write the numbers as big-endian binary, each the value its\n"
                "text would have: 28 bytes a point (44 with --double)\n"
                "instead of about 68 for survey texts, and quicker to load",
        .manual = R"(Write the points, cells,
.B Z_Value
and the arrays as big\-endian binary numbers
.RB ( BINARY
on the third line) instead of texts: 28 bytes a point as floats, 44 with
.B \-\-double
(without arrays),
against about 68 for survey texts, and many times quicker to load.
A float is the value of the text an ASCII output would hold, rounded once;
a double is the double its
.B \-\-double
text reads back to; so both load into the same arrays.)",
    },
    OptionSpec{
        .name = "--format",
        .argument = "vtk|vtp",
        .value = &CommandLine::formatName,
        .help = "vtk: legacy VTK 2.0 files (the default); vtp: VTK XML\n"
                "PolyData, one vertex per point, Z_Value and the carried\n"
                "arrays as point data, appended binary blocks (chosen also\n"
                "by -o NAME.vtp)",
        .manual = R"(.B vtk
(the default) writes legacy VTK 2.0 files;
.B vtp
writes VTK XML PolyData
.RB ( NAME.vtp ):
one vertex per point,
.B Z_Value
and every carried array as point data (a colour as three unsigned bytes,
normals set as the normals), as appended raw binary little\-endian blocks,
floats or, with
.BR \-\-double ,
doubles holding the values the legacy output of the same precision holds.
.B \-o
.I NAME.vtp
chooses it too; with
.BR \-\-pieces ,
.B \-o
names the
.IR NAME.pvtp .
It does not go with
.BR \-\-binary .)",
        .completion = "vtk vtp",
    },
    OptionSpec{
        .name = "--compress",
        .argument = "zlib|lz4|none",
        .value = &CommandLine::compressName,
        .help = "how a .vtp's blocks are compressed (default zlib; lz4\n"
                "only where the build has liblz4)",
        .manual = R"(How the blocks of a
.B .vtp
are compressed: zlib (the default, its fastest level), LZ4 (only where the
program was built with liblz4; elsewhere it is refused) or not at all.)",
        .completion = "zlib lz4 none",
    },
    OptionSpec{
        .name = "--pieces",
        .argument = "N",
        .value = &CommandLine::piecesText,
        .help = "write each output as NAME.pvtp and N pieces of about equal\n"
                "size, NAME/NAME_0.vtp ..., for ParaView's parallel server\n"
                "(implies --format vtp)",
        .manual = R"(Write each output as
.I NAME.pvtp
and
.I N
pieces of about equal size,
.IR NAME / NAME _0.vtp
to
.IR NAME / NAME _ N\-1 .vtp,
which ParaView's parallel server and
.B vtkXMLPPolyDataReader
read piece by piece.
The pieces are cut between blocks of points; for small inputs the blocks
are made smaller, so that each piece gets points.
Implies
.BR "\-\-format vtp" ;
.B \-o
cannot name a stream then.)",
    },
    OptionSpec{
        .name = "--index",
        .argument = "RUN.vtm",
        .value = &CommandLine::index,
        .help = "after the run, write RUN.vtm naming every output written,\n"
                "which ParaView opens as one dataset; with -n it keeps the\n"
                "minima subtracted as field data (with --format vtp only)",
        .manual = R"(After the run, write
.IR RUN .vtm,
a VTK multiblock file naming every output the run wrote (relative to its
folder; an output in pieces as a multipiece dataset of its pieces), which
ParaView opens as one dataset.
Its name must end with
.BR .vtm ,
so that it can be no input or output of the run.
With
.B \-n
it keeps the minima subtracted as the field data
.B MinimaSubtracted
(x and y), as every
.B .vtp
of the run does.
Not written when the run is stopped or wrote nothing.
Only with
.BR "\-\-format vtp" :
VTK's multiblock reader opens no legacy file.)",
        .completion = "<file>",
    },
    OptionSpec{
        .letter = 'h',
        .name = "--help",
        .set = [](CommandLine& c) noexcept { c.action = A::Help; },
        .help = "show this help",
        .manual = "Print the usage and the exit codes, and exit.",
        .inSynopsis = false,
    },
    OptionSpec{
        .name = "--version",
        .set = [](CommandLine& c) noexcept { c.action = A::Version; },
        .help = "show the version",
        .manual = "Print the version and exit.",
        .inSynopsis = false,
    },
    OptionSpec{
        .name = "--",
        .help = "every argument after it is a FILE",
        .manual = R"(Take every argument after it as a
.IR FILE .)",
        .inSynopsis = false,
    },
};

}  // namespace

// The span looks into a constant of static lifetime, so it and the views taken from its entries
// stay valid for the whole run and may be kept. Its length comes from the array, whose size is
// deduced from the entries: a new option reaches every loop over Options() with no count to
// adjust. Being constexpr, the table is ready before any code runs, even for the initialisers of
// other files.
std::span<const OptionSpec> Options() noexcept { return kOptions; }

}  // namespace quarnel::cli
