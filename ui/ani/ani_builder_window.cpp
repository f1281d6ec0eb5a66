/*
 * Lets the user browse folders for cursor files, line them up as frames and write them out as one
 * animated cursor. Choosing a volume or folder leads to showFolder, which refills the file list;
 * the add buttons copy paths from there into the frame table, which from then on is the only
 * source of the frames and their times. Creating checks the input, asks for a target, builds the
 * whole cursor in memory, writes it and then starts the pointer test from the same bytes. The last
 * folders used are kept in the settings.
 */
#include "ani/ani_builder_window.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QStorageInfo>
#include <QTableWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include "core/settings_keys.h"
#include "document/file_formats.h"
#include "formats/ani_reader.h"
#include "formats/cursor_image.h"
#include "ani/cursor_test.h"
#include "ani/ani_builder.h"
#include "ani/display_rate.h"
#include "formats/xcursor_animation.h"
#include "core/app_paths.h"
#include "core/prompts.h"
#include "files/file_bytes.h"
#include "files/file_writer.h"
#include "i18n/language_pack.h"
#include "shell/plain_file_icons.h"

namespace vrem::ui {

namespace {

const QString kTitle = QStringLiteral(" Vellumarine ");

QPushButton* button(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    // Push buttons in a QDialog are auto-default unless told otherwise, and one with the focus
    // would then take Enter away from the create button.
    b->setAutoDefault(false);
    return b;
}

} // namespace

AniBuilderWindow::AniBuilderWindow(core::Prompts& prompts, const i18n::LanguagePack& language, QWidget* parent)
    : QDialog(parent), m_prompts(prompts), m_language(language)
{
    setObjectName(QStringLiteral("frmAni"));
    setWindowTitle(QStringLiteral("Create Animated Cursor"));

    volumeList = new QComboBox(this);
    volumeList->setObjectName(QStringLiteral("drvDrive"));
    // Volumes that are not ready, such as an empty drive, are left out, as there would be nothing
    // to browse on them.
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady())
            volumeList->addItem(volume.rootPath());
    m_dirs = new QFileSystemModel(this);
    // Folders only, told apart by the file system alone; not watched, as a busy folder would
    // keep the tree re-reading it while the window sits idle.
    m_dirs->setIconProvider(plainFileIcons());
    m_dirs->setOptions(QFileSystemModel::DontWatchForChanges | QFileSystemModel::DontUseCustomDirectoryIcons);
    m_dirs->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_dirs->setRootPath(QStringLiteral("/"));
    folderTree = new QTreeView(this);
    folderTree->setObjectName(QStringLiteral("drDir"));
    folderTree->setModel(m_dirs);
    // Column 0 is the name; the others, such as size and date, are of no use for picking a folder.
    for (int c = 1; c < m_dirs->columnCount(); ++c)
        folderTree->hideColumn(c);
    folderTree->header()->hide();
    fileList = new QListWidget(this);
    fileList->setObjectName(QStringLiteral("fleFile"));
    framePreview = new QLabel(this);
    framePreview->setObjectName(QStringLiteral("picPrev"));
    framePreview->setFixedSize(72, 72);
    framePreview->setAlignment(Qt::AlignCenter);
    framePreview->setFrameShape(QFrame::StyledPanel);
    frameList = new QTableWidget(0, 2, this);
    frameList->setObjectName(QStringLiteral("lstFiles"));
    // The last argument of each caption is the English text.
    frameList->setHorizontalHeaderLabels(
        {language.caption(QStringLiteral("frmAni"), QStringLiteral("colFrame"), QStringLiteral("Frame")),
         language.caption(QStringLiteral("frmAni"), QStringLiteral("colDuration"), QStringLiteral("ms"))});
    frameList->verticalHeader()->hide();
    frameList->setShowGrid(false);
    frameList->setSelectionBehavior(QAbstractItemView::SelectRows);
    frameList->setSelectionMode(QAbstractItemView::SingleSelection);
    // These triggers hold for the whole table, but addFrame makes the name cells read-only, so
    // only the times can be edited.
    frameList->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::AnyKeyPressed);
    frameList->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    frameList->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    frameList->verticalHeader()->setDefaultSectionSize(frameList->fontMetrics().height() + 4);
    addButton = button(this, "cmdAdd", "->");
    addAllButton = button(this, "cmdAddAll", "->>>");
    deleteButton = button(this, "cmdDelete", "<-");
    deleteAllButton = button(this, "cmdDeleteAll", "<<<-");
    intervalFrame = new QGroupBox(this);
    intervalFrame->setObjectName(QStringLiteral("Frame1"));
    intervalLabel = new QLabel(QStringLiteral("Time Interval:"), intervalFrame);
    intervalLabel->setObjectName(QStringLiteral("Label1"));
    intervalField = new QLineEdit(QStringLiteral("10"), intervalFrame);
    intervalField->setObjectName(QStringLiteral("txtInterval"));
    intervalField->setMaximumWidth(80);
    unitLabel = new QLabel(QStringLiteral("msecs."), intervalFrame);
    unitLabel->setObjectName(QStringLiteral("Label2"));
    // The doubled ampersand shows as a single one; on its own it would mark a keyboard shortcut.
    createButton = button(this, "cmdCreate", "Create ANI && Test");
    createButton->setDefault(true); // Enter creates
    exitButton = button(this, "cmdExit", "Exit");

    auto* browse = new QVBoxLayout;
    browse->addWidget(volumeList);
    browse->addWidget(folderTree, 2);
    browse->addWidget(fileList, 1);
    auto* moves = new QVBoxLayout;
    moves->addStretch(1);
    for (QPushButton* b : {addButton, addAllButton, deleteButton, deleteAllButton})
        moves->addWidget(b);
    moves->addWidget(framePreview, 0, Qt::AlignHCenter);
    moves->addStretch(1);
    auto* interval = new QHBoxLayout(intervalFrame);
    interval->addWidget(intervalLabel);
    interval->addWidget(intervalField);
    interval->addWidget(unitLabel);
    interval->addStretch(1);
    auto* list = new QVBoxLayout;
    list->addWidget(frameList, 1);
    list->addWidget(intervalFrame);
    auto* top = new QHBoxLayout;
    // The two outer columns share the spare width equally, while the buttons between them keep
    // their natural width.
    top->addLayout(browse, 3);
    top->addLayout(moves);
    top->addLayout(list, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(createButton);
    buttons->addWidget(exitButton);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top, 1);
    v->addLayout(buttons);
    resize(720, 460);

    // The test is handed the preview label, so it can only be made once that label exists.
    m_test = new CursorTest(this, framePreview);

    // The activated signal comes only from the user's choice, not from setCurrentIndex, so
    // showFolder can set the volume without being called again from here. A root that can't be
    // read falls back to the file system root.
    connect(volumeList, &QComboBox::activated, this, [this] {
        const QString root = volumeList->currentText();
        showFolder(QDir(root).isReadable() ? root : QStringLiteral("/"));
    });
    connect(folderTree, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        showFolder(m_dirs->filePath(index));
        // Stored after showFolder, which sets both the folder and the volume that are saved.
        storeFolderSettings();
    });
    connect(fileList, &QListWidget::currentTextChanged, this, [this](const QString& name) {
        // The text is empty when no file is current, for instance once the list has been cleared.
        if (!name.isEmpty())
            preview(QDir(m_folder).filePath(name));
    });
    connect(fileList, &QListWidget::itemDoubleClicked, this, &AniBuilderWindow::addClicked);
    connect(frameList, &QTableWidget::currentCellChanged, this, [this](int row) {
        // The row is -1 when no cell is current, and addFrame inserts a row before it gives it an
        // item, so both are checked before the path is read.
        if (row >= 0 && frameList->item(row, 0))
            preview(frameList->item(row, 0)->data(Qt::UserRole).toString());
    });
    connect(addButton, &QPushButton::clicked, this, &AniBuilderWindow::addClicked);
    connect(addAllButton, &QPushButton::clicked, this, &AniBuilderWindow::addAllClicked);
    connect(deleteButton, &QPushButton::clicked, this, &AniBuilderWindow::deleteClicked);
    connect(deleteAllButton, &QPushButton::clicked, this, &AniBuilderWindow::deleteAllClicked);
    connect(createButton, &QPushButton::clicked, this, [this] { createClicked(); });
    connect(exitButton, &QPushButton::clicked, this, &QDialog::accept);

    // The folder of the last visit; one that no longer exists is ignored.
    auto settings = core::openSettings();
    const QString saved = core::readSetting(*settings, core::setting::kBuilderFolder).toString();
    // Comes last because showFolder uses the tree, its model, the file list and the volume list.
    showFolder(!saved.isEmpty() && QDir(saved).exists() ? saved : QDir::homePath());
}

