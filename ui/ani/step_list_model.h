#pragma once
// The rows of a list of an animation's steps, made only when the list shows them: a file may
// list millions of steps of a few frames, and a row widget or item each would freeze the
// window for minutes.

#include <functional>

#include <QAbstractListModel>

namespace vrem::ui {

class StepListModel : public QAbstractListModel {
public:
    // `data` gives a row's text (Qt::DisplayRole), icon (Qt::DecorationRole) and so on.
    using Data = std::function<QVariant(int row, int role)>;
    StepListModel(QObject* parent, Data data) : QAbstractListModel(parent), m_data(std::move(data)) {}

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_rows; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        return index.isValid() && index.row() < m_rows ? m_data(index.row(), role) : QVariant();
    }
    // `change` makes what the rows show new; there are `rows` of them afterwards.
    void reset(int rows, const std::function<void()>& change = {})
    {
        beginResetModel();
        if (change)
            change();
        m_rows = rows;
        endResetModel();
    }
    // Every row shows something new (a frame's pixels, the language's words).
    void changedAll()
    {
        if (m_rows > 0)
            emit dataChanged(index(0), index(m_rows - 1));
    }

private:
    Data m_data;
    int m_rows = 0;
};

} // namespace vrem::ui
