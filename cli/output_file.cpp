#include "output_file.h"

#include <atomic>
#include <cerrno>
#include <memory>

#include <QFileInfo>

#include "cli_common.h"
#include "files/file_writer.h"

namespace vrem::cli {

namespace {

std::atomic<bool> g_replaceReadOnly{false};
std::unique_ptr<files::WriteBatch> g_batch;

QString describe(const QString& path, const core::Error& error)
{
    const QFileInfo target(path);
    if (error.systemError == EACCES && target.exists() && !g_replaceReadOnly &&
        (!target.isWritable() || !(target.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther))))
        return error.qtext() + QStringLiteral(" (the file is read-only; --force replaces it)");
    return error.qtext();
}

} // namespace

void beginOutputBatch()
{
    g_batch = std::make_unique<files::WriteBatch>();
}

std::size_t finishOutputBatch()
{
    if (!g_batch)
        return 0;
    const auto failures = g_batch->finish();
    g_batch.reset();
    for (const auto& [path, error] : failures)
        reporter().error(path, QStringLiteral("cannot write: ") + describe(path, error));
    return failures.size();
}

void setReplaceReadOnly(bool replace)
{
    g_replaceReadOnly = replace;
}

QString writeOutputFile(const QString& path, std::span<const std::uint8_t> bytes,
                        std::optional<files::FileIdentity> unchangedSince)
{
    files::WriteOptions options;
    options.replaceReadOnly = g_replaceReadOnly;
    options.unchangedSince = unchangedSince;
    const core::Error error =
        g_batch ? g_batch->write(path, bytes, options) : files::writeFileAtomically(path, bytes, options);
    return error ? describe(path, error) : QString();
}

} // namespace vrem::cli