// Makes a folder the current one and brings the tree, the file list and the volume list into line
// with it. It leaves the frame table and the settings alone; callers that want the folder
// remembered store it themselves.
void AniBuilderWindow::showFolder(const QString& folder)
{
    // Made absolute because the volume match below compares path beginnings, and because the
    // frames take their full paths from this folder.
    m_folder = QDir(folder).absolutePath();
    const QModelIndex index = m_dirs->index(m_folder);
    if (index.isValid()) {
        folderTree->setCurrentIndex(index);
        folderTree->scrollTo(index);
    }
    fileList->clear();
    // The patterns come as one string separated by spaces, while entryList wants them as a list.
    // The files are sorted by name, which is also the order in which "add all" appends them.
    fileList->addItems(QDir(m_folder).entryList(document::fileFormat(document::Format::Cursor).patterns().split(QLatin1Char(' ')), QDir::Files, QDir::Name));
    for (int i = 0; i < volumeList->count(); ++i)
        if (m_folder.startsWith(volumeList->itemText(i)))
            volumeList->setCurrentIndex(i); // the longest matching volume comes last
}

void AniBuilderWindow::storeFolderSettings()
{
    auto settings = core::openSettings();
    core::writeSetting(*settings, core::setting::kBuilderFolder, m_folder);
    core::writeSetting(*settings, core::setting::kBuilderVolume, volumeList->currentText());
}

