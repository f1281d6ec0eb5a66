/*
 * Finds which file of a cursor pack plays which role. readCursorPack stats every entry and keeps
 * the regular files, lets each install.inf hand out roles, and then guesses from the names of the
 * cursor files still unused. A role once given is not replaced, so the order of these steps
 * decides which source wins. Entries and install.inf files that cannot be used are put in
 * `skipped` with a reason, and reading goes on without them.
 */
#include "theme/cursor_pack.h"

#include <algorithm>
#include <cerrno>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include "core/memory_budget.h"
#include "files/file_bytes.h"
#include "core/file_name.h"
#include "formats/ini_file.h"

namespace vrem::theme {

namespace {

const char* const kNamesInstead = "not used: the parts come from the files' names";

// stat() follows links without opening anything: a pipe is never waited on.
core::Error checkStat(const QString& path, struct stat& info)
{
    // On failure `info` is left as the caller set it. On success it is filled even when an error
    // follows, which lets readCursorPack tell a folder from a pipe.
    if (::stat(core::encodeFileName(path).constData(), &info) != 0) {
        core::Error error = core::systemFailure(errno);
        error.text = "cannot be read: " + error.text;
        return error;
    }
    if (!S_ISREG(info.st_mode))
        return {core::ErrorCode::Unsupported, 0,
                S_ISDIR(info.st_mode) ? "is a folder, not a file"
                                      : "not a regular file (a pipe, a device or a socket); not read"};
    return {};
}

// The roles one install.inf gives, or why it gives none.
core::Result<std::map<CursorRole, QString>> readInstallInf(const QString& path, const struct stat& info)
{
    using R = core::Result<std::map<CursorRole, QString>>;
    // Refused by the size already known from stat, before the file is opened; the same limit is
    // passed on when it is mapped.
    if (static_cast<std::uint64_t>(info.st_size) > kMaxInstallInfBytes)
        return R::failure(core::ErrorCode::TooLarge, "larger than " + core::describeBytes(kMaxInstallInfBytes) +
                                                         ", the limit of an install.inf; " + kNamesInstead);
    // Opened without waiting and checked again: the entry may have changed since it was listed.
    const auto file = files::mapRegularFile(path, kMaxInstallInfBytes);
    if (!file.ok())
        return R::failure(file.error.code, file.error.text + " " + kNamesInstead);
    auto roles = rolesFromInstallInf(formats::decodeIniText(file.value.bytes()));
    // The reason is kept and the consequence added, so the user learns that the pack is still read
    // by its files' names.
    if (!roles.ok())
        roles.error.text += "; " + std::string(kNamesInstead);
    return roles;
}

} // namespace

core::Error checkRegularFile(const QString& path)
{
    struct stat info {};
    return checkStat(path, info);
}

CursorPack readCursorPack(const QString& folder, const std::function<bool(const QString&)>& isCursorName)
{
    CursorPack pack;
    const QDir dir(folder);
    // Every entry, pipes and devices too, so that what is left out is said.
    QStringList files;
    QStringList infs;
    // Kept from the first look so that readInstallInf can judge the size without another stat.
    std::map<QString, struct stat> infos;
    for (const QString& entry : core::folderEntries(folder)) {
        const QString path = dir.filePath(entry);
        struct stat info {};
        if (const core::Error error = checkStat(path, info)) {
            // Folders are passed over without a word, as a pack may well have some; anything else
            // that is not a regular file is reported.
            if (error.code == core::ErrorCode::Unsupported && S_ISDIR(info.st_mode))
                continue;
            pack.skipped.push_back(core::aboutFile(error, path));
            continue;
        }
        files << entry;
        infos[entry] = info;
        if (entry.endsWith(QLatin1String(".inf"), Qt::CaseInsensitive))
            infs << entry;
    }
    // The pack's file of that name, found without regard to case (packs are made on Windows).
    auto findFile = [&](const QString& name) {
        // The first match in the folder's order wins where two names differ only in case. Empty
        // when the pack has no such file.
        for (const QString& entry : files)
            if (entry.compare(name, Qt::CaseInsensitive) == 0)
                return dir.filePath(entry);
        return QString();
    };

    for (const QString& inf : infs) {
        const QString path = dir.filePath(inf);
        const auto roles = readInstallInf(path, infos[inf]);
        if (!roles.ok()) {
            pack.skipped.push_back(core::aboutFile(roles.error, path));
            continue;
        }
        // A role whose file is not in the pack stays open for a later install.inf or a guess.
        // try_emplace keeps the first file given, so an earlier install.inf beats a later one.
        for (const auto& [role, file] : roles.value)
            if (const QString found = findFile(file); !found.isEmpty())
                pack.roles.try_emplace(role, PackFile{found, RoleSource::InstallInf});
    }
    QStringList unused;
    for (const QString& entry : files) {
        const QString path = dir.filePath(entry);
        // Both paths were built by dir.filePath from the same entries, so comparing them exactly
        // is enough, even where the install.inf wrote the name in another case.
        const bool used = std::any_of(pack.roles.begin(), pack.roles.end(),
                                      [&](const auto& r) { return r.second.path == path; });
        if (isCursorName(entry) && !used)
            unused << entry;
    }
    // Guesses come last and fill only the roles still open. Files already in use were left out
    // above, so a guess does not give one a second role.
    for (const auto& [role, file] : rolesFromFileNames(unused))
        pack.roles.try_emplace(role, PackFile{dir.filePath(file), RoleSource::Guessed});
    return pack;
}

} // namespace vrem::theme
