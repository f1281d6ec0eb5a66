/*
 * Writes the document as an icon, bitmap, cursor, Apple icon, animated cursor or X cursor.
 * saveAs() asks for a name, settles kind and depth and calls the function for that kind; save()
 * picks among the same functions by file kind and extension, and turns to saveAs() when neither
 * fits. The icon, cursor and Apple icon routes encode, write through writeOrReport() and read the
 * file back, so the document shows what the file holds. m_written tells saveAs() that a file was
 * written even when the route returned false. The folder and recent list are updated only after a
 * successful write.
 */
#include "files/save_commands.h"

#include <map>
#include <optional>

#include <QFileInfo>
#include <QSettings>

#include "core/settings_keys.h"
#include "core/app_paths.h"
#include "core/family_edits.h"
#include "core/hotspot.h"
#include "core/memory_budget.h"
#include "core/paths.h"
#include "document/file_formats.h"
#include "files/file_bytes.h"
#include "files/file_writer.h"
#include "files/icns_family.h"
#include "files/open_commands.h"
#include "formats/bitmap_file.h"
#include "formats/icon_reader.h"
#include "formats/ani_writer.h"
#include "formats/icon_writer.h"
#include "formats/xcursor.h"
#include "formats/xcursor_animation.h"
#include "i18n/language_pack.h"

namespace vrem::files {

namespace {

// The file format of each save kind, in the order of the save dialog's filters.
const document::FileFormat& formatOf(SaveKind kind)
{
    // Icon leaves the switch and shares the final return, so a value outside the four kinds also
    // gets the icon format. With no default label, a compiler can warn when a new kind has no
    // case.
    switch (kind) {
    case SaveKind::Icon: break;
    case SaveKind::Bitmap: return document::fileFormat(document::Format::Bitmap);
    case SaveKind::Cursor: return document::fileFormat(document::Format::Cursor);
    case SaveKind::Icns: return document::fileFormat(document::Format::Icns);
    }
    return document::fileFormat(document::Format::Icon);
}

// A kind's place here plus one must equal its numeric value. saveAs() turns filter index 2 into
// the kind with value 3, and saveFilters() takes the value minus one as an index, so a reordering
// must be made in the enum too.
constexpr SaveKind kSaveKinds[] = {SaveKind::Icon, SaveKind::Bitmap, SaveKind::Cursor, SaveKind::Icns};

// The save dialog's filters, in the order of the file kinds, named in the language.
QStringList saveFilters(const i18n::LanguagePack& language)
{
    // Three names for four kinds: Icns takes its name from a caption instead, so its index, 3, is
    // never used here.
    static const char* const names[] = {"Icons", "Bitmaps", "Cursors"};
    QStringList filters;
    for (SaveKind kind : kSaveKinds) {
        const QString name = kind == SaveKind::Icns
                                 ? language.caption(QStringLiteral("AppleIcons"), QStringLiteral("Filter"),
                                                    QStringLiteral("Apple icons"))
                                 : language.filterName(QLatin1String(names[static_cast<int>(kind) - 1]),
                                                       QLatin1String(names[static_cast<int>(kind) - 1]));
        filters << name + QStringLiteral(" (") + formatOf(kind).patterns() + QLatin1Char(')');
    }
    return filters;
}

// Compares addresses, not contents: both lookups must return the same format object for one
// format. A path with no dot, an unknown extension, or a format that is not among the four save
// kinds gives no kind.
std::optional<SaveKind> kindOfExtension(const QString& path)
{
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    const document::FileFormat* format = dot < 0 ? nullptr : document::formatOfExtension(path.mid(dot + 1));
    for (SaveKind kind : kSaveKinds)
        if (format && format == &formatOf(kind))
            return kind;
    return std::nullopt;
}

} // namespace

// Leaves a path alone when it ends in the extension of any save kind, not just the one given:
// "arrow.cur" with the icon filter stays "arrow.cur", and saveAs() then saves a cursor. Another
// ending is kept as part of the name, so "arrow.png" gets the kind's extension after it.
QString withSaveExtension(const QString& path, SaveKind kind)
{
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot > 0 && kindOfExtension(path))
        return path;
    return path + QLatin1Char('.') + formatOf(kind).extension();
}

// The palette changes only for the exact word "image"; another or missing value leaves the default
// that ColourReduction starts with.
formats::ColourReduction rememberedColourReduction()
{
    auto settings = core::openSettings();
    formats::ColourReduction r;
    if (core::readSetting(*settings, core::setting::kPalette).toString() == QLatin1String("image"))
        r.palette = formats::ColourReduction::Palette::Image;
    r.dither = core::readSetting(*settings, core::setting::kDither).toBool();
    return r;
}

// Writes the two settings that rememberedColourReduction() reads. The word "image" has to stay the
// same in both functions, or the choice would be forgotten.
void rememberColourReduction(const formats::ColourReduction& reduction)
{
    auto settings = core::openSettings();
    core::writeSetting(*settings, core::setting::kPalette,
                       reduction.palette == formats::ColourReduction::Palette::Image ? QStringLiteral("image")
                                                                                    : QStringLiteral("standard"));
    core::writeSetting(*settings, core::setting::kDither, reduction.dither);
}

