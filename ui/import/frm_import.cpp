/*
 * Lets the user pick an area of a picture and see how it would be imported. ImportPictureView
 * passes mouse events to the shared ImportModel and emits chosen when the choice changes;
 * FrmImport answers by fetching both previews from the model and giving them to the ImportPreview
 * widgets. Import, Cancel and the close box all lead to end(), which records the outcome, hides
 * the window and emits finished once. The model and the prompts are held by reference, so they
 * must outlive the window.
 */
#include "import/frm_import.h"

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

FrmImport::FrmImport(import::ImportModel& model, core::Prompts& prompts, const i18n::LanguagePack* language,
                     const QString& transparentLabel, QWidget* parent)
    : QWidget(parent, Qt::Window), m_model(model), m_prompts(prompts), m_language(language)
{
    setObjectName(QStringLiteral("MDIForm1"));
    setWindowTitle(QStringLiteral("Click and Drag to Select area- Doubl Click to select all"));
    // Closing does not delete the window, so the caller can still read the outcome and
    // aspectRatio() after finished.
    setAttribute(Qt::WA_DeleteOnClose, false);

    frmScroll = new QWidget(this);
    frmScroll->setObjectName(QStringLiteral("frmScroll"));
    picOuter = new QScrollArea(frmScroll);
    picOuter->setObjectName(QStringLiteral("picOuter"));
    picOuter->setAlignment(Qt::AlignCenter); // a small picture sits in the middle
    picInner = new ImportPictureView(model, picOuter);
    picOuter->setWidget(picInner);
    auto* scrollCaption = new QLabel(frmScroll);
    auto* scrollLayout = new QVBoxLayout(frmScroll);
    scrollLayout->setContentsMargins(0, 0, 0, 0);
    scrollLayout->addWidget(scrollCaption);
    scrollLayout->addWidget(picOuter);

    frmSelect = new QWidget(this);
    frmSelect->setObjectName(QStringLiteral("frmSelect"));
    Label1 = new QLabel(frmSelect);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label2 = new QLabel(frmSelect);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    Frame1 = new QGroupBox(QStringLiteral("Check Image to Import"), frmSelect);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    // Both options have Frame1 as parent, which makes them exclusive; aspectRatio() therefore
    // needs to ask OptRatio alone.
    OptFill = new QRadioButton(QStringLiteral("Fill"), Frame1);
    OptFill->setObjectName(QStringLiteral("OptFill"));
    OptFill->setChecked(true);
    OptRatio = new QRadioButton(QStringLiteral("Aspect Ratio"), Frame1);
    OptRatio->setObjectName(QStringLiteral("OptRatio"));
    picFill = new ImportPreview(Frame1);
    picFill->setObjectName(QStringLiteral("picFill"));
    picRatio = new ImportPreview(Frame1);
    picRatio->setObjectName(QStringLiteral("picRatio"));
    auto* frame = new QGridLayout(Frame1);
    frame->addWidget(OptFill, 0, 0);
    frame->addWidget(OptRatio, 0, 1);
    frame->addWidget(picFill, 1, 0, Qt::AlignTop | Qt::AlignHCenter);
    frame->addWidget(picRatio, 1, 1, Qt::AlignTop | Qt::AlignHCenter);
    Command1 = new QPushButton(QStringLiteral("Import"), frmSelect);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    Command2 = new QPushButton(QStringLiteral("Cancel"), frmSelect);
    Command2->setObjectName(QStringLiteral("Command2"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    auto* select = new QVBoxLayout(frmSelect);
    select->addWidget(Label1);
    select->addWidget(Label2);
    select->addWidget(Frame1);
    select->addStretch(1);
    select->addLayout(buttons);
    // Room for two previews side by side, each drawn at twice the target width, plus 60 for the
    // gaps. A target 48 wide gives 252 and is raised to 300; one 128 wide gives 572.
    frmSelect->setFixedWidth(std::max(300, 4 * model.target().width() + 60));

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(frmScroll, 1);
    layout->addWidget(frmSelect);

    if (m_language) {
        ApplyLanguage(frmScroll, *m_language);
        ApplyLanguage(frmSelect, *m_language);
    }
    scrollCaption->setText(frmScroll->windowTitle()); // the view's own caption, in the language
    // The labels are written after the language: they carry numbers the language cannot know.
    const QSize target = model.target();
    const QString msg32 = m_language ? m_language->message(32) : QString();
    const QString msg33 = m_language ? m_language->message(33) : QString();
    // For a 32 by 32 target this reads "32X32" between the two messages. Without a language both
    // messages are empty and only the size remains.
    Label1->setText(msg32 + QLatin1Char(' ') + QString::number(target.width()) + QLatin1Char('X') +
                    QString::number(target.height()) + QLatin1Char(' ') + msg33);
    Label2->setText(transparentLabel);

    connect(picInner, &ImportPictureView::chosen, this, &FrmImport::previewsChanged);
    connect(Command1, &QPushButton::clicked, this, &FrmImport::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &FrmImport::Command2_Click);
    // The signal comes only with a later choice, so the previews are filled once by hand; this
    // also gives them their first size.
    previewsChanged();
    // The view follows the picture within limits, and the scroll area handles the rest. A 200 by
    // 100 picture gets the minimum, 420 by 440; a 1000 by 800 one gets 900 by 680. The panel's
    // width is added on top.
    resize(QSize(std::clamp(model.source().width() + 60, 420, 900) + frmSelect->width(),
                 std::clamp(model.source().height() + 90, 440, 680)));
}

bool FrmImport::aspectRatio() const
{
    return OptRatio->isChecked();
}

void FrmImport::previewsChanged()
{
    picFill->setPicture(m_model.fillPreview(), m_model.transparent());
    picRatio->setPicture(m_model.ratioPreview(), m_model.transparent());
}

// Without an area the window stays open and end() is not reached, so the user can select one and
// press Import again.
void FrmImport::Command1_Click()
{
    if (!m_model.areaChosen()) {
        m_prompts.message(m_language ? m_language->message(34) : QString(), QString(), core::Buttons::Ok,
                          core::Icon::Information);
        return;
    }
    end(true);
}

void FrmImport::Command2_Click()
{
    end(false);
}

// Only the first call counts, so a close event that follows Import or Cancel neither changes the
// outcome nor emits finished twice. The result is stored before the signal, because a directly
// connected slot may read it at once.
void FrmImport::end(bool accepted)
{
    if (m_ended)
        return;
    m_ended = true;
    m_accepted = accepted;
    hide();
    emit finished();
}

void FrmImport::closeEvent(QCloseEvent* event)
{
    end(m_accepted); // the close box is Cancel
    event->accept();
}

ImportPictureView::ImportPictureView(import::ImportModel& model, QWidget* parent)
    : QWidget(parent), m_model(model)
{
    // One widget pixel is one picture pixel, which is why the mouse handlers can pass their
    // positions to the model unconverted.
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
        // A one pixel pen draws a rectangle one pixel wider and higher than its size, so the
        // outline is shrunk to stay on the area's own edge pixels.
        p.drawRect(m_model.outline().adjusted(0, 0, -1, -1));
    }
}

void ImportPictureView::mousePressEvent(QMouseEvent* event)
{
    m_model.press(event->position().x(), event->position().y());
    update();
}

// Mouse tracking is left off, so moves arrive only while a button is held down.
void ImportPictureView::mouseMoveEvent(QMouseEvent* event)
{
    m_model.move(event->position().x(), event->position().y());
    update();
}

void ImportPictureView::mouseReleaseEvent(QMouseEvent*)
{
    // The state is copied before release() can change it; comparing afterwards avoids rebuilding
    // the previews when a click leaves the choice as it was.
    const bool before = m_model.areaChosen();
    const QRect cut = m_model.cutRegion();
    m_model.release();
    if (m_model.areaChosen() != before || m_model.cutRegion() != cut)
        emit chosen();
    update();
}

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
    // Twice the picture plus one pixel of frame on each side: 32 by 32 becomes 66 by 66.
    setFixedSize(m_image.size() * 2 + QSize(2, 2));
    update();
}

void ImportPreview::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Squares of 8 pixels alternate by the parity of (x + y) / 8: (0, 0) is light, (8, 0) darker,
    // (8, 8) light again. They go down first so that they show through the transparent parts.
    for (int y = 0; y < height(); y += 8)
        for (int x = 0; x < width(); x += 8)
            p.fillRect(x, y, 8, 8, ((x + y) / 8) % 2 ? QColor(204, 204, 204) : QColor(240, 240, 240));
    p.drawImage(QRect(1, 1, m_image.width() * 2, m_image.height() * 2), m_image);
    p.setPen(QColor(120, 120, 120));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace vrem::ui
