/*
 * Start-up arguments are folded into one text and that text is taken apart again into a request,
 * so the quotes or "/open " prefix written by argumentText are what parseArgumentText strips. No
 * arguments give an empty text and thus no request.
 */
#include "core/command_line.h"

#include "core/paths.h"
#include "document/file_formats.h"

#include <QFileInfo>

namespace vrem::core {

QString argumentText(const QStringList& args)
{
    if (args.isEmpty())
        return {};
    if (args.front().compare(QLatin1String("/open"), Qt::CaseInsensitive) == 0 && args.size() > 1)
        return QStringLiteral("/open ") + args.mid(1).join(QLatin1Char(' '));
    return QLatin1Char('"') + args.join(QLatin1Char(' ')) + QLatin1Char('"');
}

QString properCase(const QString& s)
{
    QString out = s.toLower();
    bool startOfWord = true;
    for (QChar& ch : out) {
        if (ch.isSpace()) {
            startOfWord = true;
        } else {
            if (startOfWord)
                ch = ch.toUpper();
            startOfWord = false;
        }
    }
    return out;
}

std::optional<StartupRequest> parseArgumentText(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    QString path = text.mid(1, text.size() - 2);
    if (text.left(6).toLower() == QLatin1String("/open "))
        path = properCase(text.mid(6));
    StartupRequest req;
    req.typed = path;
    path = longFileName(path);
    // A component that was not found shows up as a trailing "/" or as "//", which the file system
    // could still resolve to an existing directory, so both are ruled out before the disk is
    // asked.
    req.exists = !path.endsWith(QLatin1Char('/')) && !path.contains(QLatin1String("//")) && QFileInfo::exists(path);
    req.path = path;
    req.docPath = path.left(path.size() - 4) + QStringLiteral(".ico");
    req.open = document::isPictureFile(path);
    return req;
}

} // namespace vrem::core