// Puts the path in slot 0 and moves the others down one, the last falling off. Entries are moved
// as they are, without looking for the path among them.
void pushRecentFile(QSettings& settings, const QString& path)
{
    settings.beginGroup(QLatin1String(core::setting::kRecentFilesGroup));
    // Runs from the last slot down so that each value is read before it is overwritten. With a, b,
    // c in slots 0 to 2, slot 2 takes b and slot 1 takes a; counting upwards would copy a into
    // every slot.
    for (int i = core::setting::kRecentFiles - 1; i >= 1; --i)
        settings.setValue(QString::number(i), settings.value(QString::number(i - 1), QString()).toString());
    settings.setValue(QStringLiteral("0"), path);
    settings.endGroup();
}

SaveCommands::SaveCommands(core::Document& doc, core::Prompts& prompts, const i18n::LanguagePack& language,
                           SaveHost& host)
    : m_doc(doc), m_prompts(prompts), m_language(language), m_host(host)
{
}

// Shows the error as it stands. Callers that want the file named in the message pass it through
// core::aboutFile() first.
void SaveCommands::reportError(const core::Error& error)
{
    m_prompts.message(core::errorMessage(error), QString(), core::Buttons::Ok, core::Icon::Warning);
}

bool SaveCommands::writeOrReport(const QString& path, const std::vector<std::uint8_t>& bytes)
{
    // Cleared before the attempt, so a failed write cannot leave the mark of an earlier success
    // for saveAs() to read.
    m_written = false;
    if (const core::Error e = writeFileAtomically(path, bytes)) {
        reportError(e);
        return false;
    }
    m_written = true;
    return true;
}

// Puts the answer straight into the document, because saveIcon() takes the depth from there.
// saveAs() restores the old depth if nothing gets written. A cancelled dialog leaves the depth
// alone and returns false.
bool SaveCommands::chooseIconDepth()
{
    // An image with alpha, or soft pixels painted: the depth that keeps them comes first.
    const auto depth = m_prompts.saveOptions(m_doc.image.carriesAlpha() || m_doc.image.hasSoftPixels());
    if (!depth)
        return false;
    m_doc.saveDepth = *depth;
    return true;
}

// There is no way to cancel here: any answer but Yes means a 1-bit cursor, and the save goes on.
void SaveCommands::chooseCursorDepth()
{
    m_doc.saveDepth = m_prompts.message(m_language.message(i18n::Message::CursorColourQuestion),
                                        m_language.message(i18n::Message::CursorColourTitle), core::Buttons::YesNo,
                                        core::Icon::Question) == core::Answer::Yes
                          ? 24
                          : 1;
}

// Reads the saved file back and puts its picture on a canvas of the document's size. False can
// mean that the user declined the scaled view, and the file is written all the same; saveAs()
// tells the cases apart by m_written.
bool SaveCommands::reload(const QString& path, bool askBeforeScaling, bool cursor)
{
    const auto bytes = readFileBytes(path);
    // A failed read is turned into a failed picture, so the single check below reports both.
    const auto picture = bytes.ok() ? formats::readIconPicture(bytes.value)
                                    : core::Result<formats::DecodedIcon>::failure(bytes.error);
    if (!picture.ok()) {
        reportError(picture.error);
        return false;
    }
    const core::Surface loaded = core::Surface::fromImageKeyed(picture.value.image, m_doc.transparentColour);
    // One side too large is enough. A 48 x 16 picture in a 32 x 32 document is drawn at 32 x 32,
    // its proportions not kept.
    if (loaded.width() > m_doc.imageWidth || loaded.height() > m_doc.imageHeight) {
        // saveAs() asks for this question; save() does not, and there the picture is scaled
        // without a word.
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
        // A picture that fits is drawn unscaled from the top left corner. A 16 x 16 one in a 32 x
        // 32 document covers the top left quarter, and the rest keeps the transparent colour.
        core::Surface shown(m_doc.imageWidth, m_doc.imageHeight, m_doc.transparentColour);
        shown.drawSurface(loaded, 0, 0);
        m_doc.image = shown;
    }
    m_host.repaint();
    return true;
}

// Has three routes: several images go to the family writer, one image at 32 bits goes there too,
// and one image at a lower depth is encoded here. Only this last route uses askBeforeScaling,
// since saveFamily() reads back without scaling.
bool SaveCommands::saveIcon(const QString& path, bool askBeforeScaling, bool rename)
{
    if (m_doc.hasSeveralImages())
        return saveFamily(path, formats::IconKind::Icon, rename, false);
    if (m_doc.saveDepth == 32) {
        // Colours with alpha: the family writer, this one image at 32 bits.
        core::FamilyImage& only = m_doc.currentImage();
        only.depth = 32;
        // PNG is chosen only when both sides reach the limit. The depth set above matters as well:
        // iconSetOf() stores an image as PNG only if it is marked so and has 32 bits.
        only.png = m_doc.image.width() >= core::kMaxFamilySide && m_doc.image.height() >= core::kMaxFamilySide;
        return saveFamily(path, formats::IconKind::Icon, rename, false);
    }
    // Below 32 bits an icon has a one-bit mask and no alpha, so the picture goes in through
    // keyedAtHalf(), with the transparent colour marking the clear pixels.
    const auto icon = formats::encodeIcon(m_doc.image.keyedAtHalf(m_doc.transparentColour), m_doc.transparentColour,
                                          m_doc.saveDepth, rememberedColourReduction());
    if (!icon.ok()) {
        m_prompts.message(m_language.message(i18n::Message::IconNotCopied), QString(), core::Buttons::Ok,
                          core::Icon::Warning);
        return false;
    }
    if (!writeOrReport(path, icon.value))
        return false;
    // Set before the reload: the file exists by now, so the document takes its name even if the
    // user declines the scaled view.
    if (rename)
        m_host.setDocumentPath(path);
    writtenAsSingleImage();
    return reload(path, askBeforeScaling, false);
}

