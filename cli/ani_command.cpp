// vrem-cli ani: an animated cursor from cursor (or icon) files, written as the editor's
// animated-cursor builder writes it.

#include <QRegularExpression>

#include "ani/ani_builder.h"
#include "ani/display_rate.h"
#include "cli_common.h"
#include "commands.h"
#include "formats/icon_reader.h"
#include "output_file.h"
#include "picture_input.h"

namespace vrem::cli {

namespace {

const QString kCommand = QStringLiteral("ani");

} // namespace

int runAni(const QStringList& args)
{
    const auto parsed =
        parseArgs(kCommand, args, {{QStringLiteral("output"), u'o'}, {QStringLiteral("interval"), u'i'}});
    if (!parsed)
        return kExitUsage;
    if (parsed->help) {
        printText(helpText(kCommand));
        return kExitOk;
    }
    if (parsed->positional.isEmpty() || !parsed->has(QStringLiteral("output"))) {
        reporter().usageError(kCommand, QStringLiteral("give -o OUT.ani and the frame files"));
        return kExitUsage;
    }
    // The builder's interval box starts at 10.
    const QString interval = parsed->has(QStringLiteral("interval")) ? parsed->last(QStringLiteral("interval"))
                                                                     : QStringLiteral("10");
    // The builder reads whatever number a text starts with; here the whole value must be one.
    static const QRegularExpression number(QStringLiteral("^\\d+(\\.\\d*)?$"));
    const auto rate = number.match(interval.trimmed()).hasMatch() ? ani::displayRate(interval) : std::nullopt;
    if (!rate) {
        reporter().usageError(kCommand,
                              QStringLiteral("bad interval \"%1\" (use milliseconds, 1 or more)").arg(interval));
        return kExitUsage;
    }

    const auto file = ani::buildAnimatedCursor(
        parsed->positional, *rate,
        [](const QString& path) -> std::optional<ani::FrameBytes> {
            auto bytes = readInput(path);
            if (!bytes.ok()) {
                reporter().error(path, bytes.error);
                return std::nullopt;
            }
            const formats::FileKind kind = formats::sniffFileKind(bytes.value);
            const auto directory = formats::readIconDirectory(bytes.value);
            if ((kind != formats::FileKind::Cursor && kind != formats::FileKind::Icon) || !directory.ok()) {
                reporter().error(path, QStringLiteral("not a cursor or icon file"));
                return std::nullopt;
            }
            if (formats::preferredIconEntry(directory.value) < 0) {
                reporter().error(path, QStringLiteral("holds no image that can be read"));
                return std::nullopt;
            }
            return std::move(bytes.value);
        },
        ani::FrameFailure::ReadEveryFrame);
    if (!file)
        return kExitFailed;

    const QString output = parsed->last(QStringLiteral("output"));
    if (!file->ok()) {
        reporter().error(output, QString::fromStdString(file->error.text).chopped(1));
        return kExitFailed;
    }
    const QString error = writeOutputFile(output, file->value);
    if (!error.isEmpty()) {
        reporter().error(output, QStringLiteral("cannot write: ") + error);
        return kExitFailed;
    }
    return kExitOk;
}

} // namespace vrem::cli
