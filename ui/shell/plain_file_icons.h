#pragma once
// Icons and type names for the folder views of the builder and the file dialogs, told from what
// the file system says of an entry, never from its contents: a view that opens files to guess
// their type can wait for ever on a pipe or a special file (/proc/kmsg), and reads every file of
// a folder that changes while it watches.

#include <QAbstractFileIconProvider>

namespace vrem::ui {

class PlainFileIcons : public QAbstractFileIconProvider {
public:
    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;
};

// The one the editor's views share; it lives as long as the program.
QAbstractFileIconProvider* plainFileIcons();

} // namespace vrem::ui
