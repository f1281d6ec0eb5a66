/*
 * Lets the user choose a cursor's hotspot by clicking a pixel of the enlarged icon.
 * HotspotIconView turns mouse positions into icon pixels and signals them; the dialog shows the
 * hovered coordinates and, on a click, converts the icon to a cursor and makes it the pointer of
 * TestArea. The result is m_hotspot, empty until a click succeeds and emptied again by Cancel.
 * m_done records that the dialog has been decided, so closeEvent does not accept it a second time.
 */
#include "files/hotspot_dialog.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/dialog_buttons.h"
#include "core/prompts.h"
#include "core/surface.h"
#include "formats/icon_reader.h"
#include "formats/icon_writer.h"
#include "i18n/language_pack.h"

namespace vrem::ui {

namespace {

// An icon or cursor image as the editor shows it: each pixel opaque or see-through.
QImage pictureOf(std::span<const std::uint8_t> file)
{
    const auto picture = formats::readIconPicture(file);
    // An unreadable file yields a null image, which iconClicked tests for and HotspotIconView
    // handles as zero width and height.
    if (!picture.ok())
        return {};
    return core::withDocumentAlpha(picture.value.image);
}

} // namespace

HotspotDialog::HotspotDialog(std::vector<std::uint8_t> icon, core::Prompts& prompts, const i18n::LanguagePack* language,
             QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_icon(std::move(icon)),
      m_prompts(prompts), m_language(language)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Set Cursor Hotspots"));
    // Lets move events arrive with no button held, so that mouseMoveEvent can blank the
    // coordinates once the pointer is over the dialog's own surface.
    setMouseTracking(true);
    // Reads m_icon, not the icon parameter, which has been moved from by now.
    iconView = new HotspotIconView(pictureOf(m_icon), this);
    iconView->setObjectName(QStringLiteral("picIco"));
    auto coordinate = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setEnabled(false);
        e->setMaximumWidth(56);
        e->setStyleSheet(QStringLiteral("color: #00ffff; background: #3b3e51;"));
        return e;
    };
    xField = coordinate("txtX");
    yField = coordinate("txtY");
    auto label = [this](const char* name, const char* text) {
        auto* l = new QLabel(QString::fromLatin1(text), this);
        l->setObjectName(QString::fromLatin1(name));
        l->setWordWrap(true);
        return l;
    };
    xLabel = label("lblX", "X:");
    yLabel = label("lblY", "Y:");
    pixelHint = label("Label2", "Click the pixel that the cursor points with.");
    testHint = label("Label3", "Try the cursor here: drag to draw.");
    testArea = new TestArea(this);
    testArea->setObjectName(QStringLiteral("picTestArea"));
    makeOkCancelButtons(this, okButton, cancelButton);

    auto* top = new QGridLayout;
    top->addWidget(iconView, 0, 0, 3, 1);
    top->addWidget(xLabel, 0, 1);
    top->addWidget(xField, 0, 2);
    top->addWidget(yLabel, 1, 1);
    top->addWidget(yField, 1, 2);
    top->addWidget(pixelHint, 2, 1, 1, 2);
    // The empty fourth column takes the spare width, keeping the fields close to the icon.
    top->setColumnStretch(3, 1);
    auto* line = new QFrame(this); // Line1: the icon above, the test below
    line->setFrameShape(QFrame::HLine);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(line);
    v->addWidget(testHint);
    v->addWidget(testArea, 1);
    v->addLayout(buttons);

    connect(iconView, &HotspotIconView::hovered, this, &HotspotDialog::showPosition);
    connect(iconView, &HotspotIconView::clicked, this, &HotspotDialog::iconClicked);
    connect(okButton, &QPushButton::clicked, this, &HotspotDialog::okClicked);
    connect(cancelButton, &QPushButton::clicked, this, &HotspotDialog::cancelClicked);
}

void HotspotDialog::showPosition(int x, int y)
{
    // Negative coordinates mean that no pixel is under the pointer and leave the field empty.
    xField->setText(x < 0 ? QString() : QString::number(x));
    yField->setText(y < 0 ? QString() : QString::number(y));
}

void HotspotDialog::iconClicked(int x, int y)
{
    // Each click converts the untouched icon bytes afresh. If that fails, the earlier hotspot and
    // test pointer stay in force.
    const auto cursor = formats::iconToCursor(m_icon, x, y);
    if (!cursor.ok())
        return;
    m_hotspot = QPoint(x, y);
    const QImage picture = pictureOf(cursor.value);
    if (!picture.isNull())
        testArea->setCursor(QCursor(QPixmap::fromImage(picture), x, y));
}

void HotspotDialog::okClicked()
{
    // OK needs a hotspot; without one the dialog explains that and stays open.
    if (!m_hotspot) {
        m_prompts.message(m_language ? m_language->message(i18n::Message::ChooseHotspotFirst) : QString(), QString(),
                          core::Buttons::Ok, core::Icon::Information);
        return;
    }
    m_done = true;
    accept();
}

