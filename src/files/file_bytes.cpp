#include "files/file_bytes.h"

#include <QFile>

namespace vrem::files {

namespace {

using R = formats::Result<std::vector<std::uint8_t>>;

R readUpTo(const QString& path, std::size_t count, bool wholeFile)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return R::failure(formats::CodecErrorCode::Io, "Cannot read " + path.toStdString() + ": " +
                                                  file.errorString().toStdString() + ".");
    if (wholeFile && static_cast<std::uint64_t>(file.size()) > count)
        return R::failure(formats::CodecErrorCode::Io, "The file " + path.toStdString() + " is too large.");
    const QByteArray data = file.read(static_cast<qint64>(count));
    if (file.error() != QFileDevice::NoError)
        return R::failure(formats::CodecErrorCode::Io, "Cannot read " + path.toStdString() + ": " +
                                                  file.errorString().toStdString() + ".");
    return {std::vector<std::uint8_t>(data.begin(), data.end()), {}};
}

} // namespace

R readFileBytes(const QString& path, std::size_t maxBytes)
{
    return readUpTo(path, maxBytes, true);
}

R readFileHead(const QString& path, std::size_t count)
{
    return readUpTo(path, count, false);
}

formats::ProbedSize probeImageSize(const QString& path)
{
    const auto head = readFileHead(path, formats::kProbeBytes);
    return formats::probeImageSize(head.value, path.toStdString());
}

} // namespace vrem::files
