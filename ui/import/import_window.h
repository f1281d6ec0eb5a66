#pragma once
// The import window: the large picture in a scrolling view where an area is dragged (or the
// whole picture double-clicked), beside the panel with the "Fill" and "Aspect Ratio" previews
// and Import / Cancel. It is not modal: the caller waits for `finished` in an event loop.

#include <QWidget>

#include "import/import_model.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;

namespace vrem::core {
class Prompts;
}
namespace vrem::i18n {
class LanguagePack;
}

namespace vrem::ui {

class ImportPictureView;
class ImportPreview;

class ImportWindow : public QWidget {
    Q_OBJECT
public:
    ImportWindow(import::ImportModel& model, core::Prompts& prompts, const i18n::LanguagePack* language,
              const QString& transparentLabel, QWidget* parent = nullptr);

    bool accepted() const { return m_accepted; }
    bool aspectRatio() const;

    void importClicked(); // Import
    void cancelClicked(); // Cancel
    // Shows the model's previews anew after a choice.
    void previewsChanged();

    QWidget* scrollPanel = nullptr;
    QScrollArea* pictureScroll = nullptr;
    ImportPictureView* pictureView = nullptr;
    QWidget* choicePanel = nullptr;
    QLabel* areaHint = nullptr;
    QLabel* previewHint = nullptr;
    QGroupBox* fitFrame = nullptr;
    QRadioButton* fillOption = nullptr;
    QRadioButton* ratioOption = nullptr;
    ImportPreview* fillPreview = nullptr;
    ImportPreview* ratioPreview = nullptr;
    QPushButton* importButton = nullptr;
    QPushButton* cancelButton = nullptr;

signals:
    void finished();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void end(bool accepted);

    import::ImportModel& m_model;
    core::Prompts& m_prompts;
    const i18n::LanguagePack* m_language;
    bool m_accepted = false;
    bool m_ended = false;
};

// pictureView: the source picture at its own size with the red selection outline.
class ImportPictureView : public QWidget {
    Q_OBJECT
public:
    explicit ImportPictureView(import::ImportModel& model, QWidget* parent);

signals:
    void chosen();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    import::ImportModel& m_model;
};

// A preview drawn twice its size on a checkerboard, so transparent parts show as such.
class ImportPreview : public QWidget {
    Q_OBJECT
public:
    explicit ImportPreview(QWidget* parent);
    void setPicture(const core::Surface& picture, core::Colour transparent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};

} // namespace vrem::ui
