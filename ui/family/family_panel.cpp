/*
 * Shows the family as painted rows and turns clicks, buttons and combo boxes into request signals.
 * A request changes nothing here: the window acts on it and calls setEntries(), which replaces the
 * rows, scrolls to the current one and then sets the controls from its entry. FamilyRows reports
 * back through two callbacks, one for a click and one that asks the panel for a row's text. The
 * words come from m_texts, which applyLanguage() fills from one table of keys; a control's object
 * name is also its key there. The constructor therefore applies an empty language pack at its end,
 * once the widgets and the layout exist.
 */
#include "family/family_panel.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

#include "shell/dialog_buttons.h"
#include "i18n/language_pack.h"

namespace vrem::ui {

namespace {

constexpr int kPanelWidth = 184;   // screen pixels; keeps the window's columns steady
constexpr int kThumbBox = 32;      // a thumbnail's square, in screen pixels
constexpr int kRowMargin = 4;
constexpr int kRowHeight = kThumbBox + 2 * kRowMargin;
// The depth list's items and the set of singular depths are both built from this array; an entry
// with another depth leaves the list without a selection.
constexpr int kDepths[] = {1, 4, 8, 24, 32};

// Each text the panel shows, by language key, with its English words for languages that lack
// the section.
const std::vector<std::pair<QString, QString>>& englishTexts()
{
    // Built once, on the first call. applyLanguage() loads just these keys, so a control whose
    // name is not here would get an empty text.
    static const std::vector<std::pair<QString, QString>> texts = {
        {QStringLiteral("FamilyPanel"), QStringLiteral("Images")},
        {QStringLiteral("cmdAddImage"), QStringLiteral("Add")},
        {QStringLiteral("cmdAddImage.ToolTip"), QStringLiteral("Add an image of another size")},
        {QStringLiteral("cmdDuplicateImage"), QStringLiteral("Duplicate")},
        {QStringLiteral("cmdDuplicateImage.ToolTip"), QStringLiteral("Add a copy of the current image")},
        {QStringLiteral("cmdDeleteImage"), QStringLiteral("Delete")},
        {QStringLiteral("cmdDeleteImage.ToolTip"), QStringLiteral("Delete the current image")},
        {QStringLiteral("cmdMoveImageUp.ToolTip"), QStringLiteral("Move the current image up")},
        {QStringLiteral("cmdMoveImageDown.ToolTip"), QStringLiteral("Move the current image down")},
        {QStringLiteral("cboImageDepth.ToolTip"), QStringLiteral("Colour depth of the current image")},
        {QStringLiteral("cboImageStorage.ToolTip"),
         QStringLiteral("How the current image is stored in the file: bitmap (BMP) or PNG")},
        {QStringLiteral("mnuCustomSize"), QStringLiteral("Custom...")},
        {QStringLiteral("mnuResample"), QStringLiteral("Resample from the largest image")},
        {QStringLiteral("frmCustomSize"), QStringLiteral("Custom Size")},
        {QStringLiteral("lblCustomWidth"), QStringLiteral("Width:")},
        {QStringLiteral("lblCustomHeight"), QStringLiteral("Height:")},
        {QStringLiteral("cmdOK"), QStringLiteral("OK")},
        {QStringLiteral("cmdCancel"), QStringLiteral("Cancel")},
        // A row's and the depth list's words: "%1 bit" for the counts that take the singular.
        {QStringLiteral("Bit"), QStringLiteral("%1 bit")},
        {QStringLiteral("Bits"), QStringLiteral("%1 bits")},
        {QStringLiteral("Bmp"), QStringLiteral("BMP")},
        {QStringLiteral("Png"), QStringLiteral("PNG")},
    };
    return texts;
}

QString toolTipKey(const QObject* control)
{
    // A button named cmdAddImage gives "cmdAddImage.ToolTip", which has to match a key of the
    // table above.
    return control->objectName() + QStringLiteral(".ToolTip");
}

QToolButton* makeButton(const QString& key, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(key);
    // A click leaves the keyboard focus where it was.
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRaise(false);
    return b;
}

void paintCheckerboard(QPainter& p, const QRect& area)
{
    constexpr int cell = 4;
    p.save();
    p.setClipRect(area);
    p.fillRect(area, QColor(0xFF, 0xFF, 0xFF));
    // Grey cells are painted over white. The first line of cells starts at the left edge, the next
    // one 4 pixels further in, and each line steps by 8; the clip cuts off cells that reach past
    // the area.
    for (int y = area.top(); y <= area.bottom(); y += cell)
        for (int x = area.left() + (((y - area.top()) / cell) % 2) * cell; x <= area.right(); x += 2 * cell)
            p.fillRect(x, y, cell, cell, QColor(0xCC, 0xCC, 0xCC));
    p.restore();
}

} // namespace

// The rows: painted rather than built from child widgets, so a rebuild is a resize and a
// thumbnail change repaints one row.
class FamilyRows : public QWidget {
public:
    explicit FamilyRows(QWidget* parent) : QWidget(parent)
    {
        setFocusPolicy(Qt::NoFocus);
        // Qt no longer clears the widget before painting, so paintEvent() has to fill the whole
        // exposed area itself.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    std::function<void(int)> clicked;
    // Must be set before there are rows, since setEntries() and retext() call it without a test;
    // clicked may stay empty.
    std::function<QString(const FamilyPanelEntry&)> textOf;

    void setEntries(const std::vector<FamilyPanelEntry>& entries, int current)
    {
        m_rows.clear();
        m_rows.reserve(entries.size());
        // A pixel ratio of 0 matches no screen, so a new row gets its scaled thumbnail when it is
        // first painted.
        for (const FamilyPanelEntry& e : entries)
            m_rows.push_back(Row{e, textOf(e), {}, 0});
        m_current = current;
        // The scroll area stretches this widget to its viewport but not below this height, which
        // is what makes a long list scroll: 12 rows ask for 480 pixels.
        setMinimumHeight(static_cast<int>(m_rows.size()) * kRowHeight);
        updateGeometry();
        update();
    }

    void setThumbnail(int index, const QImage& thumbnail)
    {
        // An index outside the list is ignored.
        if (index < 0 || index >= count())
            return;
        Row& row = m_rows[static_cast<size_t>(index)];
        row.entry.thumbnail = thumbnail;
        row.shownDpr = 0; // scaled again when painted
        update(rowRect(index));
    }

    // The rows' texts again, in the language now in force.
    void retext()
    {
        for (Row& row : m_rows)
            row.text = textOf(row.entry);
        update();
    }

    int count() const { return static_cast<int>(m_rows.size()); }
    int current() const { return m_current; }
    // The index is not checked here; callers pass 0 to count() - 1.
    const FamilyPanelEntry& entry(int index) const { return m_rows[static_cast<size_t>(index)].entry; }
    QRect rowRect(int index) const { return QRect(0, index * kRowHeight, width(), kRowHeight); }

    // An empty list still asks for the height of one row.
    QSize sizeHint() const override { return QSize(kPanelWidth, std::max(1, count()) * kRowHeight); }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter p(this);
        p.fillRect(event->rect(), palette().base());
        // Just the rows touched by the exposed area are painted: from y 50 to 130 that is rows 1
        // to 3. Without rows, last is -1 and the loop does not run.
        const int first = std::max(0, event->rect().top() / kRowHeight);
        const int last = std::min(count() - 1, event->rect().bottom() / kRowHeight);
        for (int i = first; i <= last; ++i)
            paintRow(p, i);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        // A press at y 85 is in row 2, as 85 / 40 gives 2. A press below the last row is dropped
        // by the next test. The highlight does not move here; it follows the next setEntries().
        const int index = static_cast<int>(event->position().y()) / kRowHeight;
        if (index >= 0 && index < count() && clicked)
            clicked(index);
    }

private:
    struct Row {
        FamilyPanelEntry entry;
        QString text;
        QImage shown; // the thumbnail as painted, at the screen's pixel ratio
        qreal shownDpr;
    };

