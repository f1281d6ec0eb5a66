#pragma once
// Prompts answered by the real Qt dialogs.

#include <QPointer>
#include <QWidget>

#include "core/prompts.h"

namespace vrem::i18n {
class LanguagePack;
}

namespace vrem::ui {

class Form4;
class Skin;

class QtPrompts : public core::Prompts {
public:
    // The editor's own dialogs take their texts from `language` and their look from `skin`.
    QtPrompts(QWidget* parent, Skin* skin, const i18n::LanguagePack* language);
    ~QtPrompts() override;

    core::Answer message(const QString& text, const QString& title, core::Buttons buttons, core::Icon icon) override;
    std::optional<core::FileAnswer> openFile(const core::FileRequest& request) override;
    std::optional<core::FileAnswer> saveFile(const core::FileRequest& request) override;
    std::optional<core::Colour> chooseColour(core::Colour initial) override;
    std::optional<core::FontChoice> chooseFont(const QFont& initial, core::Colour colour) override;
    std::optional<core::TextSettings> editText(core::Colour pressColour) override;

private:
    // Applies the language and the skin to one of the editor's dialogs as it is shown.
    void dress(QWidget* dialog, const char* formElement);

    QPointer<QWidget> m_parent;
    Skin* m_skin = nullptr;
    const i18n::LanguagePack* m_language = nullptr;
    QPointer<Form4> m_form4; // kept while hidden, so its text, font and colour stay
};

} // namespace vrem::ui
