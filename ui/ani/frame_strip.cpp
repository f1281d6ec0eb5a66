/*
 * Shows the steps it is given as rows and turns the user's selection, time and Play changes into
 * signals. setSteps fills the list and keeps a copy in m_steps, which the selection handler and
 * updateThumbnail use by row number, so the two must keep the same length and order. m_filling is
 * set while code changes the widgets and keeps those changes from going out as requests.
 */
#include "ani/frame_strip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "i18n/language_pack.h"

namespace vrem::ui {

namespace {

constexpr int kThumb = 32;

// The thumbnail over a small checkerboard, so clear pixels show as clear.
QIcon thumbnailIcon(const QImage& image)
{
    // A new QImage has undefined pixels; the 4 by 4 squares of 8 cover all of them. The square at
    // (8, 0) computes 1 and is grey, the one at (8, 8) computes 2 and is white.
    QImage out(kThumb, kThumb, QImage::Format_ARGB32);
    QPainter p(&out);
    for (int y = 0; y < kThumb; y += 8)
        for (int x = 0; x < kThumb; x += 8)
            p.fillRect(x, y, 8, 8, ((x + y) / 8) % 2 ? QColor(204, 204, 204) : QColor(255, 255, 255));
    if (!image.isNull()) {
        // Only larger images are scaled: 64 x 32 becomes 32 x 16 and is drawn at (0, 8), while 16
        // x 16 keeps its size and is drawn at (8, 8).
        const QImage scaled = image.width() > kThumb || image.height() > kThumb
                                  ? image.scaled(kThumb, kThumb, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                  : image;
        p.drawImage((kThumb - scaled.width()) / 2, (kThumb - scaled.height()) / 2, scaled);
    }
    // The painter has to let go of the image before it is converted.
    p.end();
    return QIcon(QPixmap::fromImage(out));
}

} // namespace

FrameStrip::FrameStrip(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("picFrameStrip"));
    m_title = new QLabel(this);
    list = new QListWidget(this);
    list->setObjectName(QStringLiteral("lstSteps"));
    list->setIconSize(QSize(kThumb, kThumb));
    list->setUniformItemSizes(true);
    playButton = new QPushButton(this);
    playButton->setCheckable(true);
    playButton->setAutoDefault(false);
    m_durationLabel = new QLabel(this);
    duration = new QSpinBox(this);
    duration->setObjectName(QStringLiteral("spnDuration"));
    duration->setRange(1, 600000);
    duration->setSuffix(QStringLiteral(" ms"));
    duration->setKeyboardTracking(false); // a typed time counts once it is complete

    auto* timeRow = new QHBoxLayout;
    timeRow->addWidget(m_durationLabel);
    timeRow->addWidget(duration, 1);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    v->addWidget(m_title);
    v->addWidget(list, 1);
    v->addLayout(timeRow);
    v->addWidget(playButton);
    setMinimumWidth(170);
    setMaximumWidth(220);

    connect(list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (m_filling || row < 0)
            return;
        // Setting the box emits valueChanged, which without the flag would request a new time for
        // a step that was only selected.
        m_filling = true;
        duration->setValue(m_steps[static_cast<std::size_t>(row)].ms);
        m_filling = false;
        emit stepRequested(row);
    });
    connect(duration, &QSpinBox::valueChanged, this, [this](int ms) {
        if (!m_filling && list->currentRow() >= 0)
            emit durationRequested(list->currentRow(), ms);
    });
    connect(playButton, &QPushButton::toggled, this, [this](bool on) {
        // The caption follows the button's state in either case; only a press by the user is sent
        // on.
        playButton->setText(on ? text("Stop", "Stop") : text("Play", "Play"));
        if (!m_filling)
            emit playToggled(on);
    });
    playButton->setText(text("Play", "Play"));
    m_title->setText(text("Title", "Frames"));
    m_durationLabel->setText(text("Duration", "Time"));
}

QString FrameStrip::text(const char* key, const char* english) const
{
    // m_texts is empty until applyLanguage runs, so the English text serves until then, and
    // afterwards for a caption that is empty.
    const auto it = m_texts.find(QString::fromLatin1(key));
    return it != m_texts.end() && !it->second.isEmpty() ? it->second : QString::fromUtf8(english);
}

// Steps and frames count from 0 inside and from 1 on screen, so step 2 with frame 1 is shown as
// "3: frame 2".
QString FrameStrip::stepText(int step, const FrameStripStep& entry) const
{
    // Joined, not arg()-formatted: language texts may contain '%'.
    return QString::number(step + 1) + QStringLiteral(": ") + text("Frame", "frame") + QLatin1Char(' ') +
           QString::number(entry.frame + 1) + QStringLiteral(", ") + QString::number(entry.ms) + QStringLiteral(" ms");
}

void FrameStrip::setSteps(const std::vector<FrameStripStep>& steps, int current)
{
    m_filling = true;
    // applyLanguage passes m_steps itself, and assigning a vector to itself leaves it unchanged.
    m_steps = steps;
    // Rows are made anew only when their number changes; an update of the same length reuses the
    // items.
    if (list->count() != static_cast<int>(steps.size())) {
        list->clear();
        for (std::size_t i = 0; i < steps.size(); ++i)
            list->addItem(new QListWidgetItem);
    }
    for (std::size_t i = 0; i < steps.size(); ++i) {
        QListWidgetItem* item = list->item(static_cast<int>(i));
        item->setIcon(thumbnailIcon(steps[i].thumbnail));
        item->setText(stepText(static_cast<int>(i), steps[i]));
    }
    // With -1 no row is selected, and the time box keeps its last value.
    list->setCurrentRow(current);
    if (current >= 0 && current < static_cast<int>(steps.size()))
        duration->setValue(steps[static_cast<std::size_t>(current)].ms);
    m_filling = false;
}

void FrameStrip::updateThumbnail(int frame, const QImage& thumbnail)
{
    const QIcon icon = thumbnailIcon(thumbnail);
    for (std::size_t i = 0; i < m_steps.size(); ++i)
        if (m_steps[i].frame == frame) {
            // Kept as well as shown, because applyLanguage redraws the icons from m_steps.
            m_steps[i].thumbnail = thumbnail;
            list->item(static_cast<int>(i))->setIcon(icon);
        }
}

void FrameStrip::setPlaying(bool playing)
{
    m_filling = true;
    playButton->setChecked(playing);
    m_filling = false;
}

void FrameStrip::applyLanguage(const i18n::LanguagePack& pack)
{
    m_texts.clear();
    for (const char* key : {"Title", "Frame", "Duration", "Play", "Stop"})
        m_texts[QString::fromLatin1(key)] = pack.caption(kSection, QString::fromLatin1(key));
    m_title->setText(text("Title", "Frames"));
    m_durationLabel->setText(text("Duration", "Time"));
    playButton->setText(playButton->isChecked() ? text("Stop", "Stop") : text("Play", "Play"));
    // Each row contains the translated word for a frame, so the rows are written again with the
    // same selection.
    setSteps(m_steps, list->currentRow());
}

int FrameStrip::count() const
{
    return list->count();
}

int FrameStrip::current() const
{
    return list->currentRow();
}

} // namespace vrem::ui
