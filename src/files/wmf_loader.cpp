#include "files/wmf_loader.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>

namespace vrem::files {

core::Result<QImage> renderMetafile(const QString& path)
{
    const QString converter = QStandardPaths::findExecutable(QStringLiteral("wmf2svg"));
    if (converter.isEmpty())
        return core::Result<QImage>::failure(core::ErrorCode::Unsupported,
                                       "Metafiles need the wmf2svg program (Debian package libwmf-bin).");
    QProcess process;
    // The path is an argument, never shell text, and absolute: a name starting with "-" is
    // still a file, not an option.
    process.start(converter, {QStringLiteral("--wmf-ignore-nonfatal"), QFileInfo(path).absoluteFilePath()});
    if (!process.waitForFinished(20000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        process.kill();
        return core::Result<QImage>::failure(core::ErrorCode::Corrupt, "The metafile could not be read.");
    }
    // The drawing goes through Qt's SVG image plugin, loaded only when a metafile is opened.
    QByteArray drawing = process.readAllStandardOutput();
    QBuffer buffer(&drawing);
    buffer.open(QIODevice::ReadOnly);
    QImageReader svg(&buffer, "svg");
    const QSize size = svg.size();
    if (!svg.canRead() || !size.isValid())
        return core::Result<QImage>::failure(core::ErrorCode::Corrupt, "The metafile could not be read.");
    if (size.isEmpty())
        return core::Result<QImage>::failure(core::ErrorCode::Corrupt, "The metafile has no size.");
    svg.setScaledSize(size.boundedTo(QSize(4096, 4096)));
    const QImage image = svg.read();
    if (image.isNull())
        return core::Result<QImage>::failure(core::ErrorCode::Corrupt, "The metafile could not be read.");
    return core::Result<QImage>{image, {}};
}

} // namespace vrem::files
