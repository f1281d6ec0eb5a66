// vrem-cli formats: the file kinds vrem reads and writes, from the editor's one list of them.

#include "cli_common.h"
#include "commands.h"
#include "document/file_formats.h"

namespace vrem::cli {

namespace {

// Prints the editor's table of file formats, one line per format, or with --mime-types just the
// associated types on one line. Both come from the document library, so a format added there shows
// up here without a change.
const QString kCommand = QStringLiteral("formats");

// Turns the capability flags into words in a fixed order, such as "open,convert,alpha"; a format
// with no flag gives an empty string.
QString whatItDoes(const document::FileFormat& f)
{
    QStringList does;
    if (f.can(document::Opens))
        does << QStringLiteral("open");
    if (f.can(document::Converts))
        does << QStringLiteral("convert");
    if (f.can(document::EditorSaves))
        does << QStringLiteral("save");
    if (f.can(document::SeveralSizes))
        does << QStringLiteral("sizes");
    if (f.can(document::Alpha))
        does << QStringLiteral("alpha");
    if (f.can(document::Hotspot))
        does << QStringLiteral("hotspot");
    if (f.can(document::Frames))
        does << QStringLiteral("frames");
    if (f.can(document::Steps))
        does << QStringLiteral("steps");
    return does.join(QLatin1Char(','));
}

} // namespace

int runFormats(const QStringList& args)
{
    const auto parsed = parseArgs(kCommand, args, {{QStringLiteral("mime-types"), {}, false}});
    if (!parsed)
        return kExitUsage;
    if (parsed->help) {
        printText(helpText(kCommand));
        return kExitOk;
    }
    if (!parsed->positional.isEmpty()) {
        reporter().usageError(kCommand, QStringLiteral("takes no files"));
        return kExitUsage;
    }
    if (parsed->has(QStringLiteral("mime-types"))) {
        // The last type is followed by a semicolon too ("a;b;"), the form a MimeType list has in a
        // .desktop file.
        printLine(document::associatedMimeTypes().join(QLatin1Char(';')) + QLatin1Char(';'));
        return kExitOk;
    }
    for (const document::FileFormat& f : document::fileFormats()) {
        QStringList extensions;
        for (const QString& e : f.extensions)
            extensions << QLatin1Char('.') + e;
        // leftJustified pads but does not cut: a longer text pushes the later columns right, and
        // the explicit spaces still separate them.
        printLine(QString::fromLatin1(f.id).leftJustified(8) + QString::fromLatin1(f.name).leftJustified(28) +
                  (extensions.isEmpty() ? QStringLiteral("-") : extensions.join(QLatin1Char(','))).leftJustified(14) +
                  QLatin1Char(' ') + whatItDoes(f) + QStringLiteral("  ") + f.mimeTypes.join(QLatin1Char(',')));
    }
    return kExitOk;
}

} // namespace vrem::cli
