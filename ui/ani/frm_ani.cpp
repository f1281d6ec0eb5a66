/*
 * Gathers cursor files from a browsed folder into an ordered list, writes them as one animated
 * cursor and tries the result as the pointer. showFolder sets m_folder and refills fleFile; the
 * add handlers join the two into full paths, which addFrame stores in lstFiles and frames reads
 * back in order. cmdCreate_Click checks the interval and the list, asks for a target, builds the
 * file in memory, writes it and starts m_test. Selecting a row in either list calls preview, which
 * shares picPrev with the test.
 */
#include "ani/frm_ani.h"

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
#include <QTreeView>
#include <QVBoxLayout>

#include "formats/ani_reader.h"
#include "formats/cursor_image.h"
#include "ani/cursor_test.h"
#include "ani/ani_builder.h"
#include "ani/display_rate.h"
#include "core/app_paths.h"
#include "core/prompts.h"
#include "files/file_bytes.h"
#include "files/file_writer.h"
#include "i18n/language_pack.h"

namespace vrem::ui {

namespace {

const QString kTitle = QStringLiteral(" Vellumarine ");

QPushButton* button(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    // Push buttons in a dialog are auto-default, so one with the focus would take Enter; turning
    // this off leaves Enter to the single default button.
    b->setAutoDefault(false);
    return b;
}

} // namespace

FrmAni::FrmAni(core::Prompts& prompts, const i18n::LanguagePack& language, QWidget* parent)
    : QDialog(parent), m_prompts(prompts), m_language(language)
{
    setObjectName(QStringLiteral("frmAni"));
    setWindowTitle(QStringLiteral("Create Animated Cursor"));

    drvDrive = new QComboBox(this);
    drvDrive->setObjectName(QStringLiteral("drvDrive"));
    // Volumes that are not ready, such as an empty drive, are left out, as they have no folders to
    // show.
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady())
            drvDrive->addItem(volume.rootPath());
    m_dirs = new QFileSystemModel(this);
    m_dirs->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_dirs->setRootPath(QStringLiteral("/"));
    drDir = new QTreeView(this);
    drDir->setObjectName(QStringLiteral("drDir"));
    drDir->setModel(m_dirs);
    // Column 0 holds the name; size, type and date are hidden, leaving a plain folder tree.
    for (int c = 1; c < m_dirs->columnCount(); ++c)
        drDir->hideColumn(c);
    drDir->header()->hide();
    fleFile = new QListWidget(this);
    fleFile->setObjectName(QStringLiteral("fleFile"));
    picPrev = new QLabel(this);
    picPrev->setObjectName(QStringLiteral("picPrev"));
    picPrev->setFixedSize(72, 72);
    picPrev->setAlignment(Qt::AlignCenter);
    picPrev->setFrameShape(QFrame::StyledPanel);
    lstFiles = new QListWidget(this);
    lstFiles->setObjectName(QStringLiteral("lstFiles"));
    cmdAdd = button(this, "cmdAdd", "->");
    cmdAddAll = button(this, "cmdAddAll", "->>>");
    cmdDelete = button(this, "cmdDelete", "<-");
    cmdDeleteAll = button(this, "cmdDeleteAll", "<<<-");
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Label1 = new QLabel(QStringLiteral("Time Interval:"), Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtInterval = new QLineEdit(QStringLiteral("10"), Frame1);
    txtInterval->setObjectName(QStringLiteral("txtInterval"));
    txtInterval->setMaximumWidth(80);
    Label2 = new QLabel(QStringLiteral("msecs."), Frame1);
    Label2->setObjectName(QStringLiteral("Label2"));
    // The doubled ampersand shows as one; a single one would mark a keyboard shortcut instead.
    cmdCreate = button(this, "cmdCreate", "Create ANI && Test");
    cmdCreate->setDefault(true); // Enter creates
    cmdExit = button(this, "cmdExit", "Exit");

    auto* browse = new QVBoxLayout;
    browse->addWidget(drvDrive);
    browse->addWidget(drDir, 2);
    browse->addWidget(fleFile, 1);
    auto* moves = new QVBoxLayout;
    moves->addStretch(1);
    for (QPushButton* b : {cmdAdd, cmdAddAll, cmdDelete, cmdDeleteAll})
        moves->addWidget(b);
    moves->addWidget(picPrev, 0, Qt::AlignHCenter);
    moves->addStretch(1);
    auto* interval = new QHBoxLayout(Frame1);
    interval->addWidget(Label1);
    interval->addWidget(txtInterval);
    interval->addWidget(Label2);
    interval->addStretch(1);
    auto* list = new QVBoxLayout;
    list->addWidget(lstFiles, 1);
    list->addWidget(Frame1);
    auto* top = new QHBoxLayout;
    top->addLayout(browse, 3);
    top->addLayout(moves);
    top->addLayout(list, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdCreate);
    buttons->addWidget(cmdExit);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top, 1);
    v->addLayout(buttons);
    resize(720, 460);

