#pragma once
// What every command of vrem-cli shares: exit codes, the one-line error report, the progress
// line and a small option parser.

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include <QMap>
#include <QString>
#include <QPoint>
#include <QSize>
#include <QStringList>

#include "core/error.h"

namespace vrem::cli {

enum ExitCode : int {
    kExitOk = 0,
    kExitFailed = 1, // some inputs could not be handled; the others were
    kExitUsage = 2,  // the command line itself is wrong; nothing was done
};

// messages on stderr, one line each, safe to call from several threads. On a terminal a
// progress line is kept at the bottom and messages are printed above it.
class Reporter {
public:
    Reporter();
    // "vrem-cli: WHAT: MESSAGE"
    void error(const QString& what, const QString& message);
    void error(const QString& what, const core::Error& why) { error(what, why.qtext()); }
    // Each error about its own context, or about `what` when it names none.
    void errors(const std::vector<core::Error>& errors, const QString& what);
    // "vrem-cli: WHAT: note: MESSAGE", for what is worth knowing but no failure.
    void note(const QString& what, const QString& message);
    // Each note against the file it names, else against `what`.
    void notes(const std::vector<core::Error>& notes, const QString& what);
    void usageError(const QString& command, const QString& message);
    // "wrote PATH" with -v.
    void wrote(const QString& path);
    // "done/total" shown in place; nothing when stderr is not a terminal.
    void progress(std::size_t done, std::size_t total, const QString& current);
    void endProgress();
    bool interactive() const { return m_terminal; }

private:
    void clearLine();

    std::mutex m_mutex;
    bool m_terminal = false;
    bool m_progressShown = false;
    qint64 m_lastDraw = 0;
};

Reporter& reporter();

// -q: errors only, no progress, notes or summaries. -v: a line for every file written too.
enum class Verbosity { Quiet, Normal, Verbose };
void setVerbosity(Verbosity verbosity);
Verbosity verbosity();

// Flushes standard output: the system's error number of the first write to it that failed, or 0.
int finishStandardOutput();

// Once standard output carries a file ("-o -"), lines meant for it go to stderr instead.
void claimStandardOutput();

// A summary of what was done (theme's list of cursors): printed as printLine does, but not
// with -q.
void printSummary(const QString& line);

// "-" in a batch (inputs into a folder) has no name to give an output: a usage error, true.
bool refuseStandardStreams(const QString& command, const QStringList& inputs);

// Prints to stdout, whole lines at a time, with control characters of outside names shown as "?".
void printLine(const QString& line);
// Prints our own text (help, version) as written, line breaks included.
void printText(const QString& text);

struct OptionSpec {
    QString name;       // long name without dashes: "depth"
    QChar shortName;    // 'o' for -o, or none
    bool takesValue = true;
};

struct ParsedArgs {
    QStringList positional;
    QMap<QString, QStringList> values; // every value an option was given, in order
    bool help = false;

    bool has(const QString& name) const { return values.contains(name); }
    QString last(const QString& name) const
    {
        const QStringList v = values.value(name);
        return v.isEmpty() ? QString() : v.back();
    }
};

// "--name VALUE", "--name=VALUE", "-o VALUE", "-oVALUE"; "--" ends the options; -h and
// --help ask for help. An unknown option or a missing value is reported and gives nothing.
// Every command also takes -q/--quiet and -v/--verbose, and --max-memory SIZE (the budget of each file read), and commands
// with --output take --force (read-only files are replaced); both take effect here.
std::optional<ParsedArgs> parseArgs(const QString& command, const QStringList& args,
                                    const std::vector<OptionSpec>& options);

// "64M", "2G", "512K", "300" (MiB): bytes, at least 1 MiB; or nothing.
std::optional<std::uint64_t> parseMemorySize(const QString& text);

// A whole number from min to max, or nothing.
std::optional<int> parseInt(const QString& text, int min, int max);
// "WxH" or "N", sides of 1 to maxSide pixels.
std::optional<QSize> parseSize(const QString& text, int maxSide = 256);
// "X,Y", each 0 to 65535.
std::optional<QPoint> parsePoint(const QString& text);

} // namespace vrem::cli