    // Larger images are scaled down smoothly to the box; smaller ones stay at one image pixel
    // per screen pixel, so pixel art keeps its edges (a high-density screen enlarges them with
    // the nearest pixel).
    void prepare(Row& row) const
    {
        const qreal dpr = devicePixelRatioF();
        // Recorded before the test for an empty image, so a row without a thumbnail is not
        // prepared again at each paint.
        row.shownDpr = dpr;
        const QImage& source = row.entry.thumbnail;
        if (source.isNull()) {
            row.shown = QImage();
            return;
        }
        // The box in device pixels: 48 at a ratio of 1.5.
        const int box = static_cast<int>(std::lround(kThumbBox * dpr));
        QImage img = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (img.width() > box || img.height() > box) {
            // At a ratio of 1.5, a 256 by 128 image becomes 48 by 24 device pixels; with the ratio
            // set on it, it is laid out as 32 by 16.
            img = img.scaled(box, box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            img.setDevicePixelRatio(dpr);
        }
        row.shown = std::move(img);
    }

    void paintRow(QPainter& p, int index)
    {
        Row& row = m_rows[static_cast<size_t>(index)];
        const QRect r = rowRect(index);
        const bool current = index == m_current;
        if (current)
            p.fillRect(r, palette().highlight());
        // True for new rows and new thumbnails, and also when the window has moved to a screen
        // with another ratio.
        if (row.shownDpr != devicePixelRatioF())
            prepare(row);

        const QRect box(r.left() + kRowMargin, r.top() + kRowMargin, kThumbBox, kThumbBox);
        if (!row.shown.isNull()) {
            const QSizeF shown = row.shown.deviceIndependentSize();
            // Centres the image in the box: a 16 by 16 image at ratio 1 starts 8 pixels in from
            // the box's left and top. Fractional sizes are rounded up, so the checkerboard reaches
            // under the image's last partial pixel.
            const QRect area(box.left() + (kThumbBox - static_cast<int>(std::ceil(shown.width()))) / 2,
                             box.top() + (kThumbBox - static_cast<int>(std::ceil(shown.height()))) / 2,
                             static_cast<int>(std::ceil(shown.width())), static_cast<int>(std::ceil(shown.height())));
            paintCheckerboard(p, area);
            p.drawImage(area.topLeft(), row.shown);
        }

        p.setPen(palette().color(current ? QPalette::HighlightedText : QPalette::Text));
        // QRect::right() is the last pixel inside, hence the + 1. In a row 184 wide the box ends
        // at 35, so the text starts at 44 and is 136 wide, leaving one margin of 4 at the right.
        const QRect textArea(box.right() + 1 + 2 * kRowMargin, r.top(), r.width() - box.right() - 1 - 3 * kRowMargin,
                             r.height());
        p.drawText(textArea, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, row.text);
    }

    std::vector<Row> m_rows;
    // -1 when no row is highlighted.
    int m_current = -1;
};

FamilyPanel::FamilyPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FamilyPanel"));
    setFixedWidth(kPanelWidth);
    setFocusPolicy(Qt::NoFocus);

