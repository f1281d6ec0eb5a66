// vrem-cli thumbnail: the picture a file manager shows for an icon, cursor, animated cursor or
// X cursor, as its thumbnailer entry (data/thumbnailers/vrem.thumbnailer.in) runs it.

#include "batch.h"
#include "cli_common.h"
#include "commands.h"
#include "document/picture_input.h"
#include "document/thumbnail.h"
#include "files/file_uri.h"
#include "files/file_writer.h"

namespace vrem::cli {

using namespace document;

namespace {

// File managers hand over a path (%i) or a URI (%u); nothing for a URI of another host.
std::optional<QString> localPath(const QString& input)
{
    if (files::isFileUri(input))
        return files::localPathOfFileUri(input);
    return input;
}

} // namespace

int runThumbnail(const QStringList& args)
{
    const QString command = QStringLiteral("thumbnail");
    const auto parsed = parseArgs(command, args, {{QStringLiteral("size"), u's'}});
    if (!parsed)
        return kExitUsage;
    if (parsed->help) {
        printText(helpText(command));
        return kExitOk;
    }
    if (parsed->positional.size() != 2) {
        reporter().usageError(command, QStringLiteral("give -s SIZE, the INPUT and the OUTPUT"));
        return kExitUsage;
    }
    if (!parsed->has(QStringLiteral("size"))) {
        reporter().usageError(command, QStringLiteral("give -s SIZE, the INPUT and the OUTPUT"));
        return kExitUsage;
    }
    const auto size = parseInt(parsed->last(QStringLiteral("size")), 1, kMaxThumbnailSize);
    if (!size) {
        reporter().usageError(command, QStringLiteral("bad size \"%1\" (1 to %2)")
                                           .arg(parsed->last(QStringLiteral("size")))
                                           .arg(kMaxThumbnailSize));
        return kExitUsage;
    }
    for (const QString& given : parsed->positional) {
        const auto local = localPath(given);
        if (!local || local->isEmpty()) {
            reporter().usageError(command, QStringLiteral("%1 is not a local file (file:///PATH or "
                                                          "file://localhost/PATH, never another host)")
                                               .arg(given));
            return kExitUsage;
        }
    }
    const QString input = *localPath(parsed->positional.at(0)), output = *localPath(parsed->positional.at(1));
    if (isStandardStream(output))
        claimStandardOutput();

    // Mapped, not read: of a large file only what its kind needs is touched, and a file of no
    // kind it knows is refused after its first bytes.
    const auto file = mapRegularInput(input);
    if (!file.ok()) {
        reporter().error(input, file.error);
        return kExitFailed;
    }
    const auto png = thumbnailPngOf(file.value.bytes(), *size);
    if (!png.ok()) {
        reporter().error(input, png.error);
        return kExitFailed;
    }
    // Written beside the output and renamed over it, so a failure leaves no thumbnail behind.
    // Not forced to disk: the file manager reads it at once and keeps its own copy, and a
    // sync would cost more than making the thumbnail.
    files::WriteOptions options;
    options.durable = false;
    const core::Error error = isStandardStream(output) ? files::writeStandardOutput(png.value)
                                                       : files::writeFileAtomically(output, png.value, options);
    if (error) {
        reporter().error(output, QStringLiteral("cannot write: ") + error.qtext());
        return kExitFailed;
    }
    reporter().wrote(output);
    return kExitOk;
}

} // namespace vrem::cli
