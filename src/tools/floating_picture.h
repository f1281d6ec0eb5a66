#pragma once
// A pasted picture floating over the canvas: dragged once, in whole cells, and dropped over the
// image: its transparent-colour pixels are left out and its soft ones blend with the image.

#include <optional>

#include <QRectF>

#include "core/document.h"

namespace vrem::tools {

// Lays a pixel of colour `c` and opacity `alpha` over pixel (x, y) of `image`: the result's
// opacity is a + b(1 - a), its colour the opacity-weighted mix over that opacity.
void layOver(core::Surface& image, core::Colour transparent, int x, int y, core::Colour c, int alpha);

class FloatingPicture {
public:
    // Floats `picture` at the top left; pixels of `transparent` are see-through.
    void start(const core::Document& doc, const core::Surface& picture, core::Colour transparent);
    void clear();

    bool active() const { return m_active; }
    bool dragging() const { return m_dragging; }
    const core::Surface& picture() const { return m_picture; }
    core::Colour transparent() const { return m_transparent; }
    // The frame around the picture (canvas units) and whether it shows.
    QRectF outline() const { return m_outline; }
    bool outlineVisible() const { return m_outlineVisible; }
    void hideOutline() { m_outlineVisible = false; }
    // Puts the picture's top left on an image pixel, which may lie off the image.
    void placeAt(int column, int row);
    // Moves the picture by whole pixels (the arrow keys).
    void nudge(const core::Document& doc, int dx, int dy);
    // The image pixel where the picture's top left lies now.
    core::CellRef destination(const core::Document& doc) const;
    // Whether canvas units (x, y) lie strictly inside the frame (the hand pointer shows there).
    bool inside(double x, double y) const;

    void press(const core::Document& doc, double x, double y);
    // True when the picture moved to another cell.
    bool move(const core::Document& doc, double x, double y);
    // Lays the picture over the image and ends the float.
    void drop(core::Document& doc);

private:
    bool m_active = false;
    bool m_dragging = false;
    core::Surface m_picture;
    core::Colour m_transparent = 0;
    QRectF m_outline;
    bool m_outlineVisible = false;
    std::optional<core::CellRef> m_cell; // set by the keys; a drag goes by the frame again
    int m_prevX = 0, m_prevY = 0;
    double m_grabX = 0, m_grabY = 0;
};

} // namespace vrem::tools
