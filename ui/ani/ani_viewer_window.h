#pragma once
// AniViewerWindow, "View Animated Cursor": any animated cursor file tried as the mouse pointer until
// the next click, and played in a preview with its frames listed.

#include <QDialog>

#include "formats/ani_reader.h"

class QLabel;
class QListView;
class QPushButton;

namespace vrem::core {
class Prompts;
}

namespace vrem::i18n {
class LanguagePack;
}

namespace vrem::ui {

class CursorTest;
class StepListModel;

class AniViewerWindow : public QDialog {
    Q_OBJECT
public:
    AniViewerWindow(core::Prompts& prompts, const i18n::LanguagePack& language, QWidget* parent = nullptr);

    // Returns whether a test started.
    bool openClicked();
    // Lists and plays the animated cursor `path` (the pointer test starts); false, after an
    // error box, when it cannot be read.
    bool openFile(const QString& path);
    CursorTest* test() const { return m_test; }
    // The steps listed, and a step's row: "3: frame 2, 32 x 32, 100 ms".
    int stepCount() const;
    QString stepText(int step) const;

    QPushButton* openButton = nullptr;
    QPushButton* exitButton = nullptr;
    QLabel* preview = nullptr;
    QListView* frameList = nullptr;

private:
    core::Prompts& m_prompts;
    const i18n::LanguagePack& m_language;
    CursorTest* m_test = nullptr;
    StepListModel* m_steps = nullptr;
    formats::AnimatedCursor m_cursor; // what is listed
};

} // namespace vrem::ui