    m_rows = new FamilyRows(this);
    m_rows->setObjectName(QStringLiteral("FamilyRows"));
    m_rows->clicked = [this](int index) { emit currentRequested(index); };
    m_rows->textOf = [this](const FamilyPanelEntry& e) { return entryText(e); };
    m_scroll = new QScrollArea(this);
    // The scroll area takes over the rows widget as its own child.
    m_scroll->setWidget(m_rows);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFocusPolicy(Qt::NoFocus);

    m_add = makeButton(QStringLiteral("cmdAddImage"), this);
    // A press opens the menu directly, so this button needs no clicked connection.
    m_add->setPopupMode(QToolButton::InstantPopup);
    m_duplicate = makeButton(QStringLiteral("cmdDuplicateImage"), this);
    m_delete = makeButton(QStringLiteral("cmdDeleteImage"), this);
    m_moveUp = makeButton(QStringLiteral("cmdMoveImageUp"), this);
    // applyLanguage() recognises the two move buttons by their arrow and gives them no caption.
    m_moveUp->setArrowType(Qt::UpArrow);
    m_moveDown = makeButton(QStringLiteral("cmdMoveImageDown"), this);
    m_moveDown->setArrowType(Qt::DownArrow);
    connect(m_duplicate, &QToolButton::clicked, this, &FamilyPanel::duplicateRequested);
    connect(m_delete, &QToolButton::clicked, this, &FamilyPanel::deleteRequested);
    connect(m_moveUp, &QToolButton::clicked, this, &FamilyPanel::moveUpRequested);
    connect(m_moveDown, &QToolButton::clicked, this, &FamilyPanel::moveDownRequested);

