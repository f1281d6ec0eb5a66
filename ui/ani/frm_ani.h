#pragma once
// frmAni, "Create Animated Cursor": cursor files gathered into an ordered frame list and
// written as an animated cursor with a chosen interval, which is then tried as the pointer.
// Frames keep their full paths, so changing the folder never swaps or loses them.

#include <QDialog>

class QComboBox;
class QFileSystemModel;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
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

class FrmAni : public QDialog {
    Q_OBJECT
public:
    FrmAni(core::Prompts& prompts, const i18n::LanguagePack& language, QWidget* parent = nullptr);

    // The folder whose cursor files are listed.
    void showFolder(const QString& folder);
    QString folder() const { return m_folder; }
    QStringList frames() const; // full paths, in order

    void cmdAdd_Click();
    void cmdAddAll_Click();
    void cmdDelete_Click();
    void cmdDeleteAll_Click();
    // Returns the written file, empty when nothing was written.
    QString cmdCreate_Click();
    CursorTest* test() const { return m_test; }

    QComboBox* drvDrive = nullptr;
    QTreeView* drDir = nullptr;
    QListWidget* fleFile = nullptr;
    QLabel* picPrev = nullptr;
    QListWidget* lstFiles = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdAddAll = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdDeleteAll = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtInterval = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* cmdCreate = nullptr;
    QPushButton* cmdExit = nullptr;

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
