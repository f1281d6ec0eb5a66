#pragma once
// The canvas's mouse pointers, drawn from the SVG files in the data folder's "cursors".

#include <QCursor>
#include <QString>

#include "core/tool_state.h"

namespace vrem::ui {

// The pointer; a missing or unreadable picture falls back to a standard Qt pointer.
QCursor canvasPointer(const QString& dataDir, core::Pointer pointer);

} // namespace vrem::ui