    // Needs picPrev to exist already. The dialog itself is the window that holds the mouse during
    // a test.
    m_test = new CursorTest(this, picPrev);

    // activated comes only from a choice by the user, so the setCurrentIndex call in showFolder
    // does not lead back here. A root that cannot be read falls back to "/".
    connect(drvDrive, &QComboBox::activated, this, [this] {
        const QString root = drvDrive->currentText();
        showFolder(QDir(root).isReadable() ? root : QStringLiteral("/"));
    });
    connect(drDir, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        showFolder(m_dirs->filePath(index));
        storeFolderSettings();
    });
    // Clearing the list in showFolder can report an empty name, which would otherwise make preview
    // try to read the folder itself.
    connect(fleFile, &QListWidget::currentTextChanged, this, [this](const QString& name) {
        if (!name.isEmpty())
            preview(QDir(m_folder).filePath(name));
    });
    connect(fleFile, &QListWidget::itemDoubleClicked, this, &FrmAni::cmdAdd_Click);
    // The row is -1 when nothing is selected, for example after the last frame is deleted.
    connect(lstFiles, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            preview(lstFiles->item(row)->data(Qt::UserRole).toString());
    });
    connect(cmdAdd, &QPushButton::clicked, this, &FrmAni::cmdAdd_Click);
    connect(cmdAddAll, &QPushButton::clicked, this, &FrmAni::cmdAddAll_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &FrmAni::cmdDelete_Click);
    connect(cmdDeleteAll, &QPushButton::clicked, this, &FrmAni::cmdDeleteAll_Click);
    connect(cmdCreate, &QPushButton::clicked, this, [this] { cmdCreate_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::accept);

    // The folder of the last visit; one that no longer exists is ignored.
    auto settings = core::openSettings();
    const QString saved = settings->value(QStringLiteral("ComDiaSettings/drDirSetting")).toString();
    showFolder(!saved.isEmpty() && QDir(saved).exists() ? saved : QDir::homePath());
}

// Brings the tree, the file list and the volume box in line with one folder. It does not store the
// folder; the tree's click handler does that separately through storeFolderSettings.
void FrmAni::showFolder(const QString& folder)
{
    m_folder = QDir(folder).absolutePath();
    const QModelIndex index = m_dirs->index(m_folder);
    if (index.isValid()) {
        drDir->setCurrentIndex(index);
        drDir->scrollTo(index);
    }
    fleFile->clear();
    // Name filters ignore case unless told otherwise, so "A.CUR" is listed too. The sorting by
    // name is also the order in which cmdAddAll_Click adds the frames.
    fleFile->addItems(QDir(m_folder).entryList({QStringLiteral("*.cur")}, QDir::Files, QDir::Name));
    for (int i = 0; i < drvDrive->count(); ++i)
        if (m_folder.startsWith(drvDrive->itemText(i)))
            drvDrive->setCurrentIndex(i); // the longest matching volume comes last
}

// Call it after showFolder, which sets both m_folder and the volume box that are stored here.
void FrmAni::storeFolderSettings()
{
    auto settings = core::openSettings();
    settings->setValue(QStringLiteral("ComDiaSettings/drDirSetting"), m_folder);
    settings->setValue(QStringLiteral("ComDiaSettings/drvDriveSetting"), drvDrive->currentText());
}

// The paths come from the item data, since the visible text is only the file name. A file added
// twice appears twice.
QStringList FrmAni::frames() const
{
    QStringList out;
    for (int i = 0; i < lstFiles->count(); ++i)
        out << lstFiles->item(i)->data(Qt::UserRole).toString();
    return out;
}

void FrmAni::addFrame(const QString& path)
{
    // Giving the list as parent appends the item and makes the list its owner. Two files of the
    // same name from different folders stay distinct through the path stored below.
    auto* item = new QListWidgetItem(QFileInfo(path).fileName(), lstFiles);
    item->setData(Qt::UserRole, path);
    item->setToolTip(path);
}