    m_depth = new QComboBox(this);
    m_depth->setObjectName(QStringLiteral("cboImageDepth"));
    // The depth itself travels as item data; the captions stay empty until applyLanguage() writes
    // them.
    for (int depth : kDepths)
        m_depth->addItem(QString(), depth);
    m_storage = new QComboBox(this);
    m_storage->setObjectName(QStringLiteral("cboImageStorage"));
    // Bitmap first, PNG second: refreshControls() selects these two by position.
    m_storage->addItem(QString(), false);
    m_storage->addItem(QString(), true);
    for (QComboBox* combo : {m_depth, m_storage}) {
        combo->setFocusPolicy(Qt::NoFocus);
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    }
    // `activated` comes from the user only: the window setting the entries asks for nothing.
    connect(m_depth, &QComboBox::activated, this,
            [this](int item) { emit depthRequested(m_depth->itemData(item).toInt()); });
    connect(m_storage, &QComboBox::activated, this,
            [this](int item) { emit storageRequested(m_storage->itemData(item).toBool()); });

    m_addMenu = std::make_unique<QMenu>();
    for (int side : kStandardSizes) {
        // One arg() fills both places of %1, so 48 gives "48 × 48".
        QAction* a = m_addMenu->addAction(QStringLiteral("%1 \u00D7 %1").arg(side));
        connect(a, &QAction::triggered, this, [this, side] { requestSize(side, side); });
    }
    m_addMenu->addSeparator();
    m_custom = m_addMenu->addAction(QString());
    m_custom->setObjectName(QStringLiteral("mnuCustomSize"));
    connect(m_custom, &QAction::triggered, this, &FamilyPanel::requestCustomSize);
    m_addMenu->addSeparator();
    m_resample = m_addMenu->addAction(QString());
    m_resample->setObjectName(QStringLiteral("mnuResample"));
    // Toggling it sends no request; requestSize() reads the state when a size is chosen.
    m_resample->setCheckable(true);
    m_resample->setChecked(true);
    m_add->setMenu(m_addMenu.get());

    auto* editRow = new QHBoxLayout;
    editRow->setSpacing(2);
    for (QToolButton* b : {m_add, m_duplicate, m_delete})
        editRow->addWidget(b, 1);
    auto* formatRow = new QHBoxLayout;
    formatRow->setSpacing(2);
    formatRow->addWidget(m_moveUp);
    formatRow->addWidget(m_moveDown);
    formatRow->addWidget(m_depth, 1);
    formatRow->addWidget(m_storage, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(m_scroll, 1);
    layout->addLayout(editRow);
    layout->addLayout(formatRow);
    // With their size hints ignored, the three buttons share the row equally; the minimum widths
    // set in applyLanguage() keep the captions readable.
    for (QToolButton* b : {m_add, m_duplicate, m_delete})
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);

