/*
 * Turns the arguments of a command into options and values, and carries all its text to standard
 * output or standard error. parseArgs comes first in a command, because it also applies settings
 * for the whole process: memory budget, replacing read-only files, verbosity and who owns standard
 * output. Once "-o -" has claimed standard output for data, printText sends its lines to standard
 * error instead. Messages and the progress line share a mutex in Reporter, and each message wipes
 * the progress line first. Failed writes to standard output are remembered and come back from
 * finishStandardOutput, which belongs after the last print.
 */
#include "cli_common.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>

#include "core/memory_budget.h"
#include "core/file_name.h"
#include "output_file.h"

#include <unistd.h>

namespace vrem::cli {

namespace {

// These three are atomic because batch jobs on several threads print and report while they are
// read.
std::atomic<Verbosity> g_verbosity{Verbosity::Normal};
std::atomic<bool> g_stdoutClaimed{false};
// 0 means that no write has failed; otherwise the errno of the first failure.
std::atomic<int> g_stdoutError{0};

// The first failure to write to standard output, kept for the end of the run.
void checkStandardOutput(bool written)
{
    // The exchange succeeds only while the stored value is still 0, so a later failure does not
    // replace the first cause. A failure that left errno at 0 is stored as EIO, since 0 would read
    // as success.
    int none = 0;
    if (!written)
        g_stdoutError.compare_exchange_strong(none, errno ? errno : EIO);
}

// Takes no lock; the Reporter methods already hold m_mutex when they call it.
void writeErr(const QByteArray& bytes)
{
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

// Control characters of outside names (file names, group names) would garble the terminal.
QString printable(const QString& text)
{
    // Most lines are plain ASCII: those are given back as they are, without a copy.
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; }))
        return text;
    // A line break in a name becomes "?", so "a\nb.png" is shown as "a?b.png" and a message stays
    // on one line.
    QString out;
    out.reserve(text.size());
    // Bytes of a file name that are not UTF-8 are shown as U+FFFD.
    for (QChar c : core::displayFileName(text))
        out += c.category() == QChar::Other_Control ? QChar(u'?') : c;
    return out;
}

} // namespace

// Asks about standard error, where the progress line is drawn, so redirecting standard output does
// not turn progress off.
Reporter::Reporter() : m_terminal(::isatty(STDERR_FILENO) == 1) {}

// Call it with m_mutex held. "\r" goes back to the first column and "\033[K" erases from there to
// the end of the line.
void Reporter::clearLine()
{
    if (m_progressShown) {
        writeErr("\r\033[K");
        m_progressShown = false;
    }
}

void Reporter::error(const QString& what, const QString& message)
{
    std::lock_guard lock(m_mutex);
    clearLine();
    // The two-argument form of arg() fills both places in one pass, so a "%2" inside a file name
    // stays as it is.
    writeErr(QStringLiteral("vrem-cli: %1: %2\n").arg(printable(what), printable(message)).toUtf8());
}

// Takes no lock, as error() locks for each line.
void Reporter::errors(const std::vector<core::Error>& errors, const QString& what)
{
    for (const core::Error& e : errors)
        error(e.context.isEmpty() ? what : e.context, e);
}

void Reporter::notes(const std::vector<core::Error>& notes, const QString& what)
{
    for (const core::Error& n : notes)
        note(n.context.isEmpty() ? what : n.context, QString::fromStdString(n.text));
}

void Reporter::note(const QString& what, const QString& message)
{
    // Quiet drops notes only; errors go straight to error() and still appear.
    if (g_verbosity == Verbosity::Quiet)
        return;
    error(what, QStringLiteral("note: ") + message);
}

void Reporter::usageError(const QString& command, const QString& message)
{
    std::lock_guard lock(m_mutex);
    clearLine();
    // Used twice in the message: for "check" it reads "vrem-cli check: ... (see 'vrem-cli check
    // --help')". Ending the run is left to the caller.
    const QString where = command.isEmpty() ? QStringLiteral("vrem-cli") : QStringLiteral("vrem-cli ") + command;
    writeErr(QStringLiteral("%1: %2 (see '%1 --help')\n").arg(where, printable(message)).toUtf8());
}

void Reporter::wrote(const QString& path)
{
    if (g_verbosity == Verbosity::Verbose)
        printLine(QStringLiteral("wrote ") + (path == QLatin1String("-") ? QStringLiteral("standard output") : path));
}

