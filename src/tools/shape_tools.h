#pragma once
// The shape tools' drawing on image and their rubber-band previews. Thick outlines are the
// union of the thin shape shifted by every offset of the brush's square stamp.

#include <QLineF>
#include <QRectF>

#include "core/document.h"

namespace vrem::tools {

// The line from pixel a to pixel b, both end pixels included, as thick as the brush.
void drawLine(core::Surface& picture, core::CellRef a, core::CellRef b, int brushWidth, core::Colour colour);
// The outline box with corner pixels a and b (any order), as thick as the brush.
void drawBox(core::Surface& picture, core::CellRef a, core::CellRef b, int brushWidth, core::Colour colour);
// The filled box with corner pixels a and b; the brush does not apply.
void drawFilledBox(core::Surface& picture, core::CellRef a, core::CellRef b, core::Colour colour);

// The ellipse centred on `centre` that fills a preview w x h pixels across (w, h whole pixels):
// horizontal semi-axis w / 2, vertical (h / w) times that. The outline is thickened by terms of
// aspect (h + i) / (w + j) for the brush offsets i, j; terms with w + j of zero or less have
// no ellipse and are skipped. Returns false, drawing nothing, when w is 0.
bool drawEllipse(core::Surface& picture, core::CellRef centre, int w, int h, int brushWidth, bool filled,
                 core::Colour colour);

// The previews in canvas units, from the press (startX, startY) to the pointer (x, y).
QRectF rectanglePreview(double startX, double startY, double x, double y);
// The oval is centred on the press point: its half-size is the distance to the pointer.
QRectF ellipsePreview(double startX, double startY, double x, double y);

// The size of an ellipse preview in image pixels: round(width) div zoomX, likewise down.
core::CellRef previewCells(const QRectF& preview, const core::Document& doc);

} // namespace vrem::tools
