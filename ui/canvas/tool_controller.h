#pragma once
// The canvas's presses, moves and releases reach the chosen tool here. A pasted picture floating
// over the canvas takes them before any tool; the tools get what they need of the window through
// the host this controller is.

#include "tools/canvas_tools.h"

namespace vrem::core {
struct EditorState;
}

namespace vrem::ui {

class MainWindow;

class ToolController : public tools::ToolHost {
public:
    explicit ToolController(MainWindow& window);

    // Canvas events in canvas units (button 1 left, 2 right, 4 middle; a move gives the buttons held).
    void pressed(int button, double x, double y);
    void moved(int buttons, double x, double y);
    void released(int button, double x, double y);
    // Another tool is chosen or none: the selection goes and a floating picture is abandoned.
    void cancel();

    core::Document& document() override;
    core::CanvasView& view() override;
    core::Colour leftColour() const override;
    core::Colour rightColour() const override;
    int opacityByButton(int button) const override;
    int alphaShownAt(double x, double y) const override;
    std::optional<QRect> selectedCells() const override;
    std::optional<core::TextSettings> editText(core::Colour colour) override;
    void colourPicked(int button, core::Colour colour, int alpha) override;
    void recordStep() override;
    void repaint() override;
    void cellsChanged(const QRect& cells) override;
    void overlayChanged() override;
    void selectionChanged() override;
    void selectionTooSmall() override;

private:
    tools::ToolEvent event(int button, double x, double y) const;
    tools::CanvasTool* chosen() const;
    // The pencil's or eraser's outline follows the pointer.
    void showBrushAt(double x, double y);

    MainWindow& m_window;
    core::EditorState& m_state;
    tools::CanvasTools m_tools;
};

} // namespace vrem::ui
