/*
 * Runs the choice of an import area from the first drag to Import or Cancel. The ImportModel holds
 * the selection: ImportPictureView feeds it mouse events and paints its outline, and the chosen
 * signal makes ImportWindow fetch both previews anew for the ImportPreview widgets. Every way out
 * goes through end(), which emits finished a single time, after which accepted() and aspectRatio()
 * give the answer. The window keeps references to the model and the prompts, so both must live
 * longer than it does.
 */
#include "import/import_window.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/prompts.h"
#include "i18n/apply_language.h"
#include "i18n/language_pack.h"

namespace vrem::ui {

ImportWindow::ImportWindow(import::ImportModel& model, core::Prompts& prompts, const i18n::LanguagePack* language,
                     const QString& transparentLabel, QWidget* parent)
    : QWidget(parent, Qt::Window), m_model(model), m_prompts(prompts), m_language(language)
{
    // The object names here and below are the keys translateWindow uses, so they must keep
    // matching the language file whatever the fields are called.
    setObjectName(QStringLiteral("MDIForm1"));
    setWindowTitle(QStringLiteral("Click and Drag to Select area- Doubl Click to select all"));
    // The window survives being closed, which lets the caller read accepted() and aspectRatio()
    // afterwards; deleting it is left to the parent or the caller.
    setAttribute(Qt::WA_DeleteOnClose, false);

    scrollPanel = new QWidget(this);
    scrollPanel->setObjectName(QStringLiteral("frmScroll"));
    pictureScroll = new QScrollArea(scrollPanel);
    pictureScroll->setObjectName(QStringLiteral("picOuter"));
    pictureScroll->setAlignment(Qt::AlignCenter); // a small picture sits in the middle
    pictureView = new ImportPictureView(model, pictureScroll);
    pictureScroll->setWidget(pictureView);
    // This label has no object name, so translateWindow skips it and its text is set separately
    // further down.
    auto* scrollCaption = new QLabel(scrollPanel);
    auto* scrollLayout = new QVBoxLayout(scrollPanel);
    scrollLayout->setContentsMargins(0, 0, 0, 0);
    scrollLayout->addWidget(scrollCaption);
    scrollLayout->addWidget(pictureScroll);

    choicePanel = new QWidget(this);
    choicePanel->setObjectName(QStringLiteral("frmSelect"));
    areaHint = new QLabel(choicePanel);
    areaHint->setObjectName(QStringLiteral("Label1"));
    areaHint->setWordWrap(true);
    previewHint = new QLabel(choicePanel);
    previewHint->setObjectName(QStringLiteral("Label2"));
    previewHint->setWordWrap(true);
    fitFrame = new QGroupBox(QStringLiteral("Check Image to Import"), choicePanel);
    fitFrame->setObjectName(QStringLiteral("Frame1"));
    // Radio buttons with the same parent exclude each other, so exactly one of the two fits is
    // chosen from the start.
    fillOption = new QRadioButton(QStringLiteral("Fill"), fitFrame);
    fillOption->setObjectName(QStringLiteral("OptFill"));
    fillOption->setChecked(true);
    ratioOption = new QRadioButton(QStringLiteral("Aspect Ratio"), fitFrame);
    ratioOption->setObjectName(QStringLiteral("OptRatio"));
    fillPreview = new ImportPreview(fitFrame);
    fillPreview->setObjectName(QStringLiteral("picFill"));
    ratioPreview = new ImportPreview(fitFrame);
    ratioPreview->setObjectName(QStringLiteral("picRatio"));
    auto* frame = new QGridLayout(fitFrame);
    frame->addWidget(fillOption, 0, 0);
    frame->addWidget(ratioOption, 0, 1);
    frame->addWidget(fillPreview, 1, 0, Qt::AlignTop | Qt::AlignHCenter);
    frame->addWidget(ratioPreview, 1, 1, Qt::AlignTop | Qt::AlignHCenter);
    importButton = new QPushButton(QStringLiteral("Import"), choicePanel);
    importButton->setObjectName(QStringLiteral("Command1"));
    importButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), choicePanel);
    cancelButton->setObjectName(QStringLiteral("Command2"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(importButton);
    buttons->addWidget(cancelButton);
    auto* select = new QVBoxLayout(choicePanel);
    select->addWidget(areaHint);
    select->addWidget(previewHint);
    select->addWidget(fitFrame);
    select->addStretch(1);
    select->addLayout(buttons);
    // Two previews at double size need four target widths, and 60 more covers margins and spacing.
    // Up to a target width of 60 the minimum of 300 holds; a width of 100 gives 460.
    choicePanel->setFixedWidth(std::max(300, 4 * model.target().width() + 60));

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(scrollPanel, 1);
    layout->addWidget(choicePanel);

    if (m_language) {
        // Each panel is translated under its own name, as its controls are looked up in that
        // panel's section. The outer window is not passed, so its title stays as set above.
        translateWindow(scrollPanel, *m_language);
        translateWindow(choicePanel, *m_language);
    }
    // translateWindow stores the panel's caption as a window title, which a child widget never
    // displays, so it is copied into a visible label. Without a language it is empty.
    scrollCaption->setText(scrollPanel->windowTitle()); // the view's own caption, in the language
    // The labels are written after the language: they carry numbers the language cannot know.
    const QSize target = model.target();
    const QString msg32 = m_language ? m_language->message(i18n::Message::ImportAreaAs) : QString();
    const QString msg33 = m_language ? m_language->message(i18n::Message::Pixels) : QString();
    areaHint->setText(msg32 + QLatin1Char(' ') + QString::number(target.width()) + QLatin1Char('X') +
                    QString::number(target.height()) + QLatin1Char(' ') + msg33);
    previewHint->setText(transparentLabel);

    connect(pictureView, &ImportPictureView::chosen, this, &ImportWindow::previewsChanged);
    connect(importButton, &QPushButton::clicked, this, &ImportWindow::importClicked);
    connect(cancelButton, &QPushButton::clicked, this, &ImportWindow::cancelClicked);
    // Nothing has emitted chosen yet, so this first call gives the previews their picture and size
    // before the window is shown.
    previewsChanged();
    // Picture size plus some margin, held between 420 and 900 wide and 440 and 680 high. A 600 by
    // 500 picture gives 660 by 590, with the panel's width added.
    resize(QSize(std::clamp(model.source().width() + 60, 420, 900) + choicePanel->width(),
                 std::clamp(model.source().height() + 90, 440, 680)));
}

bool ImportWindow::aspectRatio() const
{
    return ratioOption->isChecked();
}

void ImportWindow::previewsChanged()
{
    fillPreview->setPicture(m_model.fillPreview(), m_model.transparent());
    ratioPreview->setPicture(m_model.ratioPreview(), m_model.transparent());
}

// Import needs an area: without one the user gets a message and the window stays as it is, ready
// for another try.
void ImportWindow::importClicked()
{
    if (!m_model.areaChosen()) {
        m_prompts.message(m_language ? m_language->message(i18n::Message::SelectAreaFirst) : QString(), QString(),
                          core::Buttons::Ok, core::Icon::Information);
        return;
    }
    end(true);
}

void ImportWindow::cancelClicked()
{
    end(false);
}

// m_ended is never reset, so a window serves for one import: shown again, it would not emit
// finished a second time. Hiding comes before the signal, so the caller resumes with the window
// already off the screen.
void ImportWindow::end(bool accepted)
{
    if (m_ended)
        return;
    m_ended = true;
    m_accepted = accepted;
    hide();
    emit finished();
}

void ImportWindow::closeEvent(QCloseEvent* event)
{
    // m_accepted is still false if neither button was used; after a button has ended the window,
    // this call does nothing.
    end(m_accepted); // the close box is Cancel
    event->accept();
}

ImportPictureView::ImportPictureView(import::ImportModel& model, QWidget* parent)
    : QWidget(parent), m_model(model)
{
    // The size is taken from the source once and matches it pixel for pixel, so mouse positions
    // are picture positions even when the view is scrolled.
    setFixedSize(model.source().size());
    setCursor(Qt::CrossCursor);
}

void ImportPictureView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, m_model.source());
    if (m_model.outlineVisible()) {
        p.setPen(QPen(Qt::red, 1));
        p.setBrush(Qt::NoBrush);
        // drawRect covers one pixel more than the given width and height; for a 32 by 32 area the
        // 31 by 31 rectangle touches exactly pixels 0 to 31.
        p.drawRect(m_model.outline().adjusted(0, 0, -1, -1));
    }
}