void Reporter::progress(std::size_t done, std::size_t total, const QString& current)
{
    if (!m_terminal || g_verbosity == Verbosity::Quiet)
        return;
    std::lock_guard lock(m_mutex);
    // Redrawing for every small file would cost more than the work; ten times a second is enough.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // The last step is always drawn, so the count does not stop short of the total. m_lastDraw is
    // shared by the threads and is read and set under the lock.
    if (done != total && now - m_lastDraw < 100)
        return;
    m_lastDraw = now;
    QString name = printable(QFileInfo(current).fileName());
    // 37 characters and three dots make 40, which bounds the length of the name.
    if (name.size() > 40)
        name = name.left(37) + QStringLiteral("...");
    writeErr(QStringLiteral("\r\033[K[%1/%2] %3").arg(done).arg(total).arg(name).toUtf8());
    m_progressShown = true;
}

void Reporter::endProgress()
{
    std::lock_guard lock(m_mutex);
    clearLine();
}

Reporter& reporter()
{
    static Reporter instance;
    return instance;
}

void setVerbosity(Verbosity verbosity)
{
    g_verbosity = verbosity;
}

Verbosity verbosity()
{
    return g_verbosity;
}

int finishStandardOutput()
{
    // Cleared so that an old errno is not taken for the cause. The flush brings out errors of text
    // still in the buffer, and ferror those of earlier writes that did not go through printText.
    errno = 0;
    checkStandardOutput(std::fflush(stdout) == 0);
    checkStandardOutput(!std::ferror(stdout));
    return g_stdoutError;
}

void claimStandardOutput()
{
    // Text printed so far is flushed before the flag is set, so it comes ahead of the data and not
    // in the middle of it.
    checkStandardOutput(std::fflush(stdout) == 0);
    g_stdoutClaimed = true;
}

// For single lines with outside names in them. Text that needs its line breaks, such as help or
// JSON, goes to printText directly, because printable would turn them into "?".
void printLine(const QString& line)
{
    printText(printable(line));
}

void printSummary(const QString& line)
{
    if (g_verbosity != Verbosity::Quiet)
        printLine(line);
}

void printText(const QString& text)
{
    const QByteArray bytes = (text + QLatin1Char('\n')).toUtf8();
    if (g_stdoutClaimed) {
        writeErr(bytes);
        return;
    }
    errno = 0;
    // A short count is a failure too, for example when the disk is full.
    checkStandardOutput(std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout) ==
                        static_cast<std::size_t>(bytes.size()));
}

// True means refused and already reported, so the caller only has to stop.
bool refuseStandardStreams(const QString& command, const QStringList& inputs)
{
    if (!inputs.contains(QStringLiteral("-")))
        return false;
    reporter().usageError(command, QStringLiteral("\"-\" (standard input) is for one input, not a batch into a "
                                                  "folder; a file named - is ./-"));
    return true;
}