void SaveCommands::writtenAsSingleImage()
{
    // The file now holds the one image at the chosen depth, in the standard layout.
    core::FamilyImage& only = m_doc.currentImage();
    // A saveDepth of 0 means that no depth was chosen yet, as save() tests it; the image itself is
    // recorded with at least 1 bit.
    only.depth = std::max(1, m_doc.saveDepth);
    only.png = false;
    // These belong to the image as it was before this save. Left in place, the palette and the
    // inverting pixels would be handed to the writer by iconSetOf() at the next family save.
    only.palette.clear();
    only.inverting = QImage();
    only.source = nullptr;
    only.sourcePixels = nullptr;
    // With no file kind set, save() goes by the extension, so the next save of this file takes the
    // single-image route again at the same depth.
    m_doc.fileKind = core::Document::FileKind::None;
}

// A new single picture is encoded as an icon, given a hotspot by the user, turned into a cursor
// and written. Everything else goes to saveFamily(), which asks for the hotspot itself.
bool SaveCommands::saveCursor(const QString& path, bool askBeforeScaling)
{
    // Images read from a file keep their depths, alpha and tables; only a new picture takes the
    // single-image cursor's depth.
    if (m_doc.hasSeveralImages() || m_doc.fileKind != core::Document::FileKind::None)
        return saveFamily(path, formats::IconKind::Cursor, true, true);
    const auto asked = askHotspot(m_doc.image, m_doc.saveDepth);
    if (!asked)
        return false;
    const auto& [icon, hotspot] = *asked;
    // Built from the very icon bytes that the hotspot dialog was given, so the user gets the
    // cursor that was tried there.
    const auto cursor = formats::iconToCursor(icon, hotspot.x(), hotspot.y());
    if (!cursor.ok()) {
        reportError(cursor.error);
        return false;
    }
    if (!writeOrReport(path, cursor.value))
        return false;
    m_host.setDocumentPath(path);
    writtenAsSingleImage();
    // Recorded only after the write, so a cancelled or failed save leaves the image's earlier
    // hotspot. It must also follow the icon's conversion above, which is where the point enters
    // the file.
    m_doc.currentImage().hotspot = hotspot;
    return reload(path, askBeforeScaling, true);
}

// Encodes the picture as an icon, lets the user choose the hotspot on it, and returns both. An
// empty result means either a failed encoding, already reported, or a cancelled dialog, so callers
// simply stop. Callers with a family use just the point and drop the bytes.
std::optional<std::pair<std::vector<std::uint8_t>, QPoint>> SaveCommands::askHotspot(const core::Surface& picture,
                                                                                   int depth)
{
    auto icon = formats::encodeIcon(picture.keyedAtHalf(m_doc.transparentColour), m_doc.transparentColour, depth);
    if (!icon.ok()) {
        m_prompts.message(m_language.message(i18n::Message::CursorNotCopied), QString(), core::Buttons::Ok,
                          core::Icon::Warning);
        return std::nullopt;
    }
    // The hotspot dialog tries the cursor on its own; the target is written once it is chosen.
    const auto hotspot = m_prompts.chooseHotspot(icon.value);
    if (!hotspot)
        return std::nullopt;
    return std::pair{std::move(icon.value), *hotspot};
}

// Changes the caller's copy of the images, not the document, so a save that fails afterwards
// leaves the document's hotspots alone. The user picks the point on the image now shown; false
// means that the dialog was cancelled or the picture could not be encoded.
bool SaveCommands::chooseFamilyHotspot(std::vector<core::FamilyImage>& images)
{
    const core::FamilyImage& shown = images[static_cast<std::size_t>(m_doc.current)];
    const auto asked = askHotspot(shown.picture(), 24);
    if (!asked)
        return false;
    const QPoint hotspot = asked->second;
    // The point is in the pixels of the shown image, so its size is needed to scale the point for
    // the other sizes.
    const QSize from = shown.picture().size();
    images[static_cast<std::size_t>(m_doc.current)].hotspot = hotspot;
    if (images.size() == 1)
        return true;
    const QString carry = m_language.caption(QStringLiteral("Family"), QStringLiteral("CarryHotspot"),
                                             QStringLiteral("Use this hotspot, scaled, for the other sizes too?"));
    // Any other answer leaves the other images with the hotspots they had, and the save still goes
    // on.
    if (m_prompts.message(carry, QString(), core::Buttons::YesNo, core::Icon::Question) == core::Answer::Yes) {
        for (core::FamilyImage& image : images)
            image.hotspot = core::scaleHotspot(hotspot, from, image.picture().size());
    }
    return true;
}

