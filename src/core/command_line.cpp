/*
 * Turns the editor's start arguments into what to open. documentArguments splits them into one
 * list per document; argumentText joins a list into one text, either in quotes or behind "/open ",
 * and parseArgumentText takes that wrapping off and looks the path up on disk. The parser cuts by
 * position, so the two must change together.
 */
#include "core/command_line.h"

#include "core/file_name.h"
#include "core/paths.h"
#include "document/file_formats.h"

#include <QFileInfo>

namespace vrem::core {

QString argumentText(const QStringList& args)
{
    if (args.isEmpty())
        return {};
    // A lone /open has no file after it and falls through to the quoted form.
    if (args.front().compare(QLatin1String("/open"), Qt::CaseInsensitive) == 0 && args.size() > 1)
        return QStringLiteral("/open ") + args.mid(1).join(QLatin1Char(' '));
    return QLatin1Char('"') + args.join(QLatin1Char(' ')) + QLatin1Char('"');
}

std::optional<StartupRequest> parseArgumentText(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    // Drops the quotes at both ends; the other form instead loses the six characters of "/open ".
    QString path = text.mid(1, text.size() - 2);
    if (text.left(6).toLower() == QLatin1String("/open "))
        path = text.mid(6);
    StartupRequest req;
    req.typed = path;
    path = longFileName(path);
    req.exists = !path.endsWith(QLatin1Char('/')) && !path.contains(QLatin1String("//")) && pathExists(path);
    req.path = path;
    // Swaps the last four characters: a.cur gives a.ico.
    req.docPath = path.left(path.size() - 4) + QStringLiteral(".ico");
    req.open = document::isPictureFile(path);
    return req;
}

QList<QStringList> documentArguments(const QStringList& args)
{
    if (args.isEmpty())
        return {};
    if (args.size() == 1 || args.front().compare(QLatin1String("/open"), Qt::CaseInsensitive) == 0)
        return {args};
    QList<QStringList> each;
    bool allFiles = true;
    for (const QString& arg : args) {
        each.append(QStringList{arg});
        allFiles = allFiles && pathExists(arg);
    }
    // Separate words may be one unquoted path with spaces: "my" and "icon.ico" stay together if
    // "my icon.ico" exists. Otherwise each is its own document.
    if (!allFiles) {
        const auto joined = parseArgumentText(argumentText(args));
        if (joined && joined->exists)
            return {args};
    }
    return each;
}

InfoOption infoOption(const QStringList& args)
{
    if (args.isEmpty())
        return InfoOption::None;
    if (args.front() == QLatin1String("--help") || args.front() == QLatin1String("-h"))
        return InfoOption::Help;
    if (args.front() == QLatin1String("--version"))
        return InfoOption::Version;
    return InfoOption::None;
}

QString usageText()
{
    return QStringLiteral(
        "Usage: vrem [FILE...]\n"
        "       vrem /open FILE\n"
        "       vrem --help | --version\n"
        "\n"
        "Edit Windows icons, cursors and animated cursors. Each FILE opens in its own window:\n"
        "icons, cursors, X cursors and pictures are opened, an animated cursor plays in the\n"
        "viewer, and any other file has its icon extracted. A running editor on the same\n"
        "display takes the files and the second start ends.\n"
        "\n"
        "  /open FILE  the older form: FILE is matched without regard to case where no\n"
        "              name is spelled exactly so\n"
        "  --help      print this text and end\n"
        "  --version   print the version and end\n");
}

} // namespace vrem::core
