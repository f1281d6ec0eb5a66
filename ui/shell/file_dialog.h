#pragma once
// The open and save dialogs of the editor: Qt's own dialog, its filters as a request gives them.
// A filter that also takes X cursors shows the files whose first bytes say X cursor, though
// their names match none of its patterns (X cursors are named by their role, with no extension).

#include <QFileDialog>

#include "core/prompts.h"

namespace vrem::ui {

// Sets the dialog up for `request`: title, folder, filters, the one shown first, the name.
void setUpFileDialog(QFileDialog& dialog, const core::FileRequest& request);

} // namespace vrem::ui