// Turns document images into what the icon writer takes, one for one and in the same order;
// saveFamily() relies on that order when it looks up a remade image by its index. Saving a family,
// saving an animation and putting an icon into a program all come through here.
std::vector<formats::IconSetImage> iconSetOf(const std::vector<core::FamilyImage>& images, core::Colour transparent)
{
    std::vector<formats::IconSetImage> set;
    set.reserve(images.size());
    for (const core::FamilyImage& image : images) {
        formats::IconSetImage out;
        out.picture = image.picture().toImageKeyed(transparent);
        out.depth = image.depth;
        out.hotspot = image.hotspot;
        // PNG holds colours with alpha; the indexed and 24-bit layouts are bitmaps only.
        out.storage = image.png && image.depth == 32 ? formats::IconSetImage::Storage::Png
                                                     : formats::IconSetImage::Storage::Bitmap;
        // Stored bytes marked as icns are not passed on, since an .ico or .cur entry has another
        // layout; such an image is encoded from its pixels.
        if (const core::FamilyImage::Stored* stored = image.unchangedSource(); stored && !stored->icns) {
            out.stored = stored->bytes; // an untouched image is written as it came
            out.storedEntry = stored->entry;
        }
        out.palette = image.palette;
        out.inverting = image.inverting;
        // Several images keep their colours: each indexed one gets a palette of its own.
        out.reduction = {formats::ColourReduction::Palette::Image, rememberedColourReduction().dither};
        set.push_back(std::move(out));
    }
    return set;
}

// Writes all images as one icon or cursor file and reads them back. It works on a copy, so
// hotspots chosen here reach the document only after the write. The flag askHotspot hides the
// member function of that name inside this body. save() passes false for it, which keeps the
// hotspots as they are.
bool SaveCommands::saveFamily(const QString& path, formats::IconKind kind, bool rename, bool askHotspot)
{
    std::vector<core::FamilyImage> images = m_doc.images();
    if (kind == formats::IconKind::Cursor && askHotspot && !chooseFamilyHotspot(images))
        return false;
    // The writer fills this with the indexes of the images that needed a new colour table.
    std::vector<std::size_t> tableRemade;
    const auto bytes = formats::encodeIconSet(iconSetOf(images, m_doc.transparentColour), kind, &tableRemade);
    if (!bytes.ok()) {
        reportError(bytes.error);
        return false;
    }
    if (!writeOrReport(path, bytes.value))
        return false;
    // The hotspots are the family's once they are in the file.
    for (std::size_t i = 0; i < images.size(); ++i)
        m_doc.family[i].hotspot = images[i].hotspot;
    if (rename)
        m_host.setDocumentPath(path);
    // From here on save() recognises the document by this kind and writes the whole family again
    // without asking for a depth.
    m_doc.fileKind = kind == formats::IconKind::Cursor ? core::Document::FileKind::Cursor
                                                       : core::Document::FileKind::Icon;
    // When several tables were remade, the message gives the size of the first one only.
    if (!tableRemade.empty()) {
        const QSize size = images[tableRemade.front()].picture().size();
        m_host.showStatus(m_language
                              .caption(QStringLiteral("Family"), QStringLiteral("TableRemade"),
                                       QStringLiteral("New colours: the %1 x %2 image has a colour table made for it."))
                              .arg(size.width())
                              .arg(size.height()));
    }
    return reloadFamily(path);
}

// Replaces the document's images with those decoded from the saved file. They are matched by
// position, so the number of entries is compared first. Nothing in the document changes until
// every image has been decoded; a failure halfway leaves it as it was.
bool SaveCommands::reloadFamily(const QString& path)
{
    const auto bytes = readFileBytes(path);
    const auto directory = bytes.ok() ? formats::readIconDirectory(bytes.value)
                                      : core::Result<formats::IconDirectory>::failure(bytes.error);
    if (!directory.ok()) {
        reportError(core::aboutFile(directory.error, path));
        return false;
    }
    std::vector<core::FamilyImage> images = m_doc.images();
    // The loop below uses one index for both lists, so unequal counts have to stop here.
    if (directory.value.entries.size() != images.size()) {
        reportError(core::aboutFile({core::ErrorCode::Corrupt, 0,
                                     "The saved file reads back with " + std::to_string(directory.value.entries.size()) +
                                         " images, not " + std::to_string(images.size()) + "."},
                                    path));
        return false;
    }
    // What the file holds is what the user sees: each image as it reads back.
    for (std::size_t i = 0; i < images.size(); ++i) {
        const auto decoded = formats::decodeIconImage(bytes.value, directory.value.entries[i]);
        if (!decoded.ok()) {
            reportError(core::aboutFile(decoded.error, path));
            return false;
        }
        // Taken before the image is replaced on the next step, which would otherwise lose it.
        const QPoint hotspot = images[i].hotspot;
        images[i] = familyImageOf(decoded.value, directory.value.entries[i], directory.value.kind,
                                  m_doc.transparentColour);
        // An icon holds no hotspots: the cursor's stay for a later save as a cursor.
        if (directory.value.kind == formats::IconKind::Icon)
            images[i].hotspot = hotspot;
    }
    // The count is unchanged, so the current index still points at the same image.
    m_doc.setImages(std::move(images), m_doc.current);
    m_host.repaint();
    return true;
}

// Writes the images as an Apple icon file, together with the chunks kept from an earlier read. The
// document still owns those chunks; the writer only gets a pointer to them.
bool SaveCommands::saveIcns(const QString& path, bool rename)
{
    const auto bytes = icnsFileOf(m_doc.images(), m_doc.keptChunks.get(), m_doc.transparentColour);
    if (!bytes.ok()) {
        reportError(bytes.error);
        return false;
    }
    if (!writeOrReport(path, bytes.value))
        return false;
    if (rename)
        m_host.setDocumentPath(path);
    m_doc.fileKind = core::Document::FileKind::Icns;
    return reloadIcns(path);
}