// Reads the paths from the data addFrame stores in column 0, not from the visible text, which is
// only the file name. Every row needs an item there, as it is used without a check.
QStringList AniBuilderWindow::frames() const
{
    QStringList out;
    for (int i = 0; i < frameList->rowCount(); ++i)
        out << frameList->item(i, 0)->data(Qt::UserRole).toString();
    return out;
}

// Nothing inside the list means that a frame takes the interval; nothing instead of the list means
// that the input was bad. Cells reading "", "50" give {nothing, 50}. A "0", "1.5" or "abc" makes
// its cell current, shows the message and ends the whole reading there, so one call reports one
// cell at most.
std::optional<std::vector<std::optional<int>>> AniBuilderWindow::durations()
{
    std::vector<std::optional<int>> out;
    for (int i = 0; i < frameList->rowCount(); ++i) {
        const QTableWidgetItem* cell = frameList->item(i, 1);
        const QString text = cell ? cell->text().trimmed() : QString();
        // Blank cells, including those holding only spaces, have to be caught before toInt, which
        // would report them as bad numbers.
        if (text.isEmpty()) {
            out.push_back(std::nullopt);
            continue;
        }
        bool ok = false;
        const int ms = text.toInt(&ok);
        if (!ok || ms < 1) {
            frameList->setCurrentCell(i, 1);
            showError(m_language.message(i18n::Message::IntervalTooShort));
            return std::nullopt;
        }
        out.push_back(ms);
    }
    return out;
}

// Appends a row without looking for the same path among the others, so a file can be added several
// times to appear as several frames. The time starts out empty, which means the interval.
void AniBuilderWindow::addFrame(const QString& path)
{
    const int row = frameList->rowCount();
    frameList->insertRow(row);
    auto* name = new QTableWidgetItem(QFileInfo(path).fileName());
    // The full path travels with the item; frames() and the preview both read it from here.
    name->setData(Qt::UserRole, path);
    name->setToolTip(path);
    name->setFlags(name->flags() & ~Qt::ItemIsEditable);
    frameList->setItem(row, 0, name);
    auto* duration = new QTableWidgetItem;
    duration->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    frameList->setItem(row, 1, duration);
}

// A file that can't be read or decoded leaves the earlier picture standing and shows no message,
// since merely moving through a list should not raise prompts.
void AniBuilderWindow::preview(const QString& path)
{
    const auto bytes = files::readFileBytes(path);
    if (!bytes.ok())
        return;
    const auto picture = formats::decodeCursorImage(bytes.value);
    // Scaled to 64 at most, which leaves room for the frame of the 72-pixel label; a 48 x 24
    // picture becomes 64 x 32.
    if (picture.ok())
        framePreview->setPixmap(QPixmap::fromImage(picture.value.image).scaled(64, 64, Qt::KeepAspectRatio));
}

void AniBuilderWindow::showError(const QString& text, bool warning)
{
    m_prompts.message(text, kTitle, core::Buttons::Ok, warning ? core::Icon::Warning : core::Icon::Critical);
}

void AniBuilderWindow::addClicked()
{
    if (!fileList->currentItem()) {
        showError(m_language.message(i18n::Message::SelectFileToAdd), true);
        return;
    }
    addFrame(QDir(m_folder).filePath(fileList->currentItem()->text()));
}

