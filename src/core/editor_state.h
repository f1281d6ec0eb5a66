#pragma once
// What an edit acts on, apart from the window that shows it: the document, how the canvas shows
// it, the chosen tool, the history, the selection, a pasted picture still floating and a shape being dragged. The main
// window owns one for the whole run; tests drive it through the window's commands.

#include "core/canvas_view.h"
#include "core/document.h"
#include "core/tool_state.h"
#include "history/history.h"
#include "tools/floating_picture.h"
#include "tools/region_selection.h"
#include "tools/selection_transform.h"
#include "tools/shape_drag.h"

namespace vrem::core {

struct EditorState {
    Document document;
    CanvasView view;
    ToolState tools;
    vrem::history::History history;
    vrem::tools::RegionSelection selection;
    vrem::tools::FloatingPicture floating;
    vrem::tools::ShapeDrag shapeDrag;
    vrem::tools::SelectionTransform transform; // a lifted selection being scaled or turned
};

} // namespace vrem::core