// Works as reloadFamily() does, for Apple icons: the count must match the document's, which also
// keeps the current index valid, and the images are taken over together after all checks.
bool SaveCommands::reloadIcns(const QString& path)
{
    const auto bytes = readFileBytes(path);
    auto family = bytes.ok() ? readIcnsFamily(bytes.value, m_doc.transparentColour)
                             : core::Result<IcnsFamily>::failure(bytes.error);
    if (!family.ok()) {
        reportError(core::aboutFile(family.error, path));
        return false;
    }
    if (family.value.images.size() != m_doc.family.size()) {
        reportError(core::aboutFile({core::ErrorCode::Corrupt, 0,
                                     "The saved file reads back with " + std::to_string(family.value.images.size()) +
                                         " images, not " + std::to_string(m_doc.family.size()) + "."},
                                    path));
        return false;
    }
    // What the file holds is what the user sees, and what the next Save keeps.
    m_doc.setImages(std::move(family.value.images), m_doc.current);
    // Replaced along with the images, because saveIcns() hands these chunks to the writer at the
    // next save.
    m_doc.keptChunks = std::move(family.value.kept);
    m_host.repaint();
    return true;
}

// The one image is written without alpha, as 24-bit colours, and is not read back: the document
// keeps its own pixels. Encoding returns plain bytes here, so only the write can report an error.
bool SaveCommands::saveBitmap(const QString& path)
{
    if (!writeOrReport(path, formats::encodeBitmap24(m_doc.image.keyedAtHalf(m_doc.transparentColour))))
        return false;
    m_host.setDocumentPath(path);
    m_doc.fileKind = core::Document::FileKind::None; // Save writes the bitmap again
    return true;
}

// Only makes and writes the bytes. The document's path, its modified mark and the recent list are
// left to save() and saveAnimationAs().
bool SaveCommands::saveAnimation(const QString& path)
{
    // Each frame is a cursor file of all its images, with their hotspots as they are.
    std::vector<std::vector<std::uint8_t>> frames;
    for (const core::AnimationFrame& frame : m_doc.animationFrames()) {
        auto bytes = formats::encodeIconSet(iconSetOf(frame.images, m_doc.transparentColour), formats::IconKind::Cursor);
        if (!bytes.ok()) {
            reportError(bytes.error);
            return false;
        }
        frames.push_back(std::move(bytes.value));
    }
    formats::AniTiming timing;
    timing.title = m_doc.animationTitle;
    timing.author = m_doc.animationAuthor;
    const std::vector<int> steps = m_doc.stepFrames();
    // True while the steps simply show every frame once, in order. With three frames, steps 0, 1,
    // 2 need no sequence, while 0, 1, 2, 1 has four steps and keeps its list.
    bool inOrder = steps.size() == frames.size();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // A negative index would become a huge number in the unsigned cast, so it is raised to 0.
        timing.sequence.push_back(static_cast<std::uint32_t>(std::max(0, steps[i])));
        inOrder = inOrder && steps[i] == static_cast<int>(i);
        timing.rates.push_back(m_doc.stepRate(i));
    }
    if (inOrder)
        timing.sequence.clear();
    // Equal rates are written as one: 6, 6, 6 becomes a single rate of 6, while 6, 6, 12 keeps its
    // list. With no steps the test also holds, without front() being called, and the rate is 10.
    // The upper limit keeps the value positive as an int.
    if (std::all_of(timing.rates.begin(), timing.rates.end(), [&](std::uint32_t r) { return r == timing.rates.front(); })) {
        timing.rate = timing.rates.empty() ? 10 : static_cast<int>(std::min<std::uint32_t>(timing.rates.front(), 0x7fffffff));
        timing.rates.clear();
    }
    const auto bytes = formats::writeAnimatedCursor(frames, timing);
    if (!bytes.ok()) {
        reportError(bytes.error);
        return false;
    }
    return writeOrReport(path, bytes.value);
}

