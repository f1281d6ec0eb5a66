#include "output_file.h"

#include <atomic>
#include <cerrno>

#include <QFileInfo>

#include "files/file_writer.h"

namespace vrem::cli {

namespace {

std::atomic<bool> g_replaceReadOnly{false};

} // namespace

void setReplaceReadOnly(bool replace)
{
    g_replaceReadOnly = replace;
}

QString writeOutputFile(const QString& path, std::span<const std::uint8_t> bytes)
{
    const core::Error error = files::writeFileAtomically(path, bytes, {g_replaceReadOnly});
    if (!error)
        return {};
    const QFileInfo target(path);
    if (error.systemError == EACCES && target.exists() && !g_replaceReadOnly &&
        (!target.isWritable() || !(target.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther))))
        return error.qtext() + QStringLiteral(" (the file is read-only; --force replaces it)");
    return error.qtext();
}

} // namespace vrem::cli
