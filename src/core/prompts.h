#pragma once
// Every modal question the editor asks goes through this interface: the windows implement it
// with real dialogs, tests with a scripted double that answers from a queue.

#include <optional>

#include <cstdint>
#include <span>

#include <QFont>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

#include <vector>

#include <QImage>

#include "core/colour.h"
#include "core/surface.h"

namespace vrem::core {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Icon { None, Information, Question, Warning, Critical };
enum class Answer { Ok, Cancel, Yes, No };

struct FileRequest {
    QString title;
    QString folder;       // starting folder; empty for the dialog's default
    QStringList filters;  // "Icons (*.ico)" ...
    int filterIndex = 0;  // the filter shown first
    QString fileName;     // proposed name (save dialogs)
    // Filters that also show files whose first bytes say X cursor: X cursors have no extension.
    QList<int> xcursorFilters;
};

struct FontChoice {
    QFont font; // name, size, bold, italic, underline, strikethrough
    Colour colour = 0;
};

// The text tool's dialog: what to write, in which font and colour.
struct TextSettings {
    QString text = QStringLiteral("Text");
    QFont font;
    Colour colour = 0;
};

// The drop shadow's dialog: where the shadow falls, how soft it is and its tint.
struct DropShadowSettings {
    int offsetX = 2;   // -32..32 pixels, right is positive
    int offsetY = 2;   // -32..32 pixels, down is positive
    int blur = 2;      // 0..32 pixels; 0 is a hard-edged shadow
    Colour colour = 0; // black
    int opacity = 128; // 0..255
};

// The outline and glow's dialog: a ring around the shape, hard or soft.
struct GlowSettings {
    int width = 1;     // 1..16 pixels
    Colour colour = 0;
    int opacity = 255; // 0..255
    int softness = 0;  // 0..16 pixels; 0 is a hard outline
};

struct FileAnswer {
    QString path;
    int filterIndex = 0; // the filter the user left selected
};

class Prompts {
public:
    virtual ~Prompts() = default;

    virtual Answer message(const QString& text, const QString& title, Buttons buttons, Icon icon) = 0;
    // nullopt: the user cancelled.
    virtual std::optional<FileAnswer> openFile(const FileRequest& request) = 0;
    virtual std::optional<FileAnswer> saveFile(const FileRequest& request) = 0;
    virtual std::optional<Colour> chooseColour(Colour initial) = 0;
    // The font dialog with its effects and colour; `colour` is the colour it shows first.
    virtual std::optional<FontChoice> chooseFont(const QFont& initial, Colour colour) = 0;
    // The text dialog, opened with the text colour of the press. nullopt: Cancel or closed.
    virtual std::optional<TextSettings> editText(Colour pressColour) = 0;
    // The save options: 1, 4, 8, 24 or 32 bits for an icon; 32 is offered first for a picture
    // with alpha or soft pixels, which the other depths would cut. nullopt: cancelled.
    virtual std::optional<int> saveOptions(bool softPixels) = 0;
    // The cursor's hotspot, clicked on the icon (the bytes of the icon about to become the
    // cursor). nullopt: cancelled, or closed before a hotspot was chosen.
    virtual std::optional<QPoint> chooseHotspot(std::span<const std::uint8_t> icon) = 0;
    // The document size from the size dialog. nullopt: cancelled.
    virtual std::optional<QSize> iconSize() = 0;
    // The import window for a picture larger than `target`: the chosen area, scaled to at
    // most the target size (pixels of `transparent` are transparent). nullopt: cancelled.
    virtual std::optional<Surface> importPicture(const QImage& picture, QSize target, Colour transparent,
                                                 const QString& transparentLabel) = 0;
    // The drop shadow's and the outline's dialogs, opened on `initial`. nullopt: cancelled.
    virtual std::optional<DropShadowSettings> dropShadow(const DropShadowSettings& initial) = 0;
    virtual std::optional<GlowSettings> outlineGlow(const GlowSettings& initial) = 0;
    // Only one import waits for the user at a time (the window is not modal). True when one is
    // waiting: it has been brought to the front.
    virtual bool raisePendingImport() = 0;
};

} // namespace vrem::core
