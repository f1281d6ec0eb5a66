#pragma once
// Prompts for tests: answers come from queues, every question is recorded. An unexpected
// question fails the test instead of blocking on a dialog.

#include <deque>
#include <functional>
#include <vector>

#include "core/prompts.h"

namespace vrem::test {

struct AskedMessage {
    QString text;
    QString title;
    core::Buttons buttons;
    core::Icon icon;
};

class ScriptedPrompts : public core::Prompts {
public:
    std::deque<core::Answer> answers;
    std::deque<std::optional<core::FileAnswer>> fileAnswers;
    std::deque<std::optional<core::Colour>> colourAnswers;
    std::deque<std::optional<core::FontChoice>> fontAnswers;
    // Text dialog answers; an answer's colour of -1 means "the press colour".
    std::deque<std::optional<core::TextSettings>> textAnswers;
    std::vector<core::Colour> textPressColours;
    std::deque<std::optional<int>> depthAnswers;
    std::deque<std::optional<QPoint>> hotspotAnswers;
    std::deque<std::optional<QSize>> sizeAnswers;
    int hotspotDialogs = 0;
    // Effect dialog answers, and the values each dialog was opened on.
    std::deque<std::optional<core::DropShadowSettings>> shadowAnswers;
    std::deque<std::optional<core::GlowSettings>> glowAnswers;
    std::vector<core::DropShadowSettings> shadowsShown;
    std::vector<core::GlowSettings> glowsShown;
    bool outOfMemoryWhileImporting = false; // the import window runs out of memory
    // Import answers: the area to choose in source pixels (and whether Aspect Ratio), or
    // nullopt to cancel. An empty queue cancels too, and counts as unexpected.
    struct ImportAnswer {
        QRect area;
        bool aspectRatio = false;
    };
    std::deque<std::optional<ImportAnswer>> importAnswers;
    std::vector<QSize> importTargets;
    // Runs while the import window waits, as the user's other clicks would.
    std::function<void()> whileImportWaits;
    bool importWaiting = false;
    int raisedImports = 0;

    std::vector<AskedMessage> asked;
    std::vector<core::FileRequest> fileRequests;

    core::Answer message(const QString& text, const QString& title, core::Buttons buttons, core::Icon icon) override;
    std::optional<core::FileAnswer> openFile(const core::FileRequest& request) override;
    std::optional<core::FileAnswer> saveFile(const core::FileRequest& request) override;
    std::optional<core::Colour> chooseColour(core::Colour initial) override;
    std::optional<core::FontChoice> chooseFont(const QFont& initial, core::Colour colour) override;
    std::optional<core::TextSettings> editText(core::Colour pressColour) override;
    std::optional<int> saveOptions(bool softPixels) override;
    bool softPixelsOffered = false; // the last save options were asked for a picture with soft pixels
    std::optional<QPoint> chooseHotspot(std::span<const std::uint8_t> icon) override;
    std::optional<QSize> iconSize() override;
    std::optional<core::Surface> importPicture(const QImage& picture, QSize target, core::Colour transparent,
                                               const QString& transparentLabel) override;
    bool raisePendingImport() override;
    std::optional<core::DropShadowSettings> dropShadow(const core::DropShadowSettings& initial) override;
    std::optional<core::GlowSettings> outlineGlow(const core::GlowSettings& initial) override;
};

} // namespace vrem::test
