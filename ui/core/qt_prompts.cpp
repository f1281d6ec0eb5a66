/*
 * Asks the user through modal Qt dialogs and translates between the program's own types and Qt's.
 * Each request is turned into dialog settings, the dialog runs until it is closed, and the result
 * is converted back. Opening and saving share one helper that differs only in its mode. A
 * cancelled file, colour or font dialog gives an empty optional, which callers must test before
 * using the value.
 */
#include "core/qt_prompts.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>

namespace vrem::ui {

core::Answer QtPrompts::message(const QString& text, const QString& title, core::Buttons buttons, core::Icon icon)
{
    // m_parent is a QPointer, so it reads as null once the parent widget is gone, and the box then
    // opens without a parent.
    QMessageBox box(m_parent);
    box.setWindowTitle(title);
    box.setText(text);
    switch (icon) {
    case core::Icon::Information: box.setIcon(QMessageBox::Information); break;
    case core::Icon::Question: box.setIcon(QMessageBox::Question); break;
    case core::Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case core::Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    case core::Icon::None: break;
    }
    switch (buttons) {
    case core::Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case core::Buttons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case core::Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case core::Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes: return core::Answer::Yes;
    case QMessageBox::No: return core::Answer::No;
    case QMessageBox::Ok: return core::Answer::Ok;
    // Takes in the Cancel button and any result not listed above.
    default: return core::Answer::Cancel;
    }
}

namespace {

std::optional<core::FileAnswer> runFileDialog(QWidget* parent, const core::FileRequest& r, QFileDialog::AcceptMode mode)
{
    QFileDialog dlg(parent, r.title, r.folder);
    dlg.setAcceptMode(mode);
    // Opening accepts only a file that exists; saving must also accept a new name.
    dlg.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dlg.setNameFilters(r.filters);
    // An index outside the list leaves the dialog's own choice of filter in place.
    if (r.filterIndex >= 0 && r.filterIndex < r.filters.size())
        dlg.selectNameFilter(r.filters.at(r.filterIndex));
    if (!r.fileName.isEmpty())
        dlg.selectFile(r.fileName);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return std::nullopt;
    // indexOf gives -1 for a filter that is not in the list, and max turns that into 0, so the
    // returned index is never negative.
    return core::FileAnswer{dlg.selectedFiles().front(),
                            static_cast<int>(std::max<qsizetype>(0, r.filters.indexOf(dlg.selectedNameFilter())))};
}

} // namespace

std::optional<core::FileAnswer> QtPrompts::openFile(const core::FileRequest& request)
{
    return runFileDialog(m_parent, request, QFileDialog::AcceptOpen);
}

std::optional<core::FileAnswer> QtPrompts::saveFile(const core::FileRequest& request)
{
    return runFileDialog(m_parent, request, QFileDialog::AcceptSave);
}

std::optional<core::Colour> QtPrompts::chooseColour(core::Colour initial)
{
    const QColor c = QColorDialog::getColor(QColor::fromRgb(core::toQRgb(initial)), m_parent);
    // Cancelling the colour dialog is reported as an invalid colour.
    if (!c.isValid())
        return std::nullopt;
    return core::RGB(c.red(), c.green(), c.blue());
}

std::optional<QFont> QtPrompts::chooseFont(const QFont& initial)
{
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, initial, m_parent);
    // On cancel getFont returns the initial font, so only the flag can tell a cancel from a
    // choice.
    if (!ok)
        return std::nullopt;
    return f;
}

} // namespace vrem::ui