// Nothing returned means that the usage error has been printed. --help does not end the parsing,
// so a wrong option beside it is still refused.
std::optional<ParsedArgs> parseArgs(const QString& command, const QStringList& args,
                                    const std::vector<OptionSpec>& options)
{
    // What every command takes: --max-memory, and --force where a command writes files.
    std::vector<OptionSpec> all = options;
    // The searches below keep the last match, so these common options win over a command's own
    // option with the same name or letter.
    all.push_back({QStringLiteral("max-memory"), {}});
    all.push_back({QStringLiteral("quiet"), u'q', false});
    all.push_back({QStringLiteral("verbose"), u'v', false});
    const bool writes = std::any_of(options.begin(), options.end(),
                                    [](const OptionSpec& o) { return o.name == QLatin1String("output"); });
    if (writes)
        all.push_back({QStringLiteral("force"), {}, false});

    ParsedArgs parsed;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (optionsEnded || arg == QLatin1String("-") || !arg.startsWith(QLatin1Char('-'))) {
            parsed.positional << arg;
            continue;
        }
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (arg == QLatin1String("-h") || arg == QLatin1String("--help")) {
            parsed.help = true;
            continue;
        }
        // Points into `all`, which therefore must not grow any more once the loop runs.
        const OptionSpec* spec = nullptr;
        std::optional<QString> inlineValue;
        if (arg.startsWith(QLatin1String("--"))) {
            QString name = arg.mid(2);
            const qsizetype eq = name.indexOf(QLatin1Char('='));
            // Only the first "=" counts: "--size-file=16=a.png" gives the value "16=a.png".
            // "--name=" gives an empty value, which still counts as given.
            if (eq >= 0) {
                inlineValue = name.mid(eq + 1);
                name = name.left(eq);
            }
            for (const OptionSpec& o : all)
                if (o.name == name)
                    spec = &o;
        } else {
            for (const OptionSpec& o : all)
                if (!o.shortName.isNull() && o.shortName == arg[1])
                    spec = &o;
            // "-oout.ico" carries its value along. Flags cannot be joined: in "-qv" the "v" is
            // taken as a value for -q and refused below.
            if (spec && arg.size() > 2)
                inlineValue = arg.mid(2);
        }
        if (!spec) {
            reporter().usageError(command, QStringLiteral("unknown option %1").arg(arg));
            return std::nullopt;
        }
        if (!spec->takesValue) {
            if (inlineValue) {
                reporter().usageError(command, QStringLiteral("--%1 takes no value").arg(spec->name));
                return std::nullopt;
            }
            parsed.values[spec->name] << QString();
            continue;
        }
        if (!inlineValue) {
            if (i + 1 >= args.size()) {
                reporter().usageError(command, QStringLiteral("--%1 needs a value").arg(spec->name));
                return std::nullopt;
            }
            // Taken as it stands even when it starts with "-", which is what lets "-o -" mean
            // standard output.
            inlineValue = args[++i];
        }
        // Values add up in order, so an option such as --size-file can be given several times.
        parsed.values[spec->name] << *inlineValue;
    }
    // Settings take effect only after all arguments were read, so an unknown option changes
    // nothing.
    if (parsed.has(QStringLiteral("max-memory"))) {
        const auto bytes = parseMemorySize(parsed.last(QStringLiteral("max-memory")));
        if (!bytes) {
            reporter().usageError(command, QStringLiteral("--max-memory takes a size from 1M, such as 64M or 2G"));
            return std::nullopt;
        }
        core::setMemoryBudget(*bytes);
    }
    setReplaceReadOnly(parsed.has(QStringLiteral("force")));
    // Done here so that standard output is claimed before the command prints its first line.
    if (parsed.has(QStringLiteral("output")) && parsed.last(QStringLiteral("output")) == QLatin1String("-"))
        claimStandardOutput();
    if (parsed.has(QStringLiteral("quiet")) && parsed.has(QStringLiteral("verbose"))) {
        reporter().usageError(command, QStringLiteral("-q and -v do not go together"));
        return std::nullopt;
    }
    if (parsed.has(QStringLiteral("quiet")))
        setVerbosity(Verbosity::Quiet);
    else if (parsed.has(QStringLiteral("verbose")))
        setVerbosity(Verbosity::Verbose);
    return parsed;
}

std::optional<std::uint64_t> parseMemorySize(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,7})\\s*([KkMmGg]?)(?:i?[Bb])?$"));
    const auto match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const std::uint64_t number = match.captured(1).toULongLong();
    const QChar unit = match.captured(2).isEmpty() ? QLatin1Char('m') : match.captured(2).at(0).toLower();
    const int shift = unit == QLatin1Char('k') ? 10 : unit == QLatin1Char('g') ? 30 : 20;
    // Without a unit the number counts mebibytes: "64" is 64 << 20, and "2G" is 2 << 30 =
    // 2147483648. Seven digits shifted by 30 still fit 64 bits. "512K" is 524288 bytes, below the
    // minimum of 1 MiB, and is refused.
    const std::uint64_t bytes = number << shift;
    if (bytes < (std::uint64_t{1} << 20))
        return std::nullopt;
    return bytes;
}

// Both bounds are allowed values. The whole text must be a number, so "16px" and numbers too large
// for an int give nothing.
std::optional<int> parseInt(const QString& text, int min, int max)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 10);
    if (!ok || v < min || v > max)
        return std::nullopt;
    return v;
}

std::optional<QSize> parseSize(const QString& text, int maxSide)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,4})(?:[xX](\\d{1,4}))?$"));
    const auto match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const int w = match.captured(1).toInt();
    // A single number means a square: "32" is 32 x 32.
    const int h = match.captured(2).isEmpty() ? w : match.captured(2).toInt();
    if (w < 1 || h < 1 || w > maxSide || h > maxSide)
        return std::nullopt;
    return QSize(w, h);
}

std::optional<QPoint> parsePoint(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,5}),(\\d{1,5})$"));
    const auto match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const int x = match.captured(1).toInt(), y = match.captured(2).toInt();
    // Five digits reach 99999, so the pattern alone is not enough; 65535 is the last value
    // accepted, and 0 is allowed.
    if (x > 0xFFFF || y > 0xFFFF)
        return std::nullopt;
    return QPoint(x, y);
}

} // namespace vrem::cli