// Adds every listed file, selected or not, after the frames already there; an empty list adds
// nothing.
void AniBuilderWindow::addAllClicked()
{
    for (int i = 0; i < fileList->count(); ++i)
        addFrame(QDir(m_folder).filePath(fileList->item(i)->text()));
}

// Removes the current frame and picks another, so that the button can be pressed repeatedly.
// Removing row 3, for example, makes row 2 current, and the change of row updates the preview
// through the table's signal.
void AniBuilderWindow::deleteClicked()
{
    const int p = frameList->currentRow();
    if (p < 0)
        return;
    frameList->removeRow(p);
    // Counted after the removal, while p is still the row's number from before it.
    const int count = frameList->rowCount();
    if (p > 0)
        frameList->setCurrentCell(p - 1, 0);
    else if (p < count - 1)
        frameList->setCurrentCell(p + 1, 0);
    else if (count > 0)
        frameList->setCurrentCell(0, 0);
    else
        frameList->setCurrentCell(-1, -1);
}

// Dropping the rows also drops the paths and times held by their items. The preview keeps its last
// picture.
void AniBuilderWindow::deleteAllClicked()
{
    frameList->setRowCount(0);
}

// Runs its checks from cheap to costly: the interval, the presence of frames, their own times, and
// only then the question for a target. Each failure, and a cancelled prompt, ends with an empty
// string; the path is returned only once the file has been written.
QString AniBuilderWindow::createClicked()
{
    const auto rate = ani::displayRate(intervalField->text());
    if (!rate) {
        showError(m_language.message(i18n::Message::IntervalTooShort));
        return {};
    }
    if (frameList->rowCount() == 0) {
        showError(m_language.message(i18n::Message::NoFrames), true);
        return {};
    }
    const auto own = durations();
    if (!own)
        return {};
    // A frame with a time of its own is shown that long; the others take the interval.
    std::vector<std::uint32_t> rates;
    // The rates stay empty when no frame has a time of its own, and the single interval passed
    // along then serves them all. Otherwise there must be one rate per frame in table order: times
    // of {80, nothing, 200} give the first and third their own jiffies and the second the
    // interval's rate.
    if (std::any_of(own->begin(), own->end(), [](const std::optional<int>& d) { return d.has_value(); }))
        for (const std::optional<int>& d : *own)
            rates.push_back(d ? formats::msToJiffies(*d) : static_cast<std::uint32_t>(*rate));
    auto settings = core::openSettings();
    core::FileRequest request;
    request.title = windowTitle();
    request.filters = {m_language.filterName(QStringLiteral("AnimatedCursors"), QStringLiteral("Animated Cursors")) +
                       QStringLiteral(" (") +
                       document::fileFormat(document::Format::AnimatedCursor).patterns() + QLatin1Char(')')};
    request.fileName = QStringLiteral("My Ani");
    request.folder = core::readSetting(*settings, core::setting::kBuilderSaveFolder).toString();
    const auto answer = m_prompts.saveFile(request);
    if (!answer)
        return {};
    const QString target = answer->path;
    // Keeps the part up to and including the last slash, so "/home/me/My Ani" is stored as
    // "/home/me/". This happens before the build, so the folder is remembered even if building or
    // writing fails.
    core::writeSetting(*settings, core::setting::kBuilderSaveFolder,
                       target.left(target.lastIndexOf(QLatin1Char('/')) + 1));

    // Everything is read and sized before the target is touched.
    const auto written = ani::buildAnimatedCursor(
        frames(), *rate,
        [&](const QString& path) -> std::optional<ani::FrameBytes> {
            auto bytes = files::readFileBytes(path);
            if (!bytes.ok()) {
                showError(path + QStringLiteral(": ") + QString::fromStdString(bytes.error.text));
                return std::nullopt;
            }
            // Moved, so that a frame's bytes are not copied on their way to the builder.
            return std::move(bytes.value);
        },
        ani::FrameFailure::StopAtFirst, rates);
    if (!written)
        return {};
    if (!written->ok()) {
        showError(QString::fromStdString(written->error.text));
        return {};
    }
    // The error counts as true when writing failed; the pointer test is not started then.
    if (const core::Error e = files::writeFileAtomically(target, written->value)) {
        showError(e.qtext());
        return {};
    }
    // Read back from the bytes in memory, not from the file. If that fails, only the test is left
    // out: the file has been written, so its path is still returned.
    const auto cursor = formats::readAnimatedCursor(written->value);
    if (cursor.ok())
        m_test->start(cursor.value);
    return target;
}

} // namespace vrem::ui
