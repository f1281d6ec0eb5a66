#pragma once
// The strip beside the canvas that lists the images of an icon or cursor family (one row per
// image: thumbnail and "48 × 48, 32 bits, PNG") with the buttons that add, copy, remove and
// reorder them and the current image's depth and storage. It holds no document: the window
// hands it entries and acts on its requests.

#include <QImage>
#include <QSize>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>
#include <set>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QMenu;
class QAction;
class QScrollArea;
class QToolButton;

namespace vrem::i18n {
class LanguagePack;
}

namespace vrem::ui {

class FamilyRows;

struct FamilyPanelEntry {
    QImage thumbnail; // the image itself or a smaller copy, any format; shown over a checkerboard
    int width = 0;    // image pixels
    int height = 0;
    int depth = 32;   // bits per pixel: 1, 4, 8, 24 or 32
    bool png = false; // stored PNG-compressed, else as a bitmap
    // In an Apple icon: the kind it is stored as ("ic04"), shown in place of the storage; its
    // depth and storage are the kind's, not chosen. Empty in an icon or cursor.
    QString kind{};
};

class FamilyPanel : public QWidget {
    Q_OBJECT
public:
    // The language file's section for the panel's texts.
    static inline const QString kSection = QStringLiteral("FamilyPanel");
    // The sizes the Add menu offers, in image pixels (square).
    static constexpr int kStandardSizes[] = {16, 20, 24, 32, 40, 48, 64, 96, 128, 256};
    static constexpr int kMaxSide = 256;

    explicit FamilyPanel(QWidget* parent = nullptr);
    ~FamilyPanel() override;

    // Replaces the list; `current` is the highlighted row (-1 for none).
    void setEntries(const std::vector<FamilyPanelEntry>& entries, int current);
    // New pixels for one row while it is being drawn on: repaints that row only.
    void updateThumbnail(int index, const QImage& thumbnail);
    // Texts and tooltips from the [FamilyPanel] section; a key the language lacks keeps English.
    void applyLanguage(const i18n::LanguagePack& pack);

    int count() const;
    int current() const;
    // A row's text in the language in force: "48 × 48, 32 bits, PNG".
    QString entryText(const FamilyPanelEntry& entry) const;
    // Every key the panel reads from its language section (tooltips are "<control>.ToolTip").
    static QStringList languageKeys();

    // Asks for the size of a custom image (each side 1..256); nothing when cancelled.
    // Defaults to a small modal dialog; tests put a scripted answer here.
    std::function<std::optional<QSize>()> customSizeAsker;

    // For tests and the window's wiring: the rows' widget and one row's rectangle in it.
    QWidget* rowsWidget() const;
    QRect rowRect(int index) const;
    QMenu* addMenu() const { return m_addMenu.get(); }

signals:
    void currentRequested(int index);
    // A new image of that size: resampled from the largest image, else empty.
    void addRequested(int width, int height, bool resampled);
    void duplicateRequested();
    void deleteRequested();
    void moveUpRequested();
    void moveDownRequested();
    void depthRequested(int depth); // 1, 4, 8, 24 or 32, for the current image
    void storageRequested(bool png); // for the current image

private:
    void requestSize(int width, int height);
    void requestCustomSize();
    void refreshControls();
    QString depthText(int depth) const;
    QString storageText(bool png) const;
    std::optional<QSize> askCustomSizeInDialog();

    FamilyRows* m_rows = nullptr;
    QScrollArea* m_scroll = nullptr;
    QToolButton* m_add = nullptr;
    QToolButton* m_duplicate = nullptr;
    QToolButton* m_delete = nullptr;
    QToolButton* m_moveUp = nullptr;
    QToolButton* m_moveDown = nullptr;
    QComboBox* m_depth = nullptr;
    QComboBox* m_storage = nullptr;
    // Not a child of the panel: a window that translates all its children by its own section
    // must not reach these actions, which take their texts from [FamilyPanel].
    std::unique_ptr<QMenu> m_addMenu;
    QAction* m_custom = nullptr;
    QAction* m_resample = nullptr;
    // The current language's texts by key.
    std::map<QString, QString> m_texts;
    std::set<int> m_singular; // the depths that take the singular word
};

} // namespace vrem::ui
