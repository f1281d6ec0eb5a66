#pragma once
// Open, Extract Icon, dropped files and recent files: turning a file into the document. A
// picture is read completely before anything of the current document changes, so a cancelled
// dialog or an unreadable file leaves the editor as it was.

#include <optional>
#include <span>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

#include "core/settings_keys.h"
#include "core/document.h"
#include "core/prompts.h"
#include "formats/icon_reader.h"

class QSettings;

namespace vrem::i18n {
class LanguagePack;
}

namespace vrem::files {

// What the open commands need from the editor's window.
class OpenHost {
public:
    virtual ~OpenHost() = default;
    // lblPath, the title (file name + " - Orv Vellumarine") and txtTitle.
    virtual void showOpenedPath(const QString& documentPath) = 0;
    // The size label, the canvas and the preview after the document was replaced.
    virtual void documentReplaced() = 0;
    virtual void selectPencil() = 0;
    virtual void addSnapshot() = 0;
    virtual void clearHistory() = 0;
    // No tool chosen: the selection and a floating picture go.
    virtual void clearTool() = 0;
    virtual bool askToSave() = 0;
    virtual void recentFilesChanged() = 0;
    // The file just opened goes to the top of the recent files: stored, then the menu rebuilt.
    virtual void rememberRecentFile(const QString& path);
    // The transparent colour's caption, shown in the import window.
    virtual QString transparentLabel() const = 0;
    // An animation the document cannot hold plays in the animated-cursor viewer instead; the
    // document stays as it is.
    virtual void playAnimation(const QString& path) = 0;
    // The file the document was read from (Check Icon looks at it).
    virtual void fileOpened(const QString& path) { (void)path; }
    // A passing note in the status area (no answer needed).
    virtual void showStatus(const QString& text) { (void)text; }
};

// The picture kinds Open reads, as the open dialog's filters ("All pictures" first), named in
// the language. "All pictures" also shows X cursors, known by their first bytes.
QStringList openFilters(const i18n::LanguagePack& language);
inline constexpr int kAllPicturesFilter = 0;
// Whether a dropped or recent file is opened as a picture (else its icon is extracted). X
// cursors, which usually have no extension, are known by their first bytes.
bool opensAsPicture(const QString& path);
// Whether the file is an X cursor of several frames, which the viewer plays.
bool isAnimatedXcursorFile(const QString& path);
// "/a/b.bmp" -> "/a/b.ico": an opened file is saved as an icon.
QString documentPathFor(const QString& path);
// "/a/b.ani" stays; "/a/b" -> "/a/b.ani": an opened animation is saved as one.
QString animationPathFor(const QString& path);

// One image of an icon or cursor file as the document holds it: its pixels with their alpha
// (the file's mask or alpha is the truth, whatever the transparent colour), its depth, table,
// screen-inverting pixels, hotspot, and its stored form for writing it back unchanged.
// `kind`: the file's, so a cursor's hotspot is not taken for an icon's planes and bit count.
core::FamilyImage familyImageOf(const formats::DecodedIcon& decoded, const formats::IconEntry& entry,
                                formats::IconKind kind, core::Colour transparent);

class OpenCommands {
public:
    OpenCommands(core::Document& doc, core::Prompts& prompts, const i18n::LanguagePack& language, OpenHost& host);

    // The File menu commands: ask to save, choose the file, load it into a new history.
    bool open();
    bool extract();
    // The loaders, once the caller has asked about unsaved work: true when the document was
    // replaced, with a new history.
    bool openFile(const QString& path);
    bool extractFile(const QString& path);
    // A dropped file or a recent item, by what it holds: asks about unsaved work first and
    // starts a new history. `quiet`: failures show nothing.
    bool loadByExtension(const QString& path, bool quiet = false);

private:
    struct Loaded {
        core::Surface picture;
        int depth = 0; // the file's depth for Save; 0: none, Save asks for one
        // An icon or cursor file: every image it holds, and the one shown first.
        std::vector<core::FamilyImage> family{};
        int current = 0;
        bool animation = false; // handed to the viewer: nothing to load
        // What Save writes back: the file's own kind when it was read with all its images.
        core::Document::FileKind fileKind = core::Document::FileKind::None;
        // An animated cursor: every frame's images and the steps that play them.
        std::vector<core::AnimationFrame> frames{};
        std::vector<int> sequence{};
        std::vector<std::uint32_t> rates{};
        std::string title{};
        std::string author{};
        // An Apple icon: the chunks the family does not show, written back by Save, and how
        // many of its images cannot be read (said in the status area).
        std::shared_ptr<const std::vector<std::vector<std::uint8_t>>> keptChunks{};
        int unreadableImages = 0;
    };
    // An icon or cursor file's directory and which entries share an image, checked against the
    // memory budget; nothing when it cannot be read (reported).
    std::optional<std::pair<formats::IconDirectory, std::vector<std::size_t>>>
    readDirectory(const QString& path, std::span<const std::uint8_t> bytes);
    // Every frame of an animated cursor, each with all its images.
    std::optional<Loaded> readAnimation(const QString& path, std::span<const std::uint8_t> bytes);
    // The picture the file holds, after the chooser and the import window; nothing when
    // cancelled or unreadable (reported).
    std::optional<Loaded> readPicture(const QString& path);
    std::optional<Loaded> readPictureOf(const QString& path);
    // Every image of an icon or cursor file up to the largest icon size; `preferred` is shown.
    std::optional<Loaded> readIconFamily(std::span<const std::uint8_t> bytes, const formats::IconDirectory& directory,
                                         const std::vector<std::size_t>& shared, int preferred);
    // The file's icon (Extract); nothing when it cannot be had (reported).
    std::optional<Loaded> extractIcon(const QString& path);
    void apply(const Loaded& loaded, const QString& path);
    void reportError(const QString& description);
    std::optional<QString> askForFile(const core::Setting& dirSetting, const core::Setting& indexSetting,
                                      const QStringList& filters,
                                      const QString& title, const QList<int>& xcursorFilters = {});

    core::Document& m_doc;
    core::Prompts& m_prompts;
    const i18n::LanguagePack& m_language;
    OpenHost& m_host;
    bool m_quiet = false;
};

} // namespace vrem::files