    customSizeAsker = [this] { return askCustomSizeInDialog(); };
    applyLanguage(i18n::LanguagePack());
}

// Defined here because the header only declares QMenu, and the unique_ptr needs the complete type
// to delete it.
FamilyPanel::~FamilyPanel() = default;

QString FamilyPanel::depthText(int depth) const
{
    // With "%1 bits" as the text, 32 gives "32 bits"; without any text the bare number is shown.
    const auto it = m_texts.find(m_singular.count(depth) ? QStringLiteral("Bit") : QStringLiteral("Bits"));
    return it == m_texts.end() ? QString::number(depth) : QString(it->second).replace(QStringLiteral("%1"), QString::number(depth));
}

QString FamilyPanel::storageText(bool png) const
{
    const auto it = m_texts.find(png ? QStringLiteral("Png") : QStringLiteral("Bmp"));
    return it == m_texts.end() ? QString() : it->second;
}

QString FamilyPanel::entryText(const FamilyPanelEntry& entry) const
{
    // A kind takes the place of the storage word: a 32 by 32 entry of kind "ic04" reads "32 × 32,
    // 32 bits, ic04".
    return QStringLiteral("%1 \u00D7 %2, ").arg(entry.width).arg(entry.height) + depthText(entry.depth) +
           QStringLiteral(", ") + (entry.kind.isEmpty() ? storageText(entry.png) : entry.kind);
}

void FamilyPanel::setEntries(const std::vector<FamilyPanelEntry>& entries, int current)
{
    // A row outside the list falls back to the first one: 5 with three entries becomes 0. An empty
    // list gives -1, and a -1 passed in stays, even when there are entries.
    if (current < -1 || current >= static_cast<int>(entries.size()))
        current = entries.empty() ? -1 : 0;
    m_rows->setEntries(entries, current);
    // Aims at the row's middle with half a row as margin, so the whole row comes into view: for
    // row 2 that is y 100 plus and minus 20.
    if (current >= 0)
        m_scroll->ensureVisible(0, current * kRowHeight + kRowHeight / 2, 0, kRowHeight / 2);
    // Runs after the rows are replaced, since it reads the count and the current entry from them.
    refreshControls();
}

void FamilyPanel::updateThumbnail(int index, const QImage& thumbnail)
{
    m_rows->setThumbnail(index, thumbnail);
}

int FamilyPanel::count() const
{
    return m_rows->count();
}

int FamilyPanel::current() const
{
    return m_rows->current();
}

QWidget* FamilyPanel::rowsWidget() const
{
    return m_rows;
}

QRect FamilyPanel::rowRect(int index) const
{
    // In the coordinates of rowsWidget(), not of the panel, so scrolling does not change it.
    return m_rows->rowRect(index);
}

void FamilyPanel::refreshControls()
{
    const int n = count();
    const int c = current();
    const bool has = c >= 0;
    m_duplicate->setEnabled(has);
    m_delete->setEnabled(has && n > 1); // a family keeps at least one image
    m_moveUp->setEnabled(has && c > 0);
    // With three images, the last row has index 2 and cannot move down, as 2 < 2 fails.
    m_moveDown->setEnabled(has && c < n - 1);
    m_depth->setEnabled(has);
    m_storage->setEnabled(has);
    // There is no entry to read without a current row; the disabled lists keep what they last
    // showed.
    if (!has)
        return;
    const FamilyPanelEntry& e = m_rows->entry(c);
    // An entry with a kind has its depth and storage fixed by it, so both lists only display them.
    m_depth->setEnabled(e.kind.isEmpty());
    m_storage->setEnabled(e.kind.isEmpty());
    // Setting the lists to the entry's values must not look like a change to anyone listening to
    // them.
    const QSignalBlocker depthBlocker(m_depth);
    const QSignalBlocker storageBlocker(m_storage);
    // findData() gives -1 for a depth that is not in the list, which clears the selection.
    const int depthItem = m_depth->findData(e.depth);
    m_depth->setCurrentIndex(depthItem);
    m_storage->setCurrentIndex(e.png ? 1 : 0);
}

void FamilyPanel::requestSize(int width, int height)
{
    emit addRequested(width, height, m_resample->isChecked());
}

void FamilyPanel::requestCustomSize()
{
    // The asker is a public member and may have been emptied.
    if (!customSizeAsker)
        return;
    const std::optional<QSize> size = customSizeAsker();
    // The dialog's spin boxes keep to these limits, but a replaced asker need not, so its answer
    // is checked before a request goes out.
    if (!size || size->width() < 1 || size->height() < 1 || size->width() > kMaxSide || size->height() > kMaxSide)
        return;
    requestSize(size->width(), size->height());
}

std::optional<QSize> FamilyPanel::askCustomSizeInDialog()
{
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("frmCustomSize"));
    dialog.setWindowTitle(m_texts[QStringLiteral("frmCustomSize")]);
    auto* width = new QSpinBox(&dialog);
    auto* height = new QSpinBox(&dialog);
    for (QSpinBox* box : {width, height}) {
        box->setRange(1, kMaxSide);
        box->setValue(32);
    }
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    makeOkCancelButtons(&dialog, ok, cancel);
    // The buttons' object names serve as keys, so they have to match cmdOK and cmdCancel in the
    // table.
    ok->setText(m_texts[ok->objectName()]);
    cancel->setText(m_texts[cancel->objectName()]);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    auto* form = new QFormLayout;
    form->addRow(m_texts[QStringLiteral("lblCustomWidth")], width);
    form->addRow(m_texts[QStringLiteral("lblCustomHeight")], height);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addLayout(buttonRow({ok, cancel}));
    // The first digits typed replace the suggested 32.
    width->selectAll();
    // Closing the window by its title bar counts as a rejection, like Cancel.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return QSize(width->value(), height->value());
}