bool SaveCommands::saveAs()
{
    // An animation has its own dialog, with the animated cursor as its only filter.
    if (m_doc.isAnimation())
        return saveAnimationAs();
    auto settings = core::openSettings();
    core::FileRequest request;
    request.title = menuTitle(m_language, "mnuSave", "Save As");
    request.filters = saveFilters(m_language);
    const QString dir = core::readSetting(*settings, core::setting::kSaveAsFolder).toString();
    const QString index = core::readSetting(*settings, core::setting::kSaveAsFilter).toString();
    // The folder and filter are used only when both are remembered. The filter is stored as the
    // kind's number, counted from 1: "3" selects index 2. Text that is no number reads as 0, and
    // the clamp brings -1 up to the first filter.
    if (!dir.isEmpty() && !index.isEmpty()) {
        request.folder = dir;
        request.filterIndex = std::clamp(index.toInt() - 1, 0, static_cast<int>(std::size(kSaveKinds)) - 1);
    }
    request.fileName = core::fileNamePart(m_host.documentPath());
    const auto answer = m_prompts.saveFile(request);
    if (!answer)
        return false; // cancelled: nothing changes

    // The dialog's index counts from 0 and the kinds from 1. The index is clamped to 0 to 3 before
    // the cast, so the result is one of the four kinds.
    const auto filterKind = static_cast<SaveKind>(
        std::clamp(answer->filterIndex, 0, static_cast<int>(std::size(kSaveKinds)) - 1) + 1);
    const QString path = withSaveExtension(answer->path, filterKind);
    // A name typed with another of the extensions says what the user wants: an icon is
    // never written into a ".cur" file, nor a bitmap into an ".ico".
    const SaveKind kind = kindOfExtension(path).value_or(filterKind);

    bool saved = false;
    // Cleared here as well, because a route may end before it reaches writeOrReport(), for
    // instance when the hotspot dialog is cancelled.
    m_written = false;
    // The depth questions below write their answer into the document at once, so the old value is
    // needed if the write does not happen.
    const int depthBefore = m_doc.saveDepth;
    switch (kind) {
    case SaveKind::Icon:
        // A family of several keeps each image's own depth: nothing to ask.
        if (!m_doc.hasSeveralImages() && !chooseIconDepth())
            return false;
        saved = saveIcon(path, true, true);
        break;
    case SaveKind::Bitmap:
        saved = saveBitmap(path);
        break;
    case SaveKind::Cursor:
        // Several images keep their own depths, so the colour question is put for a single one
        // only.
        if (!m_doc.hasSeveralImages())
            chooseCursorDepth();
        saved = saveCursor(path, true);
        break;
    case SaveKind::Icns:
        // Every image keeps its colours and alpha: nothing to ask.
        saved = saveIcns(path, true);
        break;
    }
    // The folder and filter are remembered once the file is there, even if its reload was
    // declined; a write that failed leaves them, the name and the title as they were.
    if (m_written) {
        core::writeSetting(*settings, core::setting::kSaveAsFolder,
                           path.left(path.lastIndexOf(QLatin1Char('/')) + 1));
        // Stores the number counted from 1, which the start of this function turns back into an
        // index by taking one off.
        core::writeSetting(*settings, core::setting::kSaveAsFilter,
                           QString::number(static_cast<int>(kind)));
    } else {
        m_doc.saveDepth = depthBefore; // the depth is the written file's, not an attempt's
    }
    // A written file whose reload was declined or failed also ends here: the document stays marked
    // as modified and the recent list is not changed.
    if (!saved)
        return false;
    m_doc.modified = false;
    pushRecentFile(*settings, path);
    m_host.recentFilesChanged();
    return true;
}

// Uses the same remembered folder as saveAs() but leaves the remembered filter alone, since that
// number refers to the four kinds of the other dialog.
bool SaveCommands::saveAnimationAs()
{
    auto settings = core::openSettings();
    core::FileRequest request;
    request.title = menuTitle(m_language, "mnuSave", "Save As");
    const document::FileFormat& ani = document::fileFormat(document::Format::AnimatedCursor);
    request.filters = {m_language.filterName(QStringLiteral("AnimatedCursors"), QStringLiteral("Animated Cursors")) +
                       QStringLiteral(" (") + ani.patterns() + QLatin1Char(')')};
    request.folder = core::readSetting(*settings, core::setting::kSaveAsFolder).toString();
    request.fileName = core::fileNamePart(m_host.documentPath());
    const auto answer = m_prompts.saveFile(request);
    if (!answer)
        return false;
    QString path = answer->path;
    // The test ignores case, so "wait.ANI" stays as typed. Another ending stays in the name:
    // "wait.cur" gets the animated cursor's extension after it.
    if (!path.endsWith(QLatin1Char('.') + ani.extension(), Qt::CaseInsensitive))
        path += QLatin1Char('.') + ani.extension();
    if (!saveAnimation(path))
        return false;
    core::writeSetting(*settings, core::setting::kSaveAsFolder,
                       path.left(path.lastIndexOf(QLatin1Char('/')) + 1));
    m_host.setDocumentPath(path);
    m_doc.modified = false;
    pushRecentFile(*settings, path);
    m_host.recentFilesChanged();
    return true;
}

// Writes to the document's present path where it can. The tests go from what the document was
// opened or last saved as to what its extension says, so the file kind wins: a family read from an
// icon keeps all its images whatever its name. With no path, or with a path that fits no kind, the
// user is asked through saveAs().
bool SaveCommands::save()
{
    const QString path = m_host.documentPath();
    if (path.isEmpty())
        return saveAs();
    // Upper case makes the comparisons below ignore case. Three characters cannot hold "icns",
    // which is why that kind is tested through kindOfExtension().
    const QString ext = path.right(3).toUpper();
    bool saved = false;
    using Kind = core::Document::FileKind;
    // A document opened from an icon, cursor or X cursor goes back into that file as what it
    // is, every image as the file had it unless it was changed: nothing to ask.
    if (m_doc.isAnimation()) {
        // An animation goes back to its path if either the name or the file kind says it is an
        // animated cursor; otherwise a still cursor's or picture's file would be overwritten, so a
        // new name is asked for.
        if (ext != QLatin1String("ANI") && m_doc.fileKind != Kind::AnimatedCursor)
            return saveAs();
        saved = saveAnimation(path);
    } else if (m_doc.fileKind == Kind::Icon) {
        saved = saveFamily(path, formats::IconKind::Icon, false, false);
    } else if (m_doc.fileKind == Kind::Cursor) {
        saved = saveFamily(path, formats::IconKind::Cursor, false, false);
    } else if (m_doc.fileKind == Kind::Xcursor) {
        // Known by the file kind alone, since X cursors usually carry no extension.
        saved = saveXcursor(path);
    } else if (m_doc.fileKind == Kind::Icns || kindOfExtension(path) == SaveKind::Icns) {
        saved = saveIcns(path, false);
    } else if (ext == QLatin1String("ICO")) {
        // A document opened from a picture has no depth of its own yet: it is asked for, as
        // Save As does, rather than taken from another document.
        if (m_doc.saveDepth == 0 && !chooseIconDepth())
            return false;
        saved = saveIcon(path, false, false);
    } else if (ext == QLatin1String("BMP")) {
        saved = saveBitmap(path);
    } else if (ext == QLatin1String("CUR")) {
        // As with icons, 0 means that no depth was chosen yet. A depth from an earlier save is
        // used again without a question.
        if (m_doc.saveDepth == 0)
            chooseCursorDepth();
        saved = saveCursor(path, false);
    }
    else
        return saveAs(); // a path of no known kind: never report a save that wrote nothing
    // Reached by the direct routes only; the calls to saveAs() above return earlier and clear the
    // mark themselves.
    if (saved)
        m_doc.modified = false;
    return saved;
}

