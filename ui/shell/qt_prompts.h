#pragma once
// Prompts answered by the real Qt dialogs.

#include <QPointer>
#include <QWidget>

#include "core/prompts.h"

namespace vrem::i18n {
class LanguagePack;
}

namespace vrem::ui {

class SaveOptionsDialog;
class TextDialog;
class IconSizeDialog;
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
    std::optional<int> saveOptions(bool softPixels) override;
    std::optional<QPoint> chooseHotspot(std::span<const std::uint8_t> icon) override;
    std::optional<QSize> iconSize() override;
    std::optional<core::Surface> importPicture(const QImage& picture, QSize target, core::Colour transparent,
                                               const QString& transparentLabel) override;
    bool raisePendingImport() override;
    std::optional<core::DropShadowSettings> dropShadow(const core::DropShadowSettings& initial) override;
    std::optional<core::GlowSettings> outlineGlow(const core::GlowSettings& initial) override;

private:
    // Applies the language and the skin to one of the editor's dialogs as it is shown.
    void dress(QWidget* dialog, const char* formElement);
    // The same, with the title under `titleKey` of the dialog's section.
    void dress(QWidget* dialog, const char* formElement, const char* titleKey);

    QPointer<QWidget> m_parent;
    Skin* m_skin = nullptr;
    const i18n::LanguagePack* m_language = nullptr;
    // Kept while hidden, so their choices stay for the next showing.
    QPointer<TextDialog> m_textDialog;
    QPointer<QWidget> m_import; // the import window waiting for the user
    QPointer<SaveOptionsDialog> m_saveOptions;
    QPointer<IconSizeDialog> m_iconSize;
};

} // namespace vrem::ui