void HotspotDialog::cancelClicked()
{
    // Cleared so that hotspot() returns nothing after Cancel, even if a pixel had been clicked.
    m_hotspot.reset();
    m_done = true;
    reject();
}

void HotspotDialog::closeEvent(QCloseEvent* event)
{
    // Closed through the frame: as OK once a hotspot is chosen, as Cancel before.
    if (!m_done && m_hotspot) {
        // Set before accept(), so that a close event caused by accepting would skip this branch.
        m_done = true;
        accept();
        event->accept();
        return;
    }
    m_done = true;
    QDialog::closeEvent(event); // rejects

}

void HotspotDialog::mouseMoveEvent(QMouseEvent* event)
{
    showPosition(-1, -1);
    QDialog::mouseMoveEvent(event);
}

HotspotIconView::HotspotIconView(const QImage& icon, QWidget* parent) : QWidget(parent), m_icon(icon)
{
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    const int side = std::max(1, std::max(icon.width(), icon.height()));
    // Aims at about 256 screen pixels for the longer side, within 3 to 16 per icon pixel: 32 gives
    // 8, 16 gives 16, 48 gives 5, and 256 would give 1 but is raised to 3. The lower limit of 1 on
    // side avoids dividing by zero for a null image.
    m_zoom = std::clamp(256 / side, 3, 16);
    // The extra pixel holds the closing grid line: 32 icon pixels at zoom 8 need 257.
    setFixedSize(icon.width() * m_zoom + 1, icon.height() * m_zoom + 1);
}

QPoint HotspotIconView::pixelAt(const QPointF& pos) const
{
    const int x = static_cast<int>(pos.x()) / m_zoom, y = static_cast<int>(pos.y()) / m_zoom;
    // Negative positions are tested before conversion because -0.5 truncates to 0 and would count
    // as the first pixel. At zoom 8, position 256 on a 32-pixel icon gives 32 and is outside.
    if (pos.x() < 0 || pos.y() < 0 || x >= m_icon.width() || y >= m_icon.height())
        return {-1, -1};
    return {x, y};
}

void HotspotIconView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    for (int y = 0; y < m_icon.height(); ++y)
        for (int x = 0; x < m_icon.width(); ++x) {
            const QRect cell(x * m_zoom, y * m_zoom, m_zoom, m_zoom);
            const QRgb c = m_icon.pixel(x, y);
            if (qAlpha(c) == 0)
                p.fillRect(cell, ((x + y) % 2) ? QColor(204, 204, 204) : QColor(240, 240, 240));
            else
                p.fillRect(cell, QColor::fromRgb(c));
        }
    p.setPen(QColor(64, 64, 0));
    // One line more than there are pixels, so the right and bottom edges are closed as well.
    for (int x = 0; x <= m_icon.width(); ++x)
        p.drawLine(x * m_zoom, 0, x * m_zoom, m_icon.height() * m_zoom);
    for (int y = 0; y <= m_icon.height(); ++y)
        p.drawLine(0, y * m_zoom, m_icon.width() * m_zoom, y * m_zoom);
}

void HotspotIconView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint px = pixelAt(event->position());
    emit hovered(px.x(), px.y());
}

void HotspotIconView::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint px = pixelAt(event->position());
    // The click counts where the button is released, so dragging off the icon before letting go
    // chooses nothing.
    if (px.x() >= 0)
        emit clicked(px.x(), px.y());
}

void HotspotIconView::leaveEvent(QEvent*)
{
    emit hovered(-1, -1);
}

TestArea::TestArea(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(211, 121);
}

void TestArea::resizeEvent(QResizeEvent*)
{
    // The drawing follows the widget's size: growing adds white, shrinking cuts off what no longer
    // fits. The first resize starts from a null image, which draws nothing.
    QImage grown(size(), QImage::Format_RGB32);
    grown.fill(Qt::white);
    // The temporary painter ends with this statement, before the image it paints on is handed to
    // m_drawing.
    QPainter(&grown).drawImage(0, 0, m_drawing);
    m_drawing = grown;
}

void TestArea::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, m_drawing);
    p.setPen(QColor(160, 160, 160));
    // drawRect() outlines one pixel beyond the given width and height, so both are reduced to keep
    // the frame visible.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TestArea::mousePressEvent(QMouseEvent* event)
{
    // Pressing another button during a left drag also clears the flag and stops the drawing.
    m_testDrawing = event->button() == Qt::LeftButton;
}

void TestArea::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // During a drag the widget keeps receiving moves from beyond its edges, and setPixel() needs a
    // position inside the image.
    if (m_testDrawing && m_drawing.rect().contains(p)) {
        m_drawing.setPixel(p, qRgb(0, 0, 255)); // where the hotspot points
        update(QRect(p, QSize(1, 1)));
    }
}

void TestArea::mouseReleaseEvent(QMouseEvent*)
{
    m_testDrawing = false;
}

} // namespace vrem::ui
