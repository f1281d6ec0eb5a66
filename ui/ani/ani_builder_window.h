#pragma once
// frmAni, "Create Animated Cursor": cursor files gathered into an ordered frame list and
// written as an animated cursor with a chosen interval, which is then tried as the pointer.
// Frames keep their full paths, so changing the folder never swaps or loses them.

#include <QDialog>

#include <optional>
#include <vector>

class QComboBox;
class QFileSystemModel;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTableWidget;
class QPushButton;
class QTreeView;

namespace vrem::core {
class Prompts;
}
namespace vrem::i18n {
class LanguagePack;
}

namespace vrem::ui {

class CursorTest;

class AniBuilderWindow : public QDialog {
    Q_OBJECT
public:
    AniBuilderWindow(core::Prompts& prompts, const i18n::LanguagePack& language, QWidget* parent = nullptr);

    // The folder whose cursor files are listed.
    void showFolder(const QString& folder);
    QString folder() const { return m_folder; }
    QStringList frames() const; // full paths, in order
    // Each frame's own time in milliseconds; nothing where it takes the interval. A cell that
    // holds no whole number of 1 or more is reported and gives nothing at all.
    std::optional<std::vector<std::optional<int>>> durations();

    void addClicked();
    void addAllClicked();
    void deleteClicked();
    void deleteAllClicked();
    // Returns the written file, empty when nothing was written.
    QString createClicked();
    CursorTest* test() const { return m_test; }

    QComboBox* volumeList = nullptr;
    QTreeView* folderTree = nullptr;
    QListWidget* fileList = nullptr;
    QLabel* framePreview = nullptr;
    // The chosen frames: the file, and its own time in milliseconds (empty: the interval).
    QTableWidget* frameList = nullptr;
    QPushButton* addButton = nullptr;
    QPushButton* addAllButton = nullptr;
    QPushButton* deleteButton = nullptr;
    QPushButton* deleteAllButton = nullptr;
    QGroupBox* intervalFrame = nullptr;
    QLabel* intervalLabel = nullptr;
    QLineEdit* intervalField = nullptr;
    QLabel* unitLabel = nullptr;
    QPushButton* createButton = nullptr;
    QPushButton* exitButton = nullptr;

private:
    void addFrame(const QString& path);
    void preview(const QString& path);
    void storeFolderSettings();
    void showError(const QString& text, bool warning = false);

    core::Prompts& m_prompts;
    const i18n::LanguagePack& m_language;
    QFileSystemModel* m_dirs = nullptr;
    QString m_folder;
    CursorTest* m_test = nullptr;
};

} // namespace vrem::ui