namespace {

// Makes one X cursor frame of each image, in the same order, with its alpha as ARGB32. The frame's
// delay is left as it starts; xcursorStepsOf() sets it for animations.
std::vector<formats::XcursorFrame> xcursorFramesOf(const std::vector<core::FamilyImage>& images,
                                                   core::Colour transparent)
{
    std::vector<formats::XcursorFrame> frames;
    frames.reserve(images.size());
    for (const core::FamilyImage& image : images) {
        formats::XcursorFrame frame;
        frame.image = image.picture().toImageKeyed(transparent).convertToFormat(QImage::Format_ARGB32);
        // The hotspot has to lie on a pixel of the image: at a width of 32, an x of 32 becomes 31.
        frame.hotspot = QPoint(std::clamp(image.hotspot.x(), 0, frame.image.width() - 1),
                               std::clamp(image.hotspot.y(), 0, frame.image.height() - 1));
        frames.push_back(std::move(frame));
    }
    return frames;
}

// An animated cursor's steps as the frames of an X cursor: for each size of the first frame,
// every step's frame at that size (scaled from its current image where it lacks the size),
// with its hotspot, shown for the step's time. Steps in a row that show the same frame are one
// image shown for all their time, and a frame shown by many steps is made once and shared:
// a file may list millions of steps of a few frames. What the file will take is counted
// before any image is made; past the limit nothing is made.
core::Result<std::vector<formats::XcursorFrame>> xcursorStepsOf(const core::Document& doc)
{
    using R = core::Result<std::vector<formats::XcursorFrame>>;
    const std::vector<core::AnimationFrame> frames = doc.animationFrames();
    const std::vector<int> steps = doc.stepFrames();
    // A step may name a frame that does not exist. It is brought to the nearest valid index, so
    // with three frames a step of 7 shows frame 2.
    const auto frameOf = [&](std::size_t step) {
        return static_cast<std::size_t>(std::clamp(steps[step], 0, static_cast<int>(frames.size()) - 1));
    };
    // Neighbouring steps that show one frame, with their times added up. The sum has 64 bits so
    // that a very long row of steps does not wrap round.
    struct Run {
        std::size_t frame;
        std::uint64_t jiffies;
    };
    std::vector<Run> runs;
    // Steps 0, 0, 1, 0 at 5 jiffies each become three runs: frame 0 for 10, frame 1 for 5 and
    // frame 0 for 5. Only neighbours are joined, as the order of showing must stay.
    for (std::size_t s = 0; s < steps.size(); ++s) {
        if (!runs.empty() && runs.back().frame == frameOf(s))
            runs.back().jiffies += doc.stepRate(s);
        else
            runs.push_back({frameOf(s), doc.stepRate(s)});
    }
    const std::vector<core::FamilyImage>& sizes = frames.front().images;
    // Each run needs an image in every size: 3 runs in 2 sizes make 6 images.
    if (runs.size() * sizes.size() > formats::kMaxXcursorImages)
        return R::failure(core::ErrorCode::TooLarge,
                          "The animation has " + std::to_string(runs.size()) + " steps in " +
                              std::to_string(sizes.size()) + (sizes.size() == 1 ? " size" : " sizes") +
                              "; an X cursor holds at most " + std::to_string(formats::kMaxXcursorImages) +
                              " images.");
    // Each size is charged for all runs, even those that share a picture in memory, because the
    // file holds the pixels of every one.
    core::MemoryBudget budget;
    for (const core::FamilyImage& sized : sizes)
        if (!budget.spend(runs.size() * formats::xcursorImageBytes(sized.picture().size())))
            return R::failure(budget.exceededWriting());

    std::vector<formats::XcursorFrame> out;
    out.reserve(runs.size() * sizes.size());
    for (const core::FamilyImage& sized : sizes) {
        const QSize size = sized.picture().size();
        // Made anew for each size, so the frame's index is enough as the key. Runs of frames 0, 1
        // and 0 make two pictures, and the third run finds the first.
        std::map<std::size_t, formats::XcursorFrame> made; // by frame, at this size
        for (const Run& run : runs) {
            auto it = made.find(run.frame);
            if (it == made.end()) {
                const core::AnimationFrame& frame = frames[run.frame];
                const auto own = std::find_if(frame.images.begin(), frame.images.end(),
                                              [&](const core::FamilyImage& i) { return i.picture().size() == size; });
                core::FamilyImage image;
                if (own != frame.images.end()) {
                    image = *own;
                } else {
                    // Scaled from the frame's current image; the hotspot is scaled by the same two
                    // sizes so that it stays on the same spot of the drawing.
                    const core::FamilyImage& shown = frame.images[static_cast<std::size_t>(frame.current)];
                    image.setPicture(core::resampled(shown.picture(), size, doc.transparentColour));
                    image.hotspot = core::scaleHotspot(shown.hotspot, shown.picture().size(), size);
                }
                it = made.emplace(run.frame, xcursorFramesOf({image}, doc.transparentColour).front()).first;
            }
            // A copy, because the delay differs from run to run while the map's frame is used
            // again. QImage shares its pixels between copies until one is changed.
            formats::XcursorFrame step = it->second; // shares the picture
            // The summed time is limited to 32 bits before the cast, which would otherwise keep
            // just the low bits and give a long run a short delay.
            step.delayMs = formats::jiffiesToMs(
                static_cast<std::uint32_t>(std::min<std::uint64_t>(run.jiffies, 0xffffffffu)));
            out.push_back(std::move(step));
        }
    }
    return {std::move(out), {}};
}

} // namespace

