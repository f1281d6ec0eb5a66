/*
 * Shows an animated cursor's steps as rows with thumbnails, beside a time box and a play button,
 * and turns the user's actions into signals. setSteps fills m_steps and m_icons, and the model's
 * callback builds each row from them when the list asks. m_filling is raised while code sets the
 * widgets, so that their change signals are not sent on as requests. Captions come from m_texts,
 * which is empty until applyLanguage runs, with English as the fallback.
 */
#include "ani/frame_strip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "ani/step_list_model.h"
#include "i18n/language_pack.h"

namespace vrem::ui {

namespace {

constexpr int kThumb = 32;

// The thumbnail over a small checkerboard, so clear pixels show as clear.
QIcon thumbnailIcon(const QImage& image)
{
    // A new QImage has undefined pixels. The 8-pixel squares cover all of it because 32 is a
    // multiple of 8.
    QImage out(kThumb, kThumb, QImage::Format_ARGB32);
    QPainter p(&out);
    for (int y = 0; y < kThumb; y += 8)
        for (int x = 0; x < kThumb; x += 8)
            p.fillRect(x, y, 8, 8, ((x + y) / 8) % 2 ? QColor(204, 204, 204) : QColor(255, 255, 255));
    if (!image.isNull()) {
        // Images are shrunk but not enlarged: 64 x 32 becomes 32 x 16 drawn at (0, 8), while 16 x
        // 16 keeps its size and lands at (8, 8).
        const QImage scaled = image.width() > kThumb || image.height() > kThumb
                                  ? image.scaled(kThumb, kThumb, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                  : image;
        p.drawImage((kThumb - scaled.width()) / 2, (kThumb - scaled.height()) / 2, scaled);
    }
    p.end();
    return QIcon(QPixmap::fromImage(out));
}

} // namespace

FrameStrip::FrameStrip(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("picFrameStrip"));
    m_title = new QLabel(this);
    list = new QListView(this);
    list->setObjectName(QStringLiteral("lstSteps"));
    list->setIconSize(QSize(kThumb, kThumb));
    list->setUniformItemSizes(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The model passes rows below its own count, which setSteps keeps equal to the number of
    // steps. The frame is checked against the icons, so a step naming a frame without a thumbnail
    // gets no icon.
    m_model = new StepListModel(this, [this](int row, int role) -> QVariant {
        if (role == Qt::DisplayRole)
            return stepText(row);
        const auto frame = static_cast<std::size_t>(m_steps.frames[static_cast<std::size_t>(row)]);
        if (role == Qt::DecorationRole && frame < m_icons.size())
            return m_icons[frame];
        return {};
    });
    list->setModel(m_model);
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

    // Has to follow setModel, which gives the list a new selection model; a connection made
    // earlier would listen to the old one.
    connect(list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& index) {
                const int row = index.isValid() ? index.row() : -1;
                if (m_filling || row < 0)
                    return;
                // Setting the spin box emits valueChanged. Without the flag, merely selecting a
                // row would send a durationRequested for it.
                m_filling = true;
                duration->setValue(m_steps.ms[static_cast<std::size_t>(row)]);
                m_filling = false;
                emit stepRequested(row);
            });
    connect(duration, &QSpinBox::valueChanged, this, [this](int ms) {
        if (!m_filling && current() >= 0)
            emit durationRequested(current(), ms);
    });
    // The caption changes even while m_filling is set, so setPlaying updates the button without
    // sending playToggled back.
    connect(playButton, &QPushButton::toggled, this, [this](bool on) {
        playButton->setText(on ? text("Stop", "Stop") : text("Play", "Play"));
        if (!m_filling)
            emit playToggled(on);
    });
    playButton->setText(text("Play", "Play"));
    m_title->setText(text("Title", "Frames"));
    m_durationLabel->setText(text("Duration", "Time"));
}

QStringList FrameStrip::languageKeys()
{
    return {QStringLiteral("Title"), QStringLiteral("Frame"), QStringLiteral("Duration"), QStringLiteral("Play"),
            QStringLiteral("Stop")};
}

QString FrameStrip::text(const char* key, const char* english) const
{
    const auto it = m_texts.find(QString::fromLatin1(key));
    // An empty translation counts as a missing one.
    return it != m_texts.end() && !it->second.isEmpty() ? it->second : QString::fromUtf8(english);
}

QString FrameStrip::stepText(int step) const
{
    const auto s = static_cast<std::size_t>(step);
    if (step < 0 || s >= m_steps.frames.size())
        return {};
    // Joined, not arg()-formatted: language texts may contain '%'.
    return QString::number(step + 1) + QStringLiteral(": ") + text("Frame", "frame") + QLatin1Char(' ') +
           QString::number(m_steps.frames[s] + 1) + QStringLiteral(", ") + QString::number(m_steps.ms[s]) +
           QStringLiteral(" ms");
}

void FrameStrip::setSteps(FrameStripSteps steps, int current)
{
    // Resetting the model and choosing the row both move the list's current index; the flag keeps
    // that from going out as stepRequested.
    m_filling = true;
    // One icon is built per frame, not per step, so a long sequence of few frames stays cheap.
    std::vector<QIcon> icons;
    icons.reserve(steps.thumbnails.size());
    for (const QImage& thumbnail : steps.thumbnails)
        icons.push_back(thumbnailIcon(thumbnail));
    if (steps.frames == m_steps.frames && steps.ms == m_steps.ms) {
        // Only pixels changed: the rows stay, and so does where the list is scrolled to.
        m_steps.thumbnails = std::move(steps.thumbnails);
        m_icons = std::move(icons);
        m_model->changedAll();
    } else {
        // Counted now, because the callback below moves the steps away.
        const int rows = static_cast<int>(steps.frames.size());
        m_model->reset(rows, [&] {
            m_steps = std::move(steps);
            m_icons = std::move(icons);
        });
    }
    // Comes after the reset, since setCurrent checks the step against the new row count. A step
    // out of range leaves no current row and the time box unchanged.
    setCurrent(current);
    if (current >= 0 && current < count())
        duration->setValue(m_steps.ms[static_cast<std::size_t>(current)]);
    m_filling = false;
}

void FrameStrip::updateThumbnail(int frame, const QImage& thumbnail)
{
    const auto f = static_cast<std::size_t>(frame);
    if (frame < 0 || f >= m_icons.size())
        return;
    m_steps.thumbnails[f] = thumbnail;
    m_icons[f] = thumbnailIcon(thumbnail);
    // Several steps may show this frame, so all rows are announced as changed rather than
    // searching for the ones that do.
    m_model->changedAll();
}

void FrameStrip::setPlaying(bool playing)
{
    m_filling = true;
    // The toggled signal still runs and sets the caption, but the flag stops the request.
    playButton->setChecked(playing);
    m_filling = false;
}

void FrameStrip::applyLanguage(const i18n::LanguagePack& pack)
{
    m_texts.clear();
    for (const QString& key : languageKeys())
        m_texts[key] = pack.caption(kSection, key);
    m_title->setText(text("Title", "Frames"));
    m_durationLabel->setText(text("Duration", "Time"));
    // The caption depends on the button's state, so changing the language during playback keeps
    // "Stop".
    playButton->setText(playButton->isChecked() ? text("Stop", "Stop") : text("Play", "Play"));
    m_model->changedAll(); // the rows' texts
}

int FrameStrip::count() const
{
    return m_model->rowCount();
}

int FrameStrip::current() const
{
    const QModelIndex index = list->currentIndex();
    return index.isValid() ? index.row() : -1;
}

void FrameStrip::setCurrent(int step)
{
    // A step outside the list clears the current row. Outside setSteps, a move to another row
    // emits stepRequested just as a click does.
    list->setCurrentIndex(step >= 0 && step < count() ? m_model->index(step) : QModelIndex());
}

} // namespace vrem::ui
