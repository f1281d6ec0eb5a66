#pragma once
// Save, Save As and the "save changes?" question. Save As chooses the kind of file by the
// filter picked in the save dialog, Save by the document path's extension. After an icon or
// cursor is written the document is reloaded from the file, so the user sees what it holds.

#include <QString>

#include <optional>
#include <utility>
#include <vector>

#include "core/document.h"
#include "core/error.h"
#include "core/prompts.h"
#include "formats/icon_directory.h"
#include "formats/icon_set_writer.h"
#include "formats/xcursor.h"

class QSettings;

namespace vrem::i18n {
class LanguagePack;
}

namespace vrem::files {

// What the save commands need from the editor's window.
class SaveHost {
public:
    virtual ~SaveHost() = default;
    // The document's file; empty while it is untitled.
    virtual QString documentPath() const = 0;
    // The document is saved to `path` from now on: its name and window title follow.
    virtual void setDocumentPath(const QString& path) = 0;
    // Repaints the canvas from image and refreshes the window.
    virtual void repaint() = 0;
    // Rebuilds the recent-files menu from the settings.
    virtual void recentFilesChanged() = 0;
    // A passing note in the status area (no answer needed).
    virtual void showStatus(const QString& text) { (void)text; }
};

// Save As's file types, in the order of the dialog's filters.
enum class SaveKind { Icon = 1, Bitmap = 2, Cursor = 3, Icns = 4 };

// The chosen name with the filter's extension added when it has none of .ico, .bmp, .cur, .icns.
QString withSaveExtension(const QString& path, SaveKind kind);

class SaveCommands {
public:
    SaveCommands(core::Document& doc, core::Prompts& prompts, const i18n::LanguagePack& language, SaveHost& host);

    // Each returns true when the document was written; false when cancelled or failed.
    bool saveAs();
    bool save();
    // Writes the family as an X cursor, each size with its hotspot (asked as Save As a cursor
    // asks); an animated cursor's steps as its frames, each with its time and the hotspots its
    // frames have. The document keeps its name and stays as modified as it was.
    bool exportXcursor();
    // Before New, Open and Extract replace the document: true when the caller may go on. Yes
    // runs Save As, and a cancelled or failed save stops the caller too.
    bool askToSave();


private:
    // Every image at its own depth, table and storage, an unchanged one as it came, and in a
    // cursor each image's hotspot (asked for first when `askHotspot`); no depth is asked.
    bool saveFamily(const QString& path, formats::IconKind kind, bool rename, bool askHotspot);
    // A still X cursor back to its own path, each size with its hotspot.
    bool saveXcursor(const QString& path);
    // An Apple icon of the family, with the chunks the opened one held beside it; the family
    // is then read back from the file. `rename`: the document takes the path.
    bool saveIcns(const QString& path, bool rename);
    bool reloadIcns(const QString& path);
    // The hotspot dialog for the picture as a cursor of `depth` bits: the icon it tried and the
    // hotspot chosen; nothing when the icon cannot be made (reported) or the dialog is cancelled.
    std::optional<std::pair<std::vector<std::uint8_t>, QPoint>> askHotspot(const core::Surface& picture, int depth);
    // The hotspot dialog for the current image; the others may take it, scaled.
    bool chooseFamilyHotspot(std::vector<core::FamilyImage>& images);
    bool reloadFamily(const QString& path);
    // An animated cursor: every frame a cursor of all its images, the steps' times and order.
    bool saveAnimation(const QString& path);
    bool saveAnimationAs();
    bool exportAnimatedXcursor();
    // Asks for the X cursor's name and writes it; false when cancelled or failed (reported).
    bool writeXcursorFile(const std::vector<formats::XcursorFrame>& frames);
    // `rename`: the document takes the path once the file is written.
    bool saveIcon(const QString& path, bool askBeforeScaling, bool rename);
    // The save options' depth for an icon; false when cancelled.
    bool chooseIconDepth();
    // The cursor question: Yes keeps the colours (24 bits), No writes black and white.
    void chooseCursorDepth();
    bool saveCursor(const QString& path, bool askBeforeScaling);
    bool saveBitmap(const QString& path);
    // After the single-image icon or cursor writer: the image is what that file holds.
    void writtenAsSingleImage();
    bool writeOrReport(const QString& path, const std::vector<std::uint8_t>& bytes);
    // Loads the written file back into image; false when the user declines a larger image.
    bool reload(const QString& path, bool askBeforeScaling, bool cursor);
    void reportError(const core::Error& error);

    core::Document& m_doc;
    core::Prompts& m_prompts;
    const i18n::LanguagePack& m_language;
    SaveHost& m_host;
    bool m_written = false; // the last write reached the disk

};

// How a single image saved at 4 or 8 bits chooses its colours, as the save options left it
// (settings "SaveOptions/Palette": "standard" or "image", "SaveOptions/Dither"); the standard
// palette without dithering until the user chooses otherwise.
formats::ColourReduction rememberedColourReduction();
void rememberColourReduction(const formats::ColourReduction& reduction);

// The images of a family as the icon writer takes them: each at its own depth and storage,
// an untouched one as it came.
std::vector<formats::IconSetImage> iconSetOf(const std::vector<core::FamilyImage>& images, core::Colour transparent);

// Puts `path` at the top of the six recent files (keys "0" to "5" of "RecentFiles"), the
// others moving down one place; the oldest goes. Duplicates are kept.
void pushRecentFile(QSettings& settings, const QString& path);

} // namespace vrem::files