void ImportPictureView::mousePressEvent(QMouseEvent* event)
{
    m_model.press(event->position().x(), event->position().y());
    update();
}

void ImportPictureView::mouseMoveEvent(QMouseEvent* event)
{
    m_model.move(event->position().x(), event->position().y());
    update();
}

void ImportPictureView::mouseReleaseEvent(QMouseEvent*)
{
    const bool before = m_model.areaChosen();
    const QRect cut = m_model.cutRegion();
    m_model.release();
    // chosen is emitted only when the release made, dropped or moved the area, while the repaint
    // below happens in any case.
    if (m_model.areaChosen() != before || m_model.cutRegion() != cut)
        emit chosen();
    update();
}

// Qt sends press, release, double click and a second release, so mouseReleaseEvent still runs
// after this. Overriding the handler also keeps the second click from reaching press(), which
// QWidget's default would call.
void ImportPictureView::mouseDoubleClickEvent(QMouseEvent*)
{
    m_model.doubleClick();
    emit chosen();
    update();
}

ImportPreview::ImportPreview(QWidget* parent) : QWidget(parent) {}

void ImportPreview::setPicture(const core::Surface& picture, core::Colour transparent)
{
    m_image = picture.toImageKeyed(transparent);
    // The paint code relies on this size: the picture is doubled and starts at (1, 1), leaving a
    // one pixel border for the frame.
    setFixedSize(m_image.size() * 2 + QSize(2, 2));
    update();
}

void ImportPreview::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    for (int y = 0; y < height(); y += 8)
        for (int x = 0; x < width(); x += 8)
            p.fillRect(x, y, 8, 8, ((x + y) / 8) % 2 ? QColor(204, 204, 204) : QColor(240, 240, 240));
    // Smooth scaling is not switched on, so each picture pixel becomes a plain 2 by 2 block over
    // the checkerboard.
    p.drawImage(QRect(1, 1, m_image.width() * 2, m_image.height() * 2), m_image);
    p.setPen(QColor(120, 120, 120));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace vrem::ui