void FamilyPanel::applyLanguage(const i18n::LanguagePack& pack)
{
    // The texts and then the singular depths are loaded first, because depthText(), storageText()
    // and the rows' texts below are put together from them.
    for (const auto& [key, english] : englishTexts())
        m_texts[key] = pack.caption(kSection, key, english);
    // Emptied first, as the previous language may have used the singular for other numbers.
    m_singular.clear();
    for (int depth : kDepths)
        if (pack.takesSingular(depth))
            m_singular.insert(depth);
    // Only the captions change; the item data and the selection stay, so no request results.
    for (int i = 0; i < m_depth->count(); ++i)
        m_depth->setItemText(i, depthText(m_depth->itemData(i).toInt()));
    for (int i = 0; i < m_storage->count(); ++i)
        m_storage->setItemText(i, storageText(m_storage->itemData(i).toBool()));
    m_rows->retext();
    const auto text = [this](const QString& key) { return m_texts[key]; };
    setWindowTitle(text(QStringLiteral("FamilyPanel")));
    for (QToolButton* b : {m_add, m_duplicate, m_delete, m_moveUp, m_moveDown}) {
        // The table has tooltips but no captions for the two arrow buttons.
        if (b->arrowType() == Qt::NoArrow)
            b->setText(text(b->objectName()));
        b->setToolTip(text(toolTipKey(b)));
    }
    for (QComboBox* combo : {m_depth, m_storage})
        combo->setToolTip(text(toolTipKey(combo)));
    for (QAction* a : {m_custom, m_resample})
        a->setText(text(a->objectName()));
    // Longer words than English widen the panel rather than cutting its buttons' captions.
    const QMargins margins = layout()->contentsMargins();
    // Starts at 2 + 2 + 4 = 8. If the three buttons need 60 each, the sum is 188 and the panel
    // grows from 184 to 188.
    int buttons = margins.left() + margins.right() + 2 * 2; // the edit row's two gaps
    for (QToolButton* b : {m_add, m_duplicate, m_delete}) {
        // Add's menu arrow is drawn inside the button, beside its text, but its size hint
        // leaves no room for it: each button is held at the width its text and arrow need,
        // else the equal shares of the row put a long word over the arrow.
        int need = b->sizeHint().width();
        if (b->menu() && b->popupMode() == QToolButton::InstantPopup)
            need += b->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, b);
        b->setMinimumWidth(need);
        buttons += need;
    }
    // Worked out afresh for each language, so the panel returns to its usual width after one with
    // long words.
    setFixedWidth(std::max(kPanelWidth, buttons));
}

QStringList FamilyPanel::languageKeys()
{
    QStringList keys;
    // Taken from the table applyLanguage() loads, so a text added there is listed here as well.
    for (const auto& [key, text] : englishTexts())
        keys << key;
    return keys;
}

} // namespace vrem::ui
