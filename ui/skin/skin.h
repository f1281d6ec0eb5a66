#pragma once
// Skin1: draws the windows from the skin file and supplies the tool box and command bar
// buttons. Buttons are element objects; their clicks and tooltip requests reach the editor
// as the two events, carrying the element.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <vector>

#include "core/skin_definition.h"

class QAbstractButton;
class QWidget;

namespace vrem::ui {

class SkinElement : public QObject {
    Q_OBJECT
public:
    SkinElement(const QString& name, QWidget* widget, QObject* parent);

    QString name() const { return m_name; }
    SkinElement* child(const QString& name) const;
    bool isDisabled() const { return m_disabled; }
    void setDisabled(bool disabled);
    void redraw();
    QString toolTip() const { return m_toolTip; }
    void setToolTip(const QString& text) { m_toolTip = text; }

    QWidget* widget() const { return m_widget; }
    void addChild(SkinElement* child) { m_children.push_back(child); }

private:
    QString m_name;
    QPointer<QWidget> m_widget;
    bool m_disabled = false;
    QString m_toolTip;
    std::vector<SkinElement*> m_children;
};

class Skin : public QObject {
    Q_OBJECT
public:
    explicit Skin(QObject* parent = nullptr);

    // Loads the look; a missing or broken file gives the plain built-in look. Returns whether
    // the file itself was used.
    bool load(const QString& path);
    bool isPlain() const { return m_plain; }
    const core::SkinDefinition& definition() const { return m_definition; }

    // Applies the look to a top-level window (its style sheet).
    void skinWindow(QWidget* window);
    // Skins one control as the named element. For "ToolBox" and "ToolBar" this fills the
    // panel with its button elements.
    void skinControlAs(const QString& elementName, QWidget* control);
    SkinElement* elementOf(QWidget* control) const;

    // The icon file of a button element, empty when the skin has none.
    QString iconFile(const QString& elementName) const;

signals:
    void elementClick(vrem::ui::SkinElement* element);
    void toolTipRequest(vrem::ui::SkinElement* element);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillPanel(const core::SkinPanel& panel, QWidget* control, SkinElement* panelElement);

    core::SkinDefinition m_definition;
    QString m_styleSheet;
    bool m_plain = true;
    QHash<QWidget*, SkinElement*> m_elements;
};

} // namespace vrem::ui
