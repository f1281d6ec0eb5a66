/*
 * Loads a skin definition with its style sheet, tags widgets so that the sheet's selectors match
 * them, and fills panels with buttons whose clicks and tooltip requests leave as signals. load()
 * has to run before skinWindow and skinControlAs for the file's look to apply, as both read what
 * it stored. A hash from widget to SkinElement joins the parts: skinControlAs and fillPanel add to
 * it, while elementOf and eventFilter look widgets up in it.
 */
#include "skin/skin.h"

#include <QDir>
#include <QEvent>
#include <QStyle>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QIcon>
#include <QToolButton>
#include <QToolTip>
#include <QVariant>
#include <QWidget>

#include "shell/icon_on_demand.h"

namespace vrem::ui {

SkinElement::SkinElement(const QString& name, QWidget* widget, QObject* parent)
    : QObject(parent), m_name(name), m_widget(widget)
{
}

SkinElement* SkinElement::child(const QString& name) const
{
    for (SkinElement* c : m_children)
        if (c->name() == name)
            return c;
    return nullptr;
}

// Only records the state; the widget itself is greyed or enabled at the next redraw().
void SkinElement::setDisabled(bool disabled)
{
    m_disabled = disabled;
}

void SkinElement::redraw()
{
    // The QPointer turns null when the widget is destroyed, so an element may outlive its widget.
    if (m_widget) {
        m_widget->setEnabled(!m_disabled);
        m_widget->update();
    }
}

Skin::Skin(QObject* parent) : QObject(parent) {}

bool Skin::load(const QString& path)
{
    // Used only when the file cannot be loaded: for /a/x.skin the built-in look takes its icons
    // from /a/skin/icons.
    const QString iconDir = QFileInfo(path).absoluteDir().filePath(QStringLiteral("skin/icons"));
    if (auto def = core::SkinDefinition::load(path)) {
        m_definition = *def;
        QFile qss(m_definition.styleSheetFile);
        // A style sheet that cannot be opened does not fail the load: the text stays empty,
        // skinWindow then sets nothing, and the definition is still used.
        m_styleSheet = qss.open(QIODevice::ReadOnly) ? QString::fromUtf8(qss.readAll()) : QString();
        m_plain = false;
        return true;
    }
    m_definition = core::SkinDefinition::builtIn(iconDir);
    m_styleSheet.clear();
    m_plain = true;
    return false;
}

void Skin::skinWindow(QWidget* window)
{
    if (window && !m_styleSheet.isEmpty())
        window->setStyleSheet(m_styleSheet);
}

QString Skin::iconFile(const QString& elementName) const
{
    const QString file = m_definition.iconDir + QLatin1Char('/') + elementName + QStringLiteral(".svg");
    return QFileInfo::exists(file) ? file : QString();
}

void Skin::skinControlAs(const QString& elementName, QWidget* control)
{
    if (!control)
        return;
    // The style sheet selects dialog controls by this property: [skinElement="Button"].
    control->setProperty("skinElement", elementName);
    // Qt matches property selectors while polishing a widget, so a property set later shows only
    // after this unpolish and polish.
    control->style()->unpolish(control);
    control->style()->polish(control);
    // A control skinned again keeps its first element, so pointers handed out earlier stay good.
    auto* element = m_elements.value(control);
    if (!element) {
        element = new SkinElement(elementName, control, this);
        m_elements.insert(control, element);
    }
    if (const core::SkinPanel* panel = m_definition.panel(elementName))
        fillPanel(*panel, control, element);
}

SkinElement* Skin::elementOf(QWidget* control) const
{
    return m_elements.value(control);
}

void Skin::fillPanel(const core::SkinPanel& panel, QWidget* control, SkinElement* panelElement)
{
    if (control->layout())
        return; // already filled
    const bool grid = panel.columns > 0;
    QGridLayout* gridLayout = nullptr;
    QHBoxLayout* rowLayout = nullptr;
    if (grid) {
        gridLayout = new QGridLayout(control);
        gridLayout->setSpacing(2);
        gridLayout->setContentsMargins(4, 4, 4, 4);
    } else {
        rowLayout = new QHBoxLayout(control);
        rowLayout->setSpacing(2);
        rowLayout->setContentsMargins(4, 2, 4, 2);
    }
    int index = 0;
    int row = 0;
    for (const QString& name : panel.buttons) {
        if (name == QLatin1String(core::kSeparator)) {
            auto* line = new QWidget(control);
            line->setObjectName(QStringLiteral("skinSeparator"));
            line->setProperty("skinElement", QStringLiteral("Separator"));
            if (grid) {
                line->setFixedHeight(6);
                // Rounds up to the first row without buttons. With 3 columns and 4 buttons placed,
                // (4 + 2) / 3 gives row 2, and index becomes 9, so the next button starts row 3.
                row = (index + panel.columns - 1) / panel.columns;
                gridLayout->addWidget(line, row, 0, 1, panel.columns);
                index = (row + 1) * panel.columns;
            } else {
                line->setFixedWidth(8);
                rowLayout->addWidget(line);
            }
            continue;
        }
        auto* button = new QToolButton(control);
        button->setObjectName(QStringLiteral("skin_") + name);
        button->setProperty("skinElement", QStringLiteral("SkinButton"));
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setIconSize(QSize(24, 24));
        const QString icon = iconFile(name);
        if (icon.isEmpty()) {
            button->setText(name);
            button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        } else {
            // QIcon takes ownership of the engine. The lambda holds its own copy of the path, as
            // it can be called after this loop has ended.
            button->setIcon(QIcon(new IconOnDemand([icon] { return QIcon(icon); })));
        }
        button->setMinimumSize(32, 32);
        auto* element = new SkinElement(name, button, this);
        panelElement->addChild(element);
        m_elements.insert(button, element);
        button->installEventFilter(this);
        // The flag is tested here as well because the button stays clickable between
        // setDisabled(true) and redraw().
        connect(button, &QToolButton::clicked, this, [this, element] {
            if (!element->isDisabled())
                emit elementClick(element);
        });
        if (grid) {
            gridLayout->addWidget(button, index / panel.columns, index % panel.columns);
            ++index;
        } else {
            rowLayout->addWidget(button);
        }
    }
    if (grid)
        gridLayout->setRowStretch(index / panel.columns + 1, 1);
    else
        rowLayout->addStretch(1);
}

bool Skin::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (SkinElement* element = m_elements.value(widget)) {
            // Emitted before the text is read, so a directly connected receiver can still call
            // setToolTip() for this very request. An empty text afterwards hides the tip.
            emit toolTipRequest(element);
            const auto* help = static_cast<QHelpEvent*>(event);
            if (element->toolTip().isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), element->toolTip(), widget);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vrem::ui
