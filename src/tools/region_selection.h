#pragma once
// The region tool's rectangle of whole cells: dragged on the canvas (canvas units), finished
// into the pixels that Cut, Copy and Delete work on, and shown by a blinking outline around an
// overlay of the selected cells as they looked when the selection was finished.

#include <QRect>
#include <QRectF>

#include "core/document.h"

namespace vrem::tools {

class RegionSelection {
public:
    enum class Release { Finished, TooSmall, NotSelecting };

    void press(const core::Document& doc, double x, double y);
    // Runs on every move while the region tool is chosen, pressed or not.
    void move(const core::Document& doc, double x, double y);
    Release release(const core::Document& doc);
    // Cancel Select: outline and overlay hidden; the finished bounds stay.
    void hide();
    // The full reset of choosing the region tool.
    void reset();
    // The overlay takes the selected cells anew from the image, after a command that changed
    // them while the selection stays shown (the colour filters).
    void refreshOverlay(const core::Document& doc);

    bool selecting() const { return m_selecting; }
    bool outlineVisible() const { return m_outlineVisible; }
    QRectF outline() const { return m_outline; }
    bool overlayVisible() const { return m_overlayVisible; }
    // The overlay's place (canvas units) and the cells it shows, frozen at the release.
    QRectF overlay() const { return m_overlay; }
    const core::Surface& overlayPicture() const { return m_frozen; }
    // The selected pixels as the clipboard takes them (image pixels).
    QRect clip() const { return m_clip; }
    // First and last column and row that Cut and Delete clear.
    int xDelLo() const { return m_xDelLo; }
    int xdelHi() const { return m_xdelHi; }
    int yDelLo() const { return m_yDelLo; }
    int ydelHi() const { return m_ydelHi; }
    // The marching outline alternates between dotted and dash-dot.
    bool dotted() const { return m_dotted; }
    void blink() { m_dotted = !m_dotted; }

    double XLo = 0, YLo = 0, XHi = 0, YHi = 0;

private:
    bool m_selecting = false;
    double m_anchorX = 0, m_anchorY = 0;
    bool m_outlineVisible = false;
    QRectF m_outline;
    bool m_overlayVisible = false;
    QRectF m_overlay;
    core::Surface m_frozen;
    QRect m_clip;
    int m_xDelLo = 0, m_xdelHi = -1, m_yDelLo = 0, m_ydelHi = -1;
    bool m_dotted = true;
};

} // namespace vrem::tools
