/*
 * Opens a file, chosen in a dialog or given by path, and makes it the current document. The
 * reading methods gather everything in a Loaded: readPicture goes by the kind found in the file's
 * bytes, while extractIcon takes the icon that stands for a file. They use the document just for
 * its transparent colour, so a failure or a cancelled window leaves it as it was, and apply then
 * replaces it in one go. open, extract and loadByExtension first deal with a pending import and
 * unsaved work; openFile and extractFile do not ask, so their callers must have done so.
 */
#include "files/open_commands.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "core/app_paths.h"
#include "core/family_edits.h"
#include "core/image_choice.h"
#include "core/paths.h"
#include "core/settings_keys.h"
#include "document/file_formats.h"
#include "files/file_bytes.h"
#include "files/file_icon.h"
#include "files/icns_family.h"
#include "files/picture_file.h"
#include "files/save_commands.h"
#include "formats/ani_reader.h"
#include "formats/file_kind.h"
#include "formats/icon_reader.h"
#include "core/memory_budget.h"
#include "formats/xcursor.h"
#include "formats/xcursor_animation.h"
#include "i18n/language_pack.h"

namespace vrem::files {

namespace {

// The depth Save writes an opened icon at: its own, as near as the icon writer's depths allow.
int saveDepthOf(int fileDepth)
{
    // 0 or less means no known depth and stays 0. Other depths go up to the next step: 3 becomes
    // 4, and 5 becomes 8.
    if (fileDepth <= 0)
        return 0;
    if (fileDepth <= 1)
        return 1;
    if (fileDepth <= 4)
        return 4;
    if (fileDepth <= 8)
        return 8;
    // Everything above 8 ends here, so 16 goes up to 24 and 32 comes down to it. familyDepthOf
    // handles 32 bits itself for that reason.
    return 24;
}

// The family of a still X cursor: each size an image of 32 bits with its own hotspot.
std::vector<core::FamilyImage> xcursorFamily(const std::vector<formats::XcursorFrame>& frames,
                                             core::Colour transparent)
{
    std::vector<core::FamilyImage> family;
    for (const formats::XcursorFrame& frame : frames) {
        // Oversized images are skipped without a message, so the result can be empty;
        // readPictureOf then falls back to the import window.
        if (frame.image.width() > core::kMaxFamilySide || frame.image.height() > core::kMaxFamilySide)
            continue;
        core::FamilyImage image = core::newFamilyImage(frame.image.size(), transparent);
        image.setPicture(core::Surface::fromImageWithAlpha(frame.image, transparent));
        image.depth = 32;
        image.hotspot = frame.hotspot;
        family.push_back(std::move(image));
    }
    return family;
}

// The image shown first: the largest up to the classic largest side, else the smallest.
int preferredXcursorImage(const std::vector<core::FamilyImage>& family)
{
    std::vector<core::ImageCandidate> candidates;
    for (const core::FamilyImage& image : family)
        candidates.push_back({image.picture().width(), image.picture().height(), image.depth});
    // The candidates were added in family order, so the index found among them is also the index
    // in the family. The caller makes sure that the family is not empty.
    return std::max(0, core::imageToShow(candidates, core::kMaxSide));
}

// The depth an image of a family is saved at: its own, as near as the writer's depths allow.
int familyDepthOf(int fileDepth)
{
    // Unlike saveDepthOf this keeps 32 bits and has no "unknown": 32 stays 32, 16 becomes 24, and
    // 0 is raised to 1.
    return fileDepth > 24 ? 32 : std::max(1, saveDepthOf(fileDepth));
}

} // namespace

core::FamilyImage familyImageOf(const formats::DecodedIcon& decoded, const formats::IconEntry& entry,
                                formats::IconKind kind, core::Colour transparent)
{
    core::FamilyImage image;
    image.setPicture(core::Surface::fromImageWithAlpha(decoded.image, transparent));
    image.depth = familyDepthOf(decoded.depth);
    image.png = entry.png;
    image.hotspot = decoded.hotspot;
    image.palette = decoded.palette;
    image.inverting = decoded.inverting;
    // Without stored bytes the image gets no source, and so has no original data to be written
    // back from.
    if (!decoded.stored.empty()) {
        auto stored = std::make_shared<core::FamilyImage::Stored>();
        stored->bytes = decoded.stored;
        stored->entry = entry.description;
        if (kind == formats::IconKind::Cursor) {
            // A cursor's entry holds its hotspot there; an icon written from it states these.
            stored->entry[formats::IconDirectoryEntry::kPlanesField] = 1;
            stored->entry[formats::IconDirectoryEntry::kPlanesField + 1] = 0;
            // The file's own depth goes in, not the rounded image.depth. The field is two bytes
            // with the low one first, so 32 bits is stored as 32, 0.
            stored->entry[formats::IconDirectoryEntry::kBitCountField] = static_cast<std::uint8_t>(decoded.depth);
            stored->entry[formats::IconDirectoryEntry::kBitCountField + 1] = 0;
        }
        stored->depth = image.depth;
        stored->png = image.png;
        image.source = std::move(stored);
        // Set together with source: these are the pixels that the stored bytes stand for.
        image.sourcePixels = image.pixels;
    }
    return image;
}

QStringList openFilters(const i18n::LanguagePack& language)
{
    using document::OpenGroup;
    const QString family = document::openPatterns(OpenGroup::Family);
    const QString bitmaps = document::openPatterns(OpenGroup::Bitmap);
    const QString others = document::openPatterns(OpenGroup::OtherPicture);
    // Builds one entry as a dialog expects it: the translated name, a space and the patterns in
    // brackets.
    auto filter = [&](const char* key, const char* english, const QString& patterns) {
        return language.filterName(QLatin1String(key), QLatin1String(english)) + QStringLiteral(" (") + patterns +
               QLatin1Char(')');
    };
    // The order matters: askForFile remembers the chosen filter by its position, and open names
    // the first entry by a fixed index. A new entry in the middle would make a remembered position
    // point to another filter.
    return {filter("AllPictures", "All pictures", family + QLatin1Char(' ') + bitmaps + QLatin1Char(' ') + others),
            filter("Icons", "Icons", family),
            filter("Images", "Images", bitmaps),
            filter("OtherPictures", "Other pictures", others),
            filter("AllFiles", "All Files", QStringLiteral("*"))};
}

bool opensAsPicture(const QString& path)
{
    // X cursor files commonly have no extension, so when the first test says no, the start of the
    // file is looked at.
    return document::isPictureFile(path) || startsAsXcursor(path);
}

bool isAnimatedXcursorFile(const QString& path)
{
    // This test comes first so that files of other kinds are not read whole. A file that cannot be
    // read or parsed counts as not animated, and no message is shown.
    if (!startsAsXcursor(path))
        return false;
    const auto bytes = readFileBytes(path);
    if (!bytes.ok())
        return false;
    const auto frames = formats::readXcursor(bytes.value);
    return frames.ok() && formats::isAnimatedXcursor(frames.value);
}

QString documentPathFor(const QString& path)
{
    const QFileInfo info(path);
    const QString ico = document::fileFormat(document::Format::Icon).extension();
    // "photo" becomes "photo.ico". The suffix is what follows the last dot, so below just that
    // part is replaced: "my.photo.png" becomes "my.photo.ico".
    if (info.suffix().isEmpty())
        return path + QLatin1Char('.') + ico;
    return path.left(path.size() - info.suffix().size()) + ico;
}

QString animationPathFor(const QString& path)
{
    const QFileInfo info(path);
    const QString ani = document::fileFormat(document::Format::AnimatedCursor).extension();
    // The comparison ignores case, so "Busy.ANI" keeps its exact name and is not turned into a
    // second file where names are case-sensitive.
    if (info.suffix().compare(ani, Qt::CaseInsensitive) == 0)
        return path;
    if (info.suffix().isEmpty())
        return path + QLatin1Char('.') + ani;
    // Reached for an animation under another suffix, since the kind is found from the contents:
    // "wait.cur" becomes "wait.ani".
    return path.left(path.size() - info.suffix().size()) + ani;
}

OpenCommands::OpenCommands(core::Document& doc, core::Prompts& prompts, const i18n::LanguagePack& language,
                           OpenHost& host)
    : m_doc(doc), m_prompts(prompts), m_language(language), m_host(host)
{
}

void OpenCommands::reportError(const QString& description)
{
    // loadByExtension sets this flag for the length of one load. The error text is then dropped,
    // and the caller learns of the failure from the returned false alone.
    if (m_quiet)
        return;
    m_prompts.message(i18n::filledIn(m_language.message(i18n::Message::ErrorAbout), description), QString(),
                      core::Buttons::Ok, core::Icon::Warning);
}

std::optional<OpenCommands::Loaded> OpenCommands::readPicture(const QString& path)
{
    // Kept apart from readPictureOf so that one handler covers running out of memory anywhere in
    // reading, decoding or importing. Other exceptions pass through.
    try {
        return readPictureOf(path);
    } catch (const std::bad_alloc&) {
        // The document is untouched: nothing of it changes before the picture is in hand.
        reportError(QFileInfo(path).fileName() + QStringLiteral(": ") + QString::fromLatin1(core::kOutOfMemory));
        return std::nullopt;
    }
}

std::optional<OpenCommands::Loaded> OpenCommands::readPictureOf(const QString& path)
{
    const auto bytes = readFileBytes(path);
    if (!bytes.ok()) {
        reportError(QString::fromStdString(bytes.error.text));
        return std::nullopt;
    }
    core::Surface picture;
    int depth = 0; // none yet for a picture that is not an icon
    // The contents decide, not the name: a PNG picture called "a.ico" is not sent to the icon
    // reader because of its suffix.
    const formats::FileKind kind = formats::sniffFileKind(bytes.value);
    if (kind == formats::FileKind::AnimatedCursor)
        return readAnimation(path, bytes.value);
    if (kind == formats::FileKind::Icon || kind == formats::FileKind::Cursor) {
        // The whole family opens; the image shown first is the one a single choice would be.
        auto checked = readDirectory(path, bytes.value);
        // readDirectory has already told the user why, so a second message here would repeat it.
        if (!checked)
            return std::nullopt;
        const formats::IconDirectory& directory = checked->first;
        const std::vector<std::size_t>& shared = checked->second;
        const auto fits = [&](int i) {
            const formats::IconEntry& e = directory.entries[static_cast<std::size_t>(i)];
            return e.width <= core::kMaxFamilySide && e.height <= core::kMaxFamilySide;
        };
        int preferred = formats::preferredIconEntry(directory);
        // The first choice has no size limit. If it is too large for the family, the choice is
        // made again with the limit, so that a smaller readable image is preferred to the import
        // window.
        if (preferred >= 0 && !fits(preferred))
            preferred = formats::preferredIconEntry(directory, core::kMaxFamilySide);
        if (preferred < 0) {
            // With no readable image, the first one's problem says why.
            const core::Error& why = directory.entries.front().problem;
            reportError(why ? QString::fromStdString(why.text)
                            : m_language.message(i18n::Message::NoReadableImage));
            return std::nullopt;
        }
        // Asked again because the second choice can still be too large when no smaller image is
        // readable.
        if (fits(preferred))
            return readIconFamily(bytes.value, directory, shared, preferred);
        // Only images larger than an icon's largest size: the largest goes through the import
        // window, as a picture does.
        const auto decoded =
            formats::decodeIconImage(bytes.value, directory.entries[static_cast<std::size_t>(preferred)]);
        if (!decoded.ok()) {
            reportError(QString::fromStdString(decoded.error.text));
            return std::nullopt;
        }
        picture = core::Surface::fromImageKeyed(decoded.value.image, m_doc.transparentColour);
        // Although the picture goes on alone, it keeps the depth of the entry it came from: 8
        // stays 8, and 32 becomes 24.
        depth = saveDepthOf(directory.entries[static_cast<std::size_t>(preferred)].bitDepth);
    } else if (kind == formats::FileKind::Icns) {
        auto family = readIcnsFamily(bytes.value, m_doc.transparentColour);
        if (!family.ok()) {
            reportError(QFileInfo(path).fileName() + QStringLiteral(": ") + QString::fromStdString(family.error.text));
            return std::nullopt;
        }
        // readIcnsFamily fails when it has neither a family nor a larger image, so largest holds a
        // picture whenever the family is empty.
        if (family.value.images.empty()) {
            // Only images larger than an icon's largest size: the largest through the import
            // window, as a picture.
            picture = core::Surface::fromImageKeyed(family.value.largest, m_doc.transparentColour);
        } else {
            Loaded loaded;
            loaded.family = std::move(family.value.images);
            // A valid index here, because the family was just found not to be empty.
            loaded.current = family.value.shown;
            loaded.picture = loaded.family[static_cast<std::size_t>(loaded.current)].picture();
            loaded.depth = 24; // a single image saves in colour, as an opened 32-bit icon does
            loaded.fileKind = core::Document::FileKind::Icns;
            // The chunks that the family does not show travel with the document, so that saving
            // can put them back.
            loaded.keptChunks = std::move(family.value.kept);
            loaded.unreadableImages = family.value.unreadable;
            return loaded;
        }
    } else if (kind == formats::FileKind::Xcursor) {
        const auto frames = formats::readXcursor(bytes.value);
        if (!frames.ok()) {
            reportError(QString::fromStdString(frames.error.text));
            return std::nullopt;
        }
        if (formats::isAnimatedXcursor(frames.value)) {
            Loaded animation;
            // Nothing but this flag is filled in: an animated X cursor is played, not edited.
            // Callers must test it before apply, which would otherwise install an empty picture.
            animation.animation = true;
            return animation;
        }
        Loaded loaded;
        loaded.family = xcursorFamily(frames.value, m_doc.transparentColour);
        if (loaded.family.empty()) {
            // Only images beyond an icon's largest side: the first through the import window.
            picture = core::Surface::fromImageKeyed(frames.value.front().image, m_doc.transparentColour);
        } else {
            // Safe to index with, since the family has at least one image on this branch.
            loaded.current = preferredXcursorImage(loaded.family);
            loaded.picture = loaded.family[static_cast<std::size_t>(loaded.current)].picture();
            loaded.depth = 24; // a single image saves in colour, as an opened 32-bit cursor does
            loaded.fileKind = core::Document::FileKind::Xcursor;
            return loaded;
        }
    } else {
        // Every kind not handled above arrives here, also contents that were not recognised;
        // readPictureFile then gives the error to show.
        const auto image = readPictureFile(path, bytes.value);
        if (!image.ok()) {
            reportError(QString::fromStdString(image.error.text));
            return std::nullopt;
        }
        picture = core::Surface::fromImageKeyed(image.value, m_doc.transparentColour);
    }
    // The size to import into: the chosen picture's own, each side at most 64.
    const QSize target(std::min(picture.width(), core::kMaxSide), std::min(picture.height(), core::kMaxSide));

    // Each side was limited by itself, so a picture of 300 by 40 proposes 64 by 40, which does not
    // keep its proportions. One of 48 by 48 skips the window and is taken as it is.
    if (picture.width() > core::kMaxSide || picture.height() > core::kMaxSide) {
        auto imported = m_prompts.importPicture(picture.toImageKeyed(m_doc.transparentColour), target,
                                                m_doc.transparentColour, m_host.transparentLabel());
        // Cancelling is no error, so there is no message.
        if (!imported)
            return std::nullopt;
        picture = *imported;
    }
    // The family stays empty, which tells apply to build a document of one image from the picture.
    return Loaded{picture, depth};
}

// Decodes each usable entry of one icon or cursor file in directory order. preferred must be the
// index of an entry without a problem that fits the family. If that one cannot be decoded the
// whole read fails with a message, while another bad entry is just left out.
std::optional<OpenCommands::Loaded> OpenCommands::readIconFamily(std::span<const std::uint8_t> bytes,
                                                                 const formats::IconDirectory& directory,
                                                                 const std::vector<std::size_t>& shared, int preferred)
{
    Loaded loaded;
    // Needed because skipped entries make the two numberings drift apart: if entry 0 of three is
    // unreadable, this ends as -1, 0, 1.
    std::vector<int> decodedAt(directory.entries.size(), -1); // family index of each entry
    for (std::size_t i = 0; i < directory.entries.size(); ++i) {
        const formats::IconEntry& e = directory.entries[i];
        // An image no reader can show, or larger than an icon holds, is left out of the family.
        if (e.problem || e.width > core::kMaxFamilySide || e.height > core::kMaxFamilySide)
            continue;
        // shared[i] names the entry whose image this one repeats, or i itself. If that entry was
        // left out of the family there is nothing to copy, and this one is decoded on its own.
        if (shared[i] != i && decodedAt[shared[i]] >= 0) {
            // Listed again: the same pixels, shared.
            loaded.family.push_back(loaded.family[static_cast<std::size_t>(decodedAt[shared[i]])]);
        } else {
            const auto decoded = formats::decodeIconImage(bytes, e);
            if (!decoded.ok()) {
                if (static_cast<int>(i) == preferred) {
                    reportError(QString::fromStdString(decoded.error.text));
                    return std::nullopt;
                }
                continue;
            }
            loaded.family.push_back(familyImageOf(decoded.value, e, directory.kind, m_doc.transparentColour));
        }
        // Set after both ways of adding an image, so that a later repeat can find this one whether
        // it was decoded or copied.
        decodedAt[i] = static_cast<int>(loaded.family.size()) - 1;
        // current counts in the family, not in the directory: with entry 0 left out, a preferred
        // entry 2 gives 1.
        if (static_cast<int>(i) == preferred)
            loaded.current = decodedAt[i];
    }
    // Holds because of the condition on preferred: its entry was either added above or ended the
    // method.
    loaded.picture = loaded.family[static_cast<std::size_t>(loaded.current)].picture();
    // The depth is that of the entry shown first, whatever the other images have.
    loaded.depth = saveDepthOf(directory.entries[static_cast<std::size_t>(preferred)].bitDepth);
    loaded.fileKind = directory.kind == formats::IconKind::Cursor ? core::Document::FileKind::Cursor
                                                                  : core::Document::FileKind::Icon;
    return loaded;
}

// Reads the list of images and checks the memory that decoding them would take, before any is
// decoded. The list of repeated images is returned as well, since readIconFamily needs the same
// one. Failures are reported here; callers just pass the empty result on.
std::optional<std::pair<formats::IconDirectory, std::vector<std::size_t>>>
OpenCommands::readDirectory(const QString& path, std::span<const std::uint8_t> bytes)
{
    auto directory = formats::readIconDirectory(bytes);
    if (!directory.ok()) {
        reportError(QString::fromStdString(directory.error.text));
        return std::nullopt;
    }
    // Worked out before the check below, which takes it into account.
    auto shared = formats::sharedImages(directory.value);
    if (const core::Error tooLarge = formats::checkDecodingBudget(directory.value, shared)) {
        reportError(QFileInfo(path).fileName() + QStringLiteral(": ") + QString::fromStdString(tooLarge.text));
        return std::nullopt;
    }
    return std::pair(std::move(directory.value), std::move(shared));
}

std::optional<OpenCommands::Loaded> OpenCommands::readAnimation(const QString& path,
                                                                std::span<const std::uint8_t> bytes)
{
    const auto cursor = formats::readAnimatedCursor(bytes, core::kMaxFamilySide);
    if (!cursor.ok()) {
        reportError(QFileInfo(path).fileName() + QStringLiteral(": ") + QString::fromStdString(cursor.error.text));
        return std::nullopt;
    }
    Loaded loaded;
    // Each frame is a complete icon or cursor file with its own directory. One bad frame fails the
    // whole animation: leaving it out would shift the frame numbers that the sequence refers to.
    for (const formats::AniFrame& frame : cursor.value.frames) {
        auto checked = readDirectory(path, frame.file);
        if (!checked)
            return std::nullopt;
        const formats::IconDirectory& directory = checked->first;
        const std::vector<std::size_t>& shared = checked->second;
        // The reader chose each frame's image up to the largest family side: that one is shown.
        const int preferred = formats::preferredIconEntry(directory, core::kMaxFamilySide);
        // A negative choice must not reach readIconFamily, which uses it as an index.
        auto family = preferred < 0 ? std::nullopt : readIconFamily(frame.file, directory, shared, preferred);
        if (!family)
            return std::nullopt;
        // The frame takes its images and the index of the shown one; the other fields of the
        // frame's own Loaded are dropped, as depth and kind are set once for the animation below.
        loaded.frames.push_back({std::move(family->family), family->current});
    }
    loaded.sequence = cursor.value.sequence;
    loaded.title = cursor.value.title;
    loaded.author = cursor.value.author;
    // A step stored with no time plays as briefly as can be; it is saved so.
    for (std::uint32_t rate : cursor.value.rates)
        loaded.rates.push_back(std::max<std::uint32_t>(rate, 1));
    // A copy, not a move, because apply hands the frames over whole. The first frame also serves
    // as the family, so that picture and current are filled in as for a still file.
    loaded.family = loaded.frames.front().images;
    loaded.current = loaded.frames.front().current;
    loaded.picture = loaded.family[static_cast<std::size_t>(loaded.current)].picture();
    loaded.depth = 24;
    loaded.fileKind = core::Document::FileKind::AnimatedCursor;
    return loaded;
}

// Puts a finished Loaded into the document. The order counts: the old history goes first, then
// images, depth, kind and kept chunks are set, and then the host is told, so that it finds the new
// document complete. Loaded values for an animated X cursor must not come here.
void OpenCommands::apply(const Loaded& loaded, const QString& path)
{
    // Undo never reaches back into the document this one replaces.
    m_host.clearHistory();
    // Done for still pictures too, so that frames of the document before do not stay behind one.
    m_doc.clearAnimation();
    // Frames are tested first because an animation also has a family filled in; in the other order
    // it would open as its first frame alone.
    if (!loaded.frames.empty()) {
        m_doc.setAnimation(loaded.frames, loaded.sequence, loaded.rates, 0);
        m_doc.animationTitle = loaded.title;
        m_doc.animationAuthor = loaded.author;
    } else if (loaded.family.empty()) {
        core::FamilyImage only;
        only.setPicture(loaded.picture);
        // A depth of 0 means that the picture did not come with one, so the image is held at 32
        // bits. saveDepth below still receives the 0.
        only.depth = loaded.depth > 0 ? loaded.depth : 32;
        m_doc.setImages({only}, 0);
    } else {
        m_doc.setImages(loaded.family, loaded.current);
    }
    m_doc.saveDepth = loaded.depth; // Save reuses the opened file's depth, never another's
    m_doc.fileKind = loaded.fileKind;
    // Assigned for every kind of file, so that chunks of an Apple icon opened earlier are not
    // carried into this document.
    m_doc.keptChunks = loaded.keptChunks;
    m_host.documentReplaced();
    // An icon, cursor or X cursor is saved back where it came from, as what it is; a picture
    // becomes an icon beside it.
    using Kind = core::Document::FileKind;
    // The path shown can differ from the file read: "photo.png" is shown as "photo.ico" and
    // "wait.cur" with an animation in it as "wait.ani", while "arrow.cur" with a still cursor
    // stays.
    m_host.showOpenedPath(loaded.fileKind == Kind::AnimatedCursor ? animationPathFor(path)
                          : loaded.fileKind == Kind::None         ? documentPathFor(path)
                                                                  : path);
    m_host.fileOpened(path);
    m_host.selectPencil();
    // The history was emptied at the start, so this records the opened state as the point that
    // undo can return to.
    m_host.addSnapshot();
    // Cleared after the calls above, so that nothing they did to the document counts as a change
    // by the user.
    m_doc.modified = false;
    if (loaded.unreadableImages > 0)
        m_host.showStatus(m_language
                              .caption(QStringLiteral("AppleIcons"), QStringLiteral("Unreadable"),
                                       QStringLiteral("Images of the Apple icon that cannot be read here (JPEG 2000 "
                                                      "or damaged): %1. They are kept and saved back as they are."))
                              .arg(loaded.unreadableImages));
    // The file that was opened, not the path it will be saved to: for "photo.png" the list gets
    // the picture, not "photo.ico".
    m_host.rememberRecentFile(path);
}

void OpenHost::rememberRecentFile(const QString& path)
{
    // The list is stored before the notice goes out, so that whoever answers it by reading the
    // settings finds the new entry.
    pushRecentFile(*core::openSettings(), path);
    recentFilesChanged();
}

bool OpenCommands::openFile(const QString& path)
{
    const auto loaded = readPicture(path);
    if (!loaded)
        return false;
    // False means that the document was not replaced, not that something went wrong: an animated X
    // cursor is handed to the host to play, and the current document stays.
    if (loaded->animation) {
        m_host.playAnimation(path);
        return false;
    }
    apply(*loaded, path);
    return true;
}

bool OpenCommands::extractFile(const QString& path)
{
    // Tested before extraction so that a missing file gets its own message.
    if (!core::pathExists(path)) {
        reportError(m_language.message(i18n::Message::FileMissing));
        return false;
    }
    const auto loaded = extractIcon(path);
    if (!loaded)
        return false;
    apply(*loaded, path);
    return true;
}

bool OpenCommands::loadByExtension(const QString& path, bool quiet)
{
    // The pending import is looked at first: when its window is raised, the user is not asked
    // about saving as well. A refusal at either point ends the load before anything is read.
    if (m_prompts.raisePendingImport() || !m_host.askToSave())
        return false;
    m_quiet = quiet;
    const document::FileFormat* format = document::formatOfPath(path);
    const bool animation = format && format->format == document::Format::AnimatedCursor;
    // The condition is "picture or animated cursor", and it picks between two ways: those files
    // are opened for their contents, and any other file, such as a program, gives its icon.
    const bool loaded = opensAsPicture(path) || animation ? openFile(path) : extractFile(path);
    // Put back before returning, so that errors of later loads are shown again.
    m_quiet = false;
    if (loaded)
        m_doc.modified = false;
    return loaded;
}

std::optional<QString> OpenCommands::askForFile(const core::Setting& dirSetting, const core::Setting& indexSetting,
                                                const QStringList& filters,
                                                const QString& title, const QList<int>& xcursorFilters)
{
    auto settings = core::openSettings();
    core::FileRequest request;
    request.title = title;
    request.filters = filters;
    request.xcursorFilters = xcursorFilters;
    const QString dir = core::readSetting(*settings, dirSetting).toString();
    const QString index = core::readSetting(*settings, indexSetting).toString();
    // Both values are needed: if either is missing, as on the first run, the request keeps its own
    // starting folder and filter.
    if (!dir.isEmpty() && !index.isEmpty()) {
        request.folder = dir;
        // The setting counts from 1 and the request from 0, so "3" gives 2. Text that is no number
        // reads as 0 and ends at 0, and "9" with five filters ends at 4. filters must not be
        // empty, or the range would be upside down.
        request.filterIndex = std::clamp(index.toInt() - 1, 0, static_cast<int>(filters.size()) - 1);
    }
    const auto answer = m_prompts.openFile(request);
    if (!answer)
        return std::nullopt;
    // Written after an answer, so cancelling leaves both settings alone. The folder keeps its
    // final slash: "/pics/cat.png" gives "/pics/".
    core::writeSetting(*settings, dirSetting, answer->path.left(answer->path.lastIndexOf(QLatin1Char('/')) + 1));
    core::writeSetting(*settings, indexSetting, QString::number(answer->filterIndex + 1));
    return answer->path;
}

bool OpenCommands::open()
{
    if (m_prompts.raisePendingImport() || !m_host.askToSave())
        return false;
    // The last argument tells the dialog which filter, by its place in openFilters, is to include
    // X cursors, which patterns by suffix can miss.
    const auto path =
        askForFile(core::setting::kOpenFolder, core::setting::kOpenFilter, openFilters(m_language),
                   menuTitle(m_language, "mnuOpen", "Open"), {kAllPicturesFilter});
    if (!path)
        return false;
    // The current document and its history stay until the new picture is in hand.
    const auto loaded = readPicture(*path);
    if (!loaded)
        return false;
    // As in openFile: the animation is played, and the result is false because the document stays.
    if (loaded->animation) {
        m_host.playAnimation(*path);
        return false;
    }
    apply(*loaded, *path);
    return true;
}

bool OpenCommands::extract()
{
    if (m_prompts.raisePendingImport() || !m_host.askToSave())
        return false;
    const QString anyFile = m_language.filterName(QStringLiteral("AllFiles"), QStringLiteral("All Files")) +
                            QStringLiteral(" (*)");
    // With a single filter the remembered index always comes out as 0, whatever the setting holds.
    const auto path = askForFile(core::setting::kExtractFolder, core::setting::kExtractFilter, {anyFile},
                                 menuTitle(m_language, "mnuExtract", "Extract Icon from a file"));
    if (!path)
        return false;
    if (!QFileInfo(*path).exists()) {
        reportError(m_language.message(i18n::Message::FileMissing));
        return false;
    }
    // After the checks, so that cancelling or naming a missing file leaves the current tool
    // selected.
    m_host.clearTool();
    const auto loaded = extractIcon(*path);
    if (!loaded)
        return false;
    apply(*loaded, *path);
    return true;
}

std::optional<OpenCommands::Loaded> OpenCommands::extractIcon(const QString& path)
{
    try {
        // Just the picture is given and the family stays empty, so apply makes a document of one
        // image, without the import window. The handler below plays the same part as the one in
        // readPicture.
        return Loaded{fileIcon(path, m_doc.transparentColour)};
    } catch (const std::bad_alloc&) {
        reportError(QFileInfo(path).fileName() + QStringLiteral(": ") + QString::fromLatin1(core::kOutOfMemory));
        return std::nullopt;
    }
}

} // namespace vrem::files
