#include "i18n/apply_language.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

#include "i18n/language_pack.h"

namespace vrem::ui {

QString indexSuffix(const QObject* control)
{
    const QVariant index = control ? control->property("index") : QVariant();
    if (!index.isValid())
        return {};
    return QLatin1Char('_') + QString::number(index.toInt());
}

bool hasCaption(const QObject* control)
{
    return qobject_cast<const QLabel*>(control) || qobject_cast<const QAbstractButton*>(control) ||
           qobject_cast<const QGroupBox*>(control) || qobject_cast<const QAction*>(control);
}

bool isTranslatedControl(const QObject* control)
{
    const QString name = control->objectName();
    if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || name.startsWith(QLatin1String("skin")))
        return false;
    // Parts of composite widgets (a combo box's line edit) are not controls of their own.
    if (qobject_cast<const QComboBox*>(control->parent()))
        return false;
    if (qobject_cast<const QToolButton*>(control))
        return false; // skin buttons take tooltips, not captions
    // Text boxes the user types into hold the user's words, not the language's: only read-only
    // ones (the readouts) take texts from the language file.
    if (const auto* line = qobject_cast<const QLineEdit*>(control))
        return line->isReadOnly();
    if (const auto* box = qobject_cast<const QPlainTextEdit*>(control))
        return box->isReadOnly();
    return hasCaption(control);
}

void translateWindow(QWidget* window, const i18n::LanguagePack& pack)
{
    if (!window)
        return;
    const QString w = window->objectName();
    window->setWindowTitle(pack.caption(w, w, w));
    // The controls are gathered before any text is written: writing a text box's text rebuilds
    // its inner document objects, so a list of every child object would hold deleted ones.
    QList<QPointer<QObject>> controls;
    for (QObject* child : window->findChildren<QObject*>())
        if (isTranslatedControl(child))
            controls.append(child);
    for (const QPointer<QObject>& control : controls) {
        if (!control)
            continue;
        const QString value = pack.caption(w, control->objectName() + indexSuffix(control));
        if (auto* action = qobject_cast<QAction*>(control)) {
            // A separator keeps its line only when the file gives it the caption "-".
            const bool separator = value == QLatin1String("-");
            action->setSeparator(separator);
            action->setText(separator ? QString() : value); // a separator's "-" is not a caption
        } else if (auto* label = qobject_cast<QLabel*>(control)) {
            label->setText(value);
        } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            button->setText(value);
            button->update();
        } else if (auto* frame = qobject_cast<QGroupBox*>(control)) {
            frame->setTitle(value);
        } else if (auto* line = qobject_cast<QLineEdit*>(control)) {
            line->setText(value);
        } else if (auto* box = qobject_cast<QPlainTextEdit*>(control)) {
            box->setPlainText(value);
        }
    }
}

} // namespace vrem::ui
