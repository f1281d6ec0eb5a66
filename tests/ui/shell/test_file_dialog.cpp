// The open dialog as the user sees it: its list of files under each filter.

#include <sys/stat.h>

#include <QAbstractItemView>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "files/open_commands.h"
#include "i18n/language_pack.h"
#include "shell/file_dialog.h"

using namespace vrem;

namespace {

// The names the dialog's list shows and lets the user choose, in its folder.
QStringList choosable(QFileDialog& dialog)
{
    QStringList names;
    QAbstractItemModel* model = dialog.proxyModel();
    const QModelIndex folder =
        dialog.proxyModel()->mapFromSource(qobject_cast<QFileSystemModel*>(dialog.proxyModel()->sourceModel())
                                               ->index(dialog.directory().absolutePath()));
    for (int row = 0; row < model->rowCount(folder); ++row) {
        const QModelIndex index = model->index(row, 0, folder);
        if (model->flags(index) & Qt::ItemIsEnabled)
            names << index.data().toString();
    }
    names.sort();
    return names;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// X cursors are named by their role, without extension: "All pictures" shows them by their
// first bytes, other files without extension stay hidden, and a pipe is never opened to look.
TEST(FileDialog, AllPicturesShowsXCursorsByTheirFirstBytes)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    writeFile(folder.filePath("smile.ico"), QByteArray("\0\0\1\0", 4));
    writeFile(folder.filePath("left_ptr"), QByteArray("Xcur\x10\0\0\0", 8));
    writeFile(folder.filePath("notes"), "some text");
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.filePath("pipe")).constData(), 0600), 0);

    i18n::LanguagePack english;
    core::FileRequest request;
    request.title = "Open";
    request.folder = folder.path();
    request.filters = files::openFilters(english);
    request.xcursorFilters = {files::kAllPicturesFilter};
    QFileDialog dialog;
    ui::setUpFileDialog(dialog, request);
    dialog.show();
    ASSERT_TRUE(dialog.proxyModel());
    QTRY_COMPARE(choosable(dialog), (QStringList{"left_ptr", "smile.ico"}));

    // Icons only: the X cursor goes with the other names of no known kind.
    dialog.selectNameFilter(request.filters.at(1));
    emit dialog.filterSelected(request.filters.at(1));
    QTRY_COMPARE(choosable(dialog), QStringList{"smile.ico"});
    dialog.selectNameFilter(request.filters.at(0));
    emit dialog.filterSelected(request.filters.at(0));
    QTRY_COMPARE(choosable(dialog), (QStringList{"left_ptr", "smile.ico"}));
    dialog.close();
}
