#pragma once
// Prompts answered by the real Qt dialogs.

#include <QPointer>
#include <QWidget>

#include "core/prompts.h"

namespace vrem::ui {

class QtPrompts : public core::Prompts {
public:
    explicit QtPrompts(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }

    core::Answer message(const QString& text, const QString& title, core::Buttons buttons, core::Icon icon) override;
    std::optional<core::FileAnswer> openFile(const core::FileRequest& request) override;
    std::optional<core::FileAnswer> saveFile(const core::FileRequest& request) override;
    std::optional<core::Colour> chooseColour(core::Colour initial) override;
    std::optional<QFont> chooseFont(const QFont& initial) override;

private:
    QPointer<QWidget> m_parent;
};

} // namespace vrem::ui
