#include "files/file_uri.h"

#include "core/file_name.h"

#include <QByteArray>
#include <QFile>

namespace vrem::files {

bool isFileUri(const QString& text)
{
    return text.startsWith(QLatin1String("file:"), Qt::CaseInsensitive);
}

std::optional<QString> localPathOfFileUri(const QString& uri)
{
    if (!isFileUri(uri))
        return std::nullopt;
    QString rest = uri.mid(5);
    // A query or a fragment is no part of the file's name; a name holding '?' or '#' has them
    // percent-encoded.
    for (qsizetype i = 0; i < rest.size(); ++i) {
        if (rest.at(i) == u'?' || rest.at(i) == u'#') {
            rest.truncate(i);
            break;
        }
    }
    if (rest.startsWith(QLatin1String("//"))) {
        const qsizetype slash = rest.indexOf(QLatin1Char('/'), 2);
        const QString host = rest.mid(2, slash < 0 ? -1 : slash - 2);
        if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
            return std::nullopt;
        rest = slash < 0 ? QString() : rest.mid(slash);
    }
    if (!rest.startsWith(QLatin1Char('/')))
        return std::nullopt;
    // Decoded to bytes first: "%E9" is the byte a Latin-1 name holds, not the letter.
    return core::decodeFileName(QByteArray::fromPercentEncoding(rest.toUtf8()));
}

} // namespace vrem::files
