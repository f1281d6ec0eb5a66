/*
 * Sends finished bytes to standard output or to a file, and turns a failed write into text for the
 * user. While a batch is open, files go through it and their paths are only noted; finishing it
 * reports the failures first, then announces the paths that did not fail. Without a batch each
 * file is written and announced in the same call. The read-only setting is read at each write, so
 * it has to be set before the first one.
 */
#include "output_file.h"

#include <atomic>
#include <cerrno>
#include <memory>
#include <mutex>
#include <utility>

#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include "cli_common.h"
#include "document/picture_input.h"
#include "files/file_writer.h"

namespace vrem::cli {

namespace {

std::atomic<bool> g_replaceReadOnly{false};
// Non-null exactly while a batch is open. The mutex below does not cover this pointer, so a batch
// has to be begun before its writers start and finished after they are done.
std::unique_ptr<files::WriteBatch> g_batch;
// What the batch has written so far, said with -v once it is in place.
std::mutex g_batchMutex;
QStringList g_batchWritten;

QString describe(const QString& path, const core::Error& error)
{
    const QFileInfo target(path);
    // The --force hint needs a target that exists and is itself read-only; a refusal by its folder
    // alone gets the bare reason. The permission bits are looked at as well because isWritable can
    // say yes to root for a file of mode 0444.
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

std::size_t finishOutputBatch(QStringList* failedPaths)
{
    if (!g_batch)
        return 0;
    const auto failures = g_batch->finish();
    g_batch.reset();
    QSet<QString> failed;
    for (const auto& [path, error] : failures) {
        reporter().error(path, QStringLiteral("cannot write: ") + describe(path, error));
        failed.insert(path);
        if (failedPaths)
            *failedPaths << path;
    }
    // Emptied by the exchange, so the next batch starts with no old paths. If a, b and c were
    // noted and b failed, only a and c are announced and the result is 1.
    for (const QString& path : std::exchange(g_batchWritten, {}))
        if (!failed.contains(path))
            reporter().wrote(path);
    return failures.size();
}

void setReplaceReadOnly(bool replace)
{
    g_replaceReadOnly = replace;
}

QString writeOutputFile(const QString& path, std::span<const std::uint8_t> bytes,
                        std::optional<files::FileIdentity> unchangedSince, std::optional<unsigned> newFilePermissions)
{
    // Standard output never joins the batch, and the file options below do not apply to it.
    if (document::isStandardStream(path)) {
        const core::Error error = files::writeStandardOutput(bytes);
        if (!error)
            reporter().wrote(path);
        return error ? error.qtext() : QString();
    }
    files::WriteOptions options;
    options.replaceReadOnly = g_replaceReadOnly;
    options.unchangedSince = unchangedSince;
    options.newFilePermissions = newFilePermissions;
    const core::Error error =
        g_batch ? g_batch->write(path, bytes, options) : files::writeFileAtomically(path, bytes, options);
    // This error goes back to the caller to report; one that shows only when the batch finishes is
    // reported there.
    if (error)
        return describe(path, error);
    if (g_batch) {
        const std::lock_guard lock(g_batchMutex);
        g_batchWritten << path;
    } else {
        reporter().wrote(path);
    }
    return QString();
}

} // namespace vrem::cli
