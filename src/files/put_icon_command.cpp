/*
 * Puts the document's images into a Windows program as its icon. run() works in memory first: it
 * encodes the images, reads the program and builds the changed program, then asks for agreement
 * and writes once at the end. A failure or refusal before that write reports or returns with the
 * program as it was. The identity taken while reading is handed to the write, which ties the two
 * steps together.
 */
#include "files/put_icon_command.h"

#include <QFileInfo>

#include "core/app_paths.h"
#include "core/paths.h"
#include "core/settings_keys.h"
#include "files/file_bytes.h"
#include "files/file_writer.h"
#include "files/save_commands.h"
#include "formats/icon_set_writer.h"
#include "formats/pe_icon_writer.h"
#include "i18n/language_pack.h"

namespace vrem::files {

namespace {

// Programs are larger than icons; past this one is refused unread.
constexpr std::size_t kMaxProgramBytes = std::size_t{256} << 20;
const QString kSection = QStringLiteral("PutIcon");

} // namespace

PutIconCommand::PutIconCommand(const core::Document& doc, core::Prompts& prompts, const i18n::LanguagePack& language,
                               SaveHost& host)
    : m_doc(doc), m_prompts(prompts), m_language(language), m_host(host)
{
}

// The key is read as Latin-1, the English text as UTF-8, so only the latter may hold other
// characters.
QString PutIconCommand::text(const char* key, const char* english) const
{
    return m_language.caption(kSection, QString::fromLatin1(key), QString::fromUtf8(english));
}

void PutIconCommand::report(const core::Error& error, const QString& path)
{
    m_prompts.message(core::errorMessage(core::aboutFile(error, path)), QString(), core::Buttons::Ok,
                      core::Icon::Warning);
}

bool PutIconCommand::run()
{
    auto settings = core::openSettings();
    core::FileRequest request;
    request.title = i18n::menuTitle(m_language, "mnuPutIcon", "Put Icon into Program");
    request.filters = {text("Programs", "Programs and libraries") +
                           QStringLiteral(" (*.exe *.dll *.ocx *.cpl *.scr *.mui *.EXE *.DLL)"),
                       m_language.filterName(QStringLiteral("AllFiles"), QStringLiteral("All Files")) +
                           QStringLiteral(" (*)")};
    request.folder = core::readSetting(*settings, core::setting::kPutIconFolder).toString();
    const auto answer = m_prompts.openFile(request);
    if (!answer)
        return false;
    const QString path = answer->path;
    // Kept as soon as a program is chosen, even if the user declines later. The + 1 keeps the
    // slash: "C:/Tools/app.exe" gives "C:/Tools/".
    core::writeSetting(*settings, core::setting::kPutIconFolder, path.left(path.lastIndexOf(QLatin1Char('/')) + 1));

    // Made first, so a program that cannot take it is said before anything is asked.
    const auto icon =
        formats::encodeIconSet(iconSetOf(m_doc.images(), m_doc.transparentColour), formats::IconKind::Icon);
    if (!icon.ok()) {
        // No path is given, as the fault lies in the document's images and not in the program.
        report(icon.error, {});
        return false;
    }
    FileIdentity read;
    const auto program = readFileBytes(path, kMaxProgramBytes, &read);
    if (!program.ok()) {
        report(program.error, path);
        return false;
    }
    // Works on the bytes read above; the file itself is still untouched.
    const auto put = formats::putIconIntoProgram(program.value, icon.value);
    if (!put.ok()) {
        report(put.error, path);
        return false;
    }

    QString question = put.value.added ? text("Add", "%1 has no icon yet. Give it this one?")
                                       : text("Replace", "Replace the icon of %1 with this one?");
    // A translation may lack the %1 marker; the name is then appended, so the question names the
    // program either way.
    question = question.contains(QLatin1String("%1")) ? question.arg(QFileInfo(path).fileName())
                                                      : question + QLatin1Char(' ') + QFileInfo(path).fileName();
    // Joined to the same question, so one Yes covers both the icon and the signature.
    if (put.value.signatureBroken)
        question += QStringLiteral("\n\n") +
                    text("Signed", "The program is signed: its signature will no longer match it, and Windows "
                                   "will warn before running it.");
    if (m_prompts.message(question, request.title, core::Buttons::YesNo, core::Icon::Question) != core::Answer::Yes)
        return false;

    WriteOptions options;
    options.unchangedSince = read; // a program rewritten meanwhile by another one is kept
    if (const core::Error error = writeFileAtomically(path, put.value.program, options)) {
        report(error, path);
        return false;
    }
    QString done = put.value.added ? text("Added", "%1 had no icon; this one was added as its icon.")
                                   : text("Done", "The icon is now the icon of %1.");
    // Without a %1 marker the status text is shown as it is, with no name appended.
    m_host.showStatus(done.contains(QLatin1String("%1")) ? done.arg(QFileInfo(path).fileName()) : done);
    return true;
}

} // namespace vrem::files
