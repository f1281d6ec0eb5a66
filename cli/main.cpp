// vrem-cli's commands: the editor's codecs for batch work from the command line, without a
// display. Built as a module the front (front.cpp) loads when its fast path cannot do a run.

#include <csignal>
#include <memory>
#include <utility>

#include <sys/stat.h>

#include <QCoreApplication>
#include <QGuiApplication>

#include "batch.h"
#include "cli_common.h"
#include "commands.h"
#include "output_file.h"
#include "document/picture_input.h"
#include "core/file_name.h"

using namespace vrem::cli;

namespace {

int runCommand(QStringList args, int& argc, char* argv[]);

bool isRegularFile(const QString& path)
{
    struct stat info {};
    return ::stat(vrem::core::encodeFileName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

// The commands module's entry: the front (front.cpp) hands over its command line.
extern "C" __attribute__((visibility("default"))) int vrem_cli_main(int argc, char* argv[])
{
    // Past a file-size limit a write fails with "File too large" and is reported, the old
    // file kept, instead of the run being killed halfway.
    std::signal(SIGXFSZ, SIG_IGN);
    // A reader that goes away ("| head") makes writes fail with EPIPE, which is reported and
    // gives exit code 1, rather than the run being killed mid-file.
    std::signal(SIGPIPE, SIG_IGN);
    // As the file system has them: a name that is not UTF-8 still names its file.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << vrem::core::decodeFileName(argv[i]);
    const int code = runCommand(args, argc, argv);
    // Output lost on a full disk or a closed pipe is a failure, whatever the command made of it.
    if (const int number = finishStandardOutput()) {
        reporter().error(QStringLiteral("cannot write to standard output"), vrem::core::systemFailure(number).qtext());
        return code == kExitOk ? kExitFailed : code;
    }
    return code;
}

namespace {

int runCommand(QStringList args, int& argc, char* argv[])
{
    // SVG and metafile pictures draw text, which needs Qt's GUI part; it runs offscreen. The
    // other commands start faster with the core part alone.
    // check and thumbnail read only icons and cursors: a file manager waits on each thumbnail.
    // seticon reads a program and an icon, and is not to wait on a pipe given in their place.
    std::unique_ptr<QCoreApplication> app;
    const bool iconsOnly = !args.isEmpty() && (args.front() == QLatin1String("check") ||
                                               args.front() == QLatin1String("thumbnail") ||
                                               args.front() == QLatin1String("seticon"));
    bool gui = false;
    // appicon's pictures made by hand come as "--size-file N=FILE" (or "--size-file=N=FILE"),
    // and may be drawings too; its -o is a folder.
    const bool appicon = !args.isEmpty() && args.front() == QLatin1String("appicon");
    for (qsizetype i = 0; i < args.size() && !iconsOnly && !gui; ++i) {
        // An output is no input to look at ("-o -" is standard output; a pipe would hold the run up).
        const bool output = i > 0 && (args[i - 1] == QLatin1String("-o") || args[i - 1] == QLatin1String("--output"));
        QString candidate = args[i];
        if (appicon) {
            const bool joined = candidate.startsWith(QLatin1String("--size-file="));
            if (joined)
                candidate = candidate.mid(12);
            if (joined || (i > 0 && args[i - 1] == QLatin1String("--size-file")))
                candidate = candidate.mid(candidate.indexOf(QLatin1Char('=')) + 1);
        }
        // appicon reads regular files only; a pipe is not opened (it would wait for a writer).
        if (appicon && !isRegularFile(candidate))
            continue;
        gui = !output && vrem::document::needsGuiToLoad(candidate);
    }
    if (gui) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("vrem-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VREM_VERSION));

    if (args.isEmpty()) {
        reporter().usageError(QString(), QStringLiteral("give a command"));
        return kExitUsage;
    }
    const QString command = args.takeFirst();
    if (command == QLatin1String("--version") || command == QLatin1String("-V")) {
        printText(QStringLiteral("vrem-cli " VREM_VERSION));
        return kExitOk;
    }
    if (command == QLatin1String("--help") || command == QLatin1String("-h") || command == QLatin1String("help")) {
        printText(helpText(args.isEmpty() || command != QLatin1String("help") ? QString() : args.front()));
        return kExitOk;
    }
    using Command = int (*)(const QStringList&);
    const std::pair<const char*, Command> commands[] = {
        {"convert", runConvert}, {"extract", runExtract}, {"ani", runAni},     {"info", runInfo},
        {"render", runRender},   {"theme", runTheme},     {"check", runCheck}, {"thumbnail", runThumbnail},
        {"formats", runFormats}, {"appicon", runAppicon},
        {"seticon", runSetIcon}};
    for (const auto& [name, run] : commands) {
        if (command != QLatin1String(name))
            continue;
        // The commands catch running out of memory per file; this is the last guard.
        int code = kExitFailed;
        runGuarded(QString::fromLatin1(name), [&] {
            code = run(args);
            return true;
        });
        return code;
    }
    reporter().usageError(QString(), QStringLiteral("unknown command \"%1\"").arg(command));
    return kExitUsage;
}

} // namespace
