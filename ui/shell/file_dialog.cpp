#include "shell/file_dialog.h"

#include <map>

#include <QDateTime>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>

#include "files/file_bytes.h"
#include "shell/plain_file_icons.h"

namespace vrem::ui {

namespace {

// Between the dialog's list and its file system model: while a filter that takes X cursors is
// chosen, the model shows every file (those its patterns miss greyed out) and this keeps only
// the matching ones and the X cursors, which it makes choosable.
class XcursorFilterModel : public QSortFilterProxyModel {
public:
    explicit XcursorFilterModel(QObject* parent) : QSortFilterProxyModel(parent) {}

    void setActive(bool active)
    {
        if (auto* files = fileSystem())
            files->setNameFilterDisables(active);
        m_active = active;
        invalidateFilter();
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags flags = QSortFilterProxyModel::flags(index);
        if (m_active && isXcursor(mapToSource(index)))
            flags |= Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        return flags;
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        const QModelIndex index = sourceModel()->index(row, 0, parent);
        const QFileSystemModel* files = fileSystem();
        if (!m_active || !files || files->isDir(index) || (files->flags(index) & Qt::ItemIsEnabled))
            return true;
        return isXcursor(index);
    }

private:
    QFileSystemModel* fileSystem() const { return qobject_cast<QFileSystemModel*>(sourceModel()); }

    // Looked at once per file and change: the dialog asks again at every repaint.
    bool isXcursor(const QModelIndex& index) const
    {
        const QFileSystemModel* files = fileSystem();
        if (!files || !index.isValid() || files->isDir(index))
            return false;
        const QString path = files->filePath(index);
        const QDateTime changed = files->lastModified(index);
        const auto known = m_seen.find(path);
        if (known != m_seen.end() && known->second.first == changed)
            return known->second.second;
        const bool xcursor = files::startsAsXcursor(path);
        m_seen[path] = {changed, xcursor};
        return xcursor;
    }

    bool m_active = false;
    mutable std::map<QString, std::pair<QDateTime, bool>> m_seen;
};

} // namespace

void setUpFileDialog(QFileDialog& dialog, const core::FileRequest& r)
{
    dialog.setWindowTitle(r.title);
    if (!r.folder.isEmpty())
        dialog.setDirectory(r.folder);
    dialog.setIconProvider(plainFileIcons());
    if (!r.xcursorFilters.isEmpty()) {
        // A desktop's own dialog takes no filter model.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        auto* filter = new XcursorFilterModel(&dialog);
        dialog.setProxyModel(filter);
        const QStringList filters = r.filters;
        const QList<int> xcursorFilters = r.xcursorFilters;
        QObject::connect(&dialog, &QFileDialog::filterSelected, filter,
                         [filter, filters, xcursorFilters](const QString& chosen) {
                             filter->setActive(xcursorFilters.contains(static_cast<int>(filters.indexOf(chosen))));
                         });
    }
    dialog.setNameFilters(r.filters);
    const int first = r.filterIndex >= 0 && r.filterIndex < r.filters.size() ? r.filterIndex : 0;
    if (!r.filters.isEmpty())
        dialog.selectNameFilter(r.filters.at(first));
    if (auto* filter = dialog.findChild<XcursorFilterModel*>())
        filter->setActive(r.xcursorFilters.contains(first));
    if (!r.fileName.isEmpty())
        dialog.selectFile(r.fileName);
}

} // namespace vrem::ui
