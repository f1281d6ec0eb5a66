/*
 * Recognises file URIs and turns them into local paths, handing the parsed name to
 * core::decodeFileName as raw bytes.
 */
#include "files/file_uri.h"

#include "core/file_name.h"
#include "lean/file_uri.h"

#include <QByteArray>
#include <QFile>

namespace vrem::files {

bool isFileUri(const QString& text)
{
    // Only the scheme is tested; localPathOfFileUri may still give nothing.
    return text.startsWith(QLatin1String("file:"), Qt::CaseInsensitive);
}

std::optional<QString> localPathOfFileUri(const QString& uri)
{
    const auto path = lean::localPathOfFileUri(uri.toUtf8().toStdString());
    if (!path)
        return std::nullopt;
    return core::decodeFileName(QByteArray::fromStdString(*path));
}

} // namespace vrem::files
