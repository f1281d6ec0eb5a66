#pragma once
// A canvas tool's life: a press begins it, each move while it lasts draws or previews, the release
// ends it and cancel drops what the tool was doing when another tool is chosen. Tools work on the
// document through a host, which stands for the window: its colours, its dialogs, its history and
// its repaints.

#include <optional>

#include <QRect>

#include "core/canvas_view.h"
#include "core/document.h"
#include "core/prompts.h"

namespace vrem::tools {

struct ToolEvent {
    int button = 0;      // press, release: the button (1 left, 2 right, 4 middle); move: the held ones
    double x = 0;        // canvas units, which the previews and the selection work in
    double y = 0;
    core::CellRef pixel; // the image pixel under the pointer
};

class ToolHost {
public:
    virtual ~ToolHost() = default;

    virtual core::Document& document() = 0;
    virtual core::CanvasView& view() = 0;

    // The two current colours, and the opacity a press of `button` paints with (1 left: the left
    // colour's).
    virtual core::Colour leftColour() const = 0;
    virtual core::Colour rightColour() const = 0;
    virtual int opacityByButton(int button) const = 0;
    // The opacity of the pixel the canvas shows at canvas units (x, y); 255 off the cells.
    virtual int alphaShownAt(double x, double y) const = 0;

    // The selected image pixels while a selection is shown.
    virtual std::optional<QRect> selectedCells() const { return std::nullopt; }

    // The text dialog, opened with the colour of the pressed button. nullopt: cancelled.
    virtual std::optional<core::TextSettings> editText(core::Colour colour) = 0;
    // The picker took a colour: it becomes the colour of `button`, with its opacity.
    virtual void colourPicked(int button, core::Colour colour, int alpha) = 0;

    // One history step of the document as it is now.
    virtual void recordStep() = 0;
    // The canvas and every view of the picture show it anew.
    virtual void repaint() = 0;
    // Only these cells (image pixels) changed; the full repaint waits for the release.
    virtual void cellsChanged(const QRect& cells) = 0;
    // Something drawn over the canvas changed: a preview or the selection.
    virtual void overlayChanged() = 0;

    // A selection ended, finished or not: the commands that act on it follow.
    virtual void selectionChanged() = 0;
    // The selection released was too small to keep: the user is told and it starts over.
    virtual void selectionTooSmall() = 0;
};

// The caller sets the picture's pen opacity to the pressed or released button's around press and
// release.
class CanvasTool {
public:
    virtual ~CanvasTool() = default;
    virtual void press(const ToolEvent& event) = 0;
    virtual void move(const ToolEvent&) {}
    virtual void release(const ToolEvent&) {}
    virtual void cancel() {}
};

} // namespace vrem::tools