// Writes a copy as an X cursor and leaves the document's path, file kind and modified mark alone.
// The hotspots are chosen on a copy of the images and enter the document only after the file is
// written, so cancelling at either dialog changes nothing.
bool SaveCommands::exportXcursor()
{
    if (m_doc.isAnimation())
        return exportAnimatedXcursor();
    std::vector<core::FamilyImage> images = m_doc.images();
    if (images.size() > 1) {
        if (!chooseFamilyHotspot(images))
            return false;
    } else {
        // A single image has no other sizes to carry the hotspot to, so the point is asked for
        // directly. The encoded icon that comes with it is not used.
        const auto asked = askHotspot(images.front().picture(), 24);
        if (!asked)
            return false;
        images.front().hotspot = asked->second;
    }

    if (!writeXcursorFile(xcursorFramesOf(images, m_doc.transparentColour)))
        return false;
    // The hotspots chosen are the family's from now on, as after saving a cursor.
    for (std::size_t i = 0; i < images.size() && i < m_doc.family.size(); ++i)
        m_doc.family[i].hotspot = images[i].hotspot;
    return true;
}

// The plain save for a document that is already an X cursor: the hotspots are used as they are,
// and the file is not read back.
bool SaveCommands::saveXcursor(const QString& path)
{
    const auto bytes = formats::writeXcursor(xcursorFramesOf(m_doc.images(), m_doc.transparentColour));
    if (!bytes.ok()) {
        reportError(bytes.error);
        return false;
    }
    return writeOrReport(path, bytes.value);
}

bool SaveCommands::exportAnimatedXcursor()
{
    // Each frame keeps the hotspots it has: nothing to ask. Made before the file name is asked
    // for, so an animation too long for an X cursor is said at once.
    const auto frames = xcursorStepsOf(m_doc);
    if (!frames.ok()) {
        reportError(frames.error);
        return false;
    }
    return writeXcursorFile(frames.value);
}

// Shared by the still and the animated export: asks for the name, then encodes and writes. False
// covers a cancelled dialog, which is silent, and a failure, which has been reported.
bool SaveCommands::writeXcursorFile(const std::vector<formats::XcursorFrame>& frames)
{
    auto settings = core::openSettings();
    core::FileRequest request;
    request.title = menuTitle(m_language, "mnuExportXcursor", "Export as X Cursor");
    request.filters = {m_language.filterName(QStringLiteral("XCursors"), QStringLiteral("X cursors")) +
                       QStringLiteral(" (*)")};
    request.folder = core::readSetting(*settings, core::setting::kExportXcursorFolder).toString();
    // X cursors are named by their role and carry no extension: "arrow.cur" offers "arrow".
    request.fileName = QFileInfo(core::fileNamePart(m_host.documentPath())).completeBaseName();
    const auto answer = m_prompts.saveFile(request);
    if (!answer)
        return false;

    const auto bytes = formats::writeXcursor(frames);
    if (!bytes.ok()) {
        reportError(bytes.error);
        return false;
    }
    if (!writeOrReport(answer->path, bytes.value))
        return false;
    // Remembered only after the write, under a setting of its own, so exports do not move the
    // folder that Save As opens in.
    core::writeSetting(*settings, core::setting::kExportXcursorFolder, answer->path.left(answer->path.lastIndexOf(QLatin1Char('/')) + 1));
    return true;
}

// Tells the caller whether it may go on and drop the document. That is so when nothing was
// changed, when the user answers No, or when the save succeeds.
bool SaveCommands::askToSave()
{
    if (!m_doc.modified)
        return true;
    switch (m_prompts.message(m_language.message(i18n::Message::SaveChangesQuestion),
                              m_language.message(i18n::Message::SaveChangesTitle), core::Buttons::YesNoCancel,
                              core::Icon::Question)) {
    // Goes through saveAs(), so the name is asked for even if the document has one. Cancelling
    // there returns false, and the changes are not lost.
    case core::Answer::Yes: return saveAs();
    case core::Answer::No: return true;
    // Cancel, or any answer other than Yes and No, stops the caller.
    default: return false;
    }
}

} // namespace vrem::files
