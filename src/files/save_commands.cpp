#include "files/save_commands.h"

#include <optional>

#include <QFileInfo>
#include <QSettings>

#include "core/app_paths.h"
#include "core/paths.h"
#include "files/file_bytes.h"
#include "files/file_writer.h"
#include "formats/icon_reader.h"
#include "formats/icon_writer.h"
#include "i18n/language_pack.h"

namespace vrem::files {

namespace {

// The save dialog's filters, in the order of the file kinds, named in the language.
QStringList saveFilters(const i18n::LanguagePack& language)
{
    return {language.filterName(QStringLiteral("Icons"), QStringLiteral("Icons")) + QStringLiteral(" (*.ico)"),
            language.filterName(QStringLiteral("Bitmaps"), QStringLiteral("Bitmaps")) + QStringLiteral(" (*.bmp)"),
            language.filterName(QStringLiteral("Cursors"), QStringLiteral("Cursors")) + QStringLiteral(" (*.cur)")};
}

QString extensionOf(SaveKind kind)
{
    switch (kind) {
    case SaveKind::Icon: return QStringLiteral("ico");
    case SaveKind::Bitmap: return QStringLiteral("bmp");
    case SaveKind::Cursor: return QStringLiteral("cur");
    }
    return QStringLiteral("ico");
}

std::optional<SaveKind> kindOfExtension(const QString& path)
{
    const QString ext = path.right(4).toLower();
    if (ext == QLatin1String(".ico"))
        return SaveKind::Icon;
    if (ext == QLatin1String(".bmp"))
        return SaveKind::Bitmap;
    if (ext == QLatin1String(".cur"))
        return SaveKind::Cursor;
    return std::nullopt;
}

} // namespace

QString withSaveExtension(const QString& path, SaveKind kind)
{
    const QString ext = path.right(3).toLower();
    if (path.size() > 4 && path.at(path.size() - 4) == QLatin1Char('.') &&
        (ext == QLatin1String("ico") || ext == QLatin1String("bmp") || ext == QLatin1String("cur")))
        return path;
    return path + QLatin1Char('.') + extensionOf(kind);
}

void pushRecentFile(QSettings& settings, const QString& path)
{
    settings.beginGroup(QStringLiteral("RecentFiles"));
    for (int i = 5; i >= 1; --i)
        settings.setValue(QString::number(i), settings.value(QString::number(i - 1), QString()).toString());
    settings.setValue(QStringLiteral("0"), path);
    settings.endGroup();
}

SaveCommands::SaveCommands(core::Document& doc, core::Prompts& prompts, const i18n::LanguagePack& language,
                           SaveHost& host)
    : m_doc(doc), m_prompts(prompts), m_language(language), m_host(host)
{
}

void SaveCommands::reportError(const core::Error& error)
{
    m_prompts.message(core::errorMessage(error), QString(), core::Buttons::Ok, core::Icon::Warning);
}

bool SaveCommands::writeOrReport(const QString& path, const std::vector<std::uint8_t>& bytes)
{
    m_written = false;
    if (const core::Error e = writeFileAtomically(path, bytes)) {
        reportError(e);
        return false;
    }
    m_written = true;
    return true;
}

bool SaveCommands::chooseIconDepth()
{
    const auto depth = m_prompts.saveOptions();
    if (!depth)
        return false;
    m_doc.saveDepth = *depth;
    return true;
}

void SaveCommands::chooseCursorDepth()
{
    m_doc.saveDepth = m_prompts.message(m_language.message(i18n::Message::CursorColourQuestion),
                                        m_language.message(i18n::Message::CursorColourTitle), core::Buttons::YesNo,
                                        core::Icon::Question) == core::Answer::Yes
                          ? 24
                          : 1;
}

bool SaveCommands::reload(const QString& path, bool askBeforeScaling, bool cursor)
{
    const auto bytes = readFileBytes(path);
    const auto picture = bytes.ok() ? formats::readIconPicture(bytes.value)
                                    : core::Result<formats::DecodedIcon>::failure(bytes.error);
    if (!picture.ok()) {
        reportError(picture.error);
        return false;
    }
    const core::Surface loaded = core::Surface::fromImageKeyed(picture.value.image, m_doc.transparentColour);
    if (loaded.width() > m_doc.imageWidth || loaded.height() > m_doc.imageHeight) {
        if (askBeforeScaling) {
            const QString size =
                QString::number(m_doc.imageWidth) + QLatin1Char('x') + QString::number(m_doc.imageHeight);
            const QString prompt = (cursor ? m_language.message(i18n::Message::LargerImageSaved) : QString()) +
                                   QLatin1Char(' ') + size + QLatin1Char(' ') +
                                   m_language.message(i18n::Message::ShowAtThisSize);
            if (m_prompts.message(prompt, m_language.message(i18n::Message::LargerImageTitle), core::Buttons::YesNo,
                                  core::Icon::Question) != core::Answer::Yes)
                return false;
        }
        core::Surface scaled(m_doc.imageWidth, m_doc.imageHeight, m_doc.transparentColour);
        scaled.drawSurface(loaded, 0, 0, m_doc.imageWidth, m_doc.imageHeight);
        m_doc.image = scaled;
    } else {
        core::Surface shown(m_doc.imageWidth, m_doc.imageHeight, m_doc.transparentColour);
        shown.drawSurface(loaded, 0, 0);
        m_doc.image = shown;
    }
    m_host.repaint();
    return true;
}

bool SaveCommands::saveIcon(const QString& path, bool askBeforeScaling, bool rename)
{
    const auto icon = formats::encodeIcon(m_doc.image, m_doc.transparentColour, m_doc.saveDepth);
    if (!icon.ok()) {
        m_prompts.message(m_language.message(i18n::Message::IconNotCopied), QString(), core::Buttons::Ok,
                          core::Icon::Warning);
        return false;
    }
    if (!writeOrReport(path, icon.value))
        return false;
    if (rename)
        m_host.setDocumentPath(path);
    return reload(path, askBeforeScaling, false);
}

bool SaveCommands::saveCursor(const QString& path, bool askBeforeScaling)
{
    const auto icon = formats::encodeIcon(m_doc.image, m_doc.transparentColour, m_doc.saveDepth);
    if (!icon.ok()) {
        m_prompts.message(m_language.message(i18n::Message::CursorNotCopied), QString(), core::Buttons::Ok,
                          core::Icon::Warning);
        return false;
    }
    // The hotspot dialog tries the cursor on its own; the target is written once it is chosen.
    const auto hotspot = m_prompts.chooseHotspot(icon.value);
    if (!hotspot)
        return false;
    const auto cursor = formats::iconToCursor(icon.value, hotspot->x(), hotspot->y());
    if (!cursor.ok()) {
        reportError(cursor.error);
        return false;
    }
    if (!writeOrReport(path, cursor.value))
        return false;
    m_host.setDocumentPath(path);
    return reload(path, askBeforeScaling, true);
}

bool SaveCommands::saveBitmap(const QString& path)
{
    if (!writeOrReport(path, encodeBitmap24(m_doc.image)))
        return false;
    m_host.setDocumentPath(path);
    return true;
}

bool SaveCommands::saveAs()
{
    auto settings = core::openSettings();
    core::FileRequest request;
    request.title = QStringLiteral("Save As");
    request.filters = saveFilters(m_language);
    const QString dir = settings->value(QStringLiteral("ComDiaSettings/cdSaveAsDirSetting")).toString();
    const QString index = settings->value(QStringLiteral("ComDiaSettings/cdSaveAsIndexSetting")).toString();
    if (!dir.isEmpty() && !index.isEmpty()) {
        request.folder = dir;
        request.filterIndex = std::clamp(index.toInt() - 1, 0, 2);
    }
    request.fileName = core::N4P(m_host.documentPath());
    const auto answer = m_prompts.saveFile(request);
    if (!answer)
        return false; // cancelled: nothing changes

    const auto filterKind = static_cast<SaveKind>(std::clamp(answer->filterIndex, 0, 2) + 1);
    const QString path = withSaveExtension(answer->path, filterKind);
    // A name typed with another of the three extensions says what the user wants: an icon is
    // never written into a ".cur" file, nor a bitmap into an ".ico".
    const SaveKind kind = kindOfExtension(path).value_or(filterKind);

    bool saved = false;
    m_written = false;
    const int depthBefore = m_doc.saveDepth;
    switch (kind) {
    case SaveKind::Icon:
        if (!chooseIconDepth())
            return false;
        saved = saveIcon(path, true, true);
        break;
    case SaveKind::Bitmap:
        saved = saveBitmap(path);
        break;
    case SaveKind::Cursor:
        chooseCursorDepth();
        saved = saveCursor(path, true);
        break;
    }
    // The folder and filter are remembered once the file is there, even if its reload was
    // declined; a write that failed leaves them, the name and the title as they were.
    if (m_written) {
        settings->setValue(QStringLiteral("ComDiaSettings/cdSaveAsDirSetting"),
                           path.left(path.lastIndexOf(QLatin1Char('/')) + 1));
        settings->setValue(QStringLiteral("ComDiaSettings/cdSaveAsIndexSetting"),
                           QString::number(static_cast<int>(kind)));
    } else {
        m_doc.saveDepth = depthBefore; // the depth is the written file's, not an attempt's
    }
    if (!saved)
        return false;
    m_doc.modified = false;
    pushRecentFile(*settings, path);
    m_host.recentFilesChanged();
    return true;
}

bool SaveCommands::save()
{
    const QString path = m_host.documentPath();
    if (path == m_language.message(i18n::Message::Untitled))
        return saveAs();
    const QString ext = path.right(3).toUpper();
    bool saved = false;
    // A document opened from a picture has no depth of its own yet: it is asked for, as Save As
    // does, rather than taken from another document.
    if (ext == QLatin1String("ICO")) {
        if (m_doc.saveDepth == 0 && !chooseIconDepth())
            return false;
        saved = saveIcon(path, false, false);
    } else if (ext == QLatin1String("BMP")) {
        saved = saveBitmap(path);
    } else if (ext == QLatin1String("CUR")) {
        if (m_doc.saveDepth == 0)
            chooseCursorDepth();
        saved = saveCursor(path, false);
    }
    else
        return saveAs(); // a path of no known kind: never report a save that wrote nothing
    if (saved)
        m_doc.modified = false;
    return saved;
}

bool SaveCommands::askToSave()
{
    if (!m_doc.modified)
        return true;
    switch (m_prompts.message(m_language.message(i18n::Message::SaveChangesQuestion),
                              m_language.message(i18n::Message::SaveChangesTitle), core::Buttons::YesNoCancel,
                              core::Icon::Question)) {
    case core::Answer::Yes: return saveAs();
    case core::Answer::No: return true;
    default: return false;
    }
}

} // namespace vrem::files
