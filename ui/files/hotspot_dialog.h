#pragma once
// HotspotDialog, "Set Cursor Hotspots": the icon about to become a cursor, shown large enough to click
// single pixels. Each click makes the hotspot and tries the cursor as the pointer of a test
// area, where dragging draws; the cursor file itself is written by the save once OK is given.

#include <cstdint>
#include <optional>
#include <vector>

#include <QDialog>
#include <QImage>
#include <QPoint>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vrem::core {
class Prompts;
}
namespace vrem::i18n {
class LanguagePack;
}

namespace vrem::ui {

class HotspotIconView;
class TestArea;

class HotspotDialog : public QDialog {
    Q_OBJECT
public:
    HotspotDialog(std::vector<std::uint8_t> icon, core::Prompts& prompts, const i18n::LanguagePack* language,
          QWidget* parent = nullptr);

    std::optional<QPoint> hotspot() const { return m_hotspot; }

    // The pointer over pixel (x, y) of the icon; (-1, -1) when it leaves.
    void showPosition(int x, int y);
    // A click on pixel (x, y): the new hotspot, tried at once in the test area.
    void iconClicked(int x, int y);
    void okClicked();
    void cancelClicked();

    HotspotIconView* iconView = nullptr;
    QLineEdit* xField = nullptr;
    QLineEdit* yField = nullptr;
    QLabel* xLabel = nullptr;
    QLabel* yLabel = nullptr;
    QLabel* pixelHint = nullptr;
    QLabel* testHint = nullptr;
    TestArea* testArea = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    std::vector<std::uint8_t> m_icon;
    core::Prompts& m_prompts;
    const i18n::LanguagePack* m_language;
    std::optional<QPoint> m_hotspot;
    bool m_done = false;
};

// The icon drawn enlarged with its pixel grid; transparent pixels show a checkerboard.
class HotspotIconView : public QWidget {
    Q_OBJECT
public:
    HotspotIconView(const QImage& icon, QWidget* parent);
    int zoom() const { return m_zoom; }

signals:
    void hovered(int x, int y);
    void clicked(int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QPoint pixelAt(const QPointF& pos) const;
    QImage m_icon;
    int m_zoom = 8;
};

// The white test area: dragging with the left button draws blue pixels under the hotspot.
class TestArea : public QWidget {
    Q_OBJECT
public:
    explicit TestArea(QWidget* parent);
    const QImage& drawing() const { return m_drawing; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage m_drawing;
    bool m_testDrawing = false;
};

} // namespace vrem::ui
