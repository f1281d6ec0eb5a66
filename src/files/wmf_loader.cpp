#include "files/wmf_loader.h"

#include <QPainter>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QSvgRenderer>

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
    QSvgRenderer svg(process.readAllStandardOutput());
    if (!svg.isValid())
        return core::Result<QImage>::failure(core::ErrorCode::Corrupt, "The metafile could not be read.");
    QSize size = svg.defaultSize();
    if (size.isEmpty())
        return core::Result<QImage>::failure(core::ErrorCode::Corrupt, "The metafile has no size.");
    size = size.boundedTo(QSize(4096, 4096));
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    svg.render(&painter);
    return core::Result<QImage>{image, {}};
}

} // namespace vrem::files