// A file that cannot be read or decoded is passed over without a message, and the earlier picture
// stays. Others are fitted into 64 x 64, inside the 72 x 72 box: 32 x 16 is shown as 64 x 32.
void FrmAni::preview(const QString& path)
{
    const auto bytes = files::readFileBytes(path);
    if (!bytes.ok())
        return;
    const auto picture = formats::decodeCursorImage(bytes.value);
    if (picture.ok())
        picPrev->setPixmap(QPixmap::fromImage(picture.value.image).scaled(64, 64, Qt::KeepAspectRatio));
}

// The critical icon is the default; the callers here ask for a warning when the user has not
// chosen a file or added a frame.
void FrmAni::showError(const QString& text, bool warning)
{
    m_prompts.message(text, kTitle, core::Buttons::Ok, warning ? core::Icon::Warning : core::Icon::Critical);
}

// Also runs on a double click in fleFile. The item holds only a name, so m_folder must still be
// the folder that was listed.
void FrmAni::cmdAdd_Click()
{
    if (!fleFile->currentItem()) {
        showError(QStringLiteral("You must select a file to add !"), true);
        return;
    }
    addFrame(QDir(m_folder).filePath(fleFile->currentItem()->text()));
}

void FrmAni::cmdAddAll_Click()
{
    for (int i = 0; i < fleFile->count(); ++i)
        addFrame(QDir(m_folder).filePath(fleFile->item(i)->text()));
}

void FrmAni::cmdDelete_Click()
{
    const int p = lstFiles->currentRow();
    if (p < 0)
        return;
    // takeItem gives up the list's ownership, so the item has to be deleted here. Deleting row 3
    // then selects row 2.
    delete lstFiles->takeItem(p);
    const int count = lstFiles->count();
    if (p > 0)
        lstFiles->setCurrentRow(p - 1);
    else if (p < count - 1)
        lstFiles->setCurrentRow(p + 1);
    else if (count > 0)
        lstFiles->setCurrentRow(0);
    else
        lstFiles->setCurrentRow(-1);
}

void FrmAni::cmdDeleteAll_Click()
{
    // Taking from the end means no remaining row has to move up.
    while (lstFiles->count() > 0)
        delete lstFiles->takeItem(lstFiles->count() - 1);
}

// Returns the path once the file is written, even if the test cannot start, and an empty string
// when a check fails, the user cancels, or building or writing fails.
QString FrmAni::cmdCreate_Click()
{
    // Both checks come before the file dialog, so the user is not asked for a name that could not
    // be used.
    const auto rate = ani::displayRate(txtInterval->text());
    if (!rate) {
        showError(m_language.message(30));
        return {};
    }
    if (lstFiles->count() == 0) {
        showError(m_language.message(31), true);
        return {};
    }
    auto settings = core::openSettings();
    core::FileRequest request;
    request.title = windowTitle();
    request.filters = {m_language.filterName(QStringLiteral("AnimatedCursors"), QStringLiteral("Animated Cursors")) +
                       QStringLiteral(" (*.ani)")};
    request.fileName = QStringLiteral("My Ani");
    request.folder = settings->value(QStringLiteral("ComDiaSettings/cdAniDirSetting")).toString();
    const auto answer = m_prompts.saveFile(request);
    if (!answer)
        return {};
    const QString target = answer->path;
    // "/a/b/c.ani" is stored as "/a/b/". It is stored before the building starts, so the folder is
    // remembered even if that fails.
    settings->setValue(QStringLiteral("ComDiaSettings/cdAniDirSetting"), target.left(target.lastIndexOf(QLatin1Char('/')) + 1));

    // Everything is read and sized before the target is touched.
    const auto written = ani::buildAnimatedCursor(
        frames(), *rate,
        [&](const QString& path) -> std::optional<ani::FrameBytes> {
            auto bytes = files::readFileBytes(path);
            // The message names the path, because the list can hold many files and only some may
            // be unreadable.
            if (!bytes.ok()) {
                showError(path + QStringLiteral(": ") + QString::fromStdString(bytes.error.message));
                return std::nullopt;
            }
            return std::move(bytes.value);
        },
        ani::FrameFailure::StopAtFirst);
    // No message is added here; the reader above has already shown its own for a file it could not
    // read.
    if (!written)
        return {};
    if (!written->ok()) {
        showError(QString::fromStdString(written->error.message));
        return {};
    }
    // A WriteError that tests true means the write failed, so the body is the failure path.
    if (const files::WriteError e = files::writeFileAtomically(target, written->value)) {
        showError(e.description);
        return {};
    }
    // The test reads back the same bytes that were written, from memory, so it plays the contents
    // of the new file and not the source frames.
    const auto cursor = formats::readAnimatedCursor(written->value);
    if (cursor.ok())
        m_test->start(cursor.value);
    return target;
}

} // namespace vrem::ui
