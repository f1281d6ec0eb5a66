/*
 * Builds the dialog that loads an animated cursor, lists its steps and starts the pointer test
 * with it. openClicked asks for a path and stores the folder for next time, then hands over to
 * openFile, which parses the bytes, swaps the new cursor in and starts the test. The list holds no
 * row texts: the model calls back into stepText, which reads m_cursor. The model's row count and
 * m_cursor therefore have to change together.
 */
#include "ani/ani_viewer_window.h"

#include "core/settings_keys.h"
#include "i18n/language_pack.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include "document/file_formats.h"
#include "formats/ani_reader.h"
#include "ani/cursor_test.h"
#include "ani/step_list_model.h"
#include "core/app_paths.h"
#include "core/error.h"
#include "core/prompts.h"
#include "files/file_bytes.h"
#include "core/memory_budget.h"
#include "formats/xcursor.h"
#include "formats/xcursor_animation.h"

namespace vrem::ui {

AniViewerWindow::AniViewerWindow(core::Prompts& prompts, const i18n::LanguagePack& language, QWidget* parent)
    : QDialog(parent), m_prompts(prompts), m_language(language)
{
    setObjectName(QStringLiteral("ViewAni"));
    setWindowTitle(QStringLiteral("View Animated Cursor"));
    openButton = new QPushButton(QStringLiteral("Open .ani file"), this);
    openButton->setObjectName(QStringLiteral("cmdOpen"));
    exitButton = new QPushButton(QStringLiteral("Exit"), this);
    exitButton->setObjectName(QStringLiteral("cmdExit"));
    preview = new QLabel(this);
    preview->setObjectName(QStringLiteral("picPreview"));
    preview->setFixedSize(140, 140);
    preview->setAlignment(Qt::AlignCenter);
    preview->setFrameShape(QFrame::StyledPanel);
    frameList = new QListView(this);
    frameList->setObjectName(QStringLiteral("lstFrames"));
    frameList->setUniformItemSizes(true);
    frameList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view calls this back for each role it wants of a row; roles other than the text get an
    // empty QVariant, which leaves the view its defaults.
    m_steps = new StepListModel(this, [this](int row, int role) {
        return role == Qt::DisplayRole ? QVariant(stepText(row)) : QVariant();
    });
    frameList->setModel(m_steps);
    auto* top = new QHBoxLayout;
    top->addWidget(preview);
    top->addWidget(frameList, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(openButton);
    buttons->addStretch(1);
    buttons->addWidget(exitButton);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top, 1);
    v->addLayout(buttons);
    resize(420, 240);
    m_test = new CursorTest(this, preview);
    connect(openButton, &QPushButton::clicked, this, [this] { openClicked(); });
    connect(exitButton, &QPushButton::clicked, this, &QDialog::accept);
}

bool AniViewerWindow::openClicked()
{
    auto settings = core::openSettings();
    core::FileRequest request;
    request.title = windowTitle();
    request.filters = {m_language.filterName(QStringLiteral("AnimatedCursors"), QStringLiteral("Animated Cursors")) +
                       QStringLiteral(" (") +
                       document::fileFormat(document::Format::AnimatedCursor).patterns() + QLatin1Char(')')};
    const QString dir = core::readSetting(*settings, core::setting::kViewAniFolder).toString();
    const QString index = core::readSetting(*settings, core::setting::kViewAniFilter).toString();
    // The stored folder is used when both values exist. The request offers a single filter, so
    // index 0 is the one to choose whatever number was stored.
    if (!dir.isEmpty() && !index.isEmpty()) {
        request.folder = dir;
        request.filterIndex = 0;
    }
    const auto answer = m_prompts.openFile(request);
    if (!answer)
        return false;
    // Keeps the trailing slash: "/a/b/x.ani" is stored as "/a/b/". Both settings are written
    // before the file is read, so the folder is remembered even if reading fails.
    core::writeSetting(*settings, core::setting::kViewAniFolder,
                       answer->path.left(answer->path.lastIndexOf(QLatin1Char('/')) + 1));
    core::writeSetting(*settings, core::setting::kViewAniFilter,
                       QString::number(answer->filterIndex + 1));
    return openFile(answer->path);
}

bool AniViewerWindow::openFile(const QString& path)
{
    // Folds each outcome into one Result. Running out of memory while reading or decoding becomes
    // an ordinary failure, so it ends in the warning box below and not in an exception passing
    // through Qt's event handling.
    const auto cursor = [&] {
        using R = core::Result<formats::AnimatedCursor>;
        try {
            const auto bytes = files::readFileBytes(path);
            if (!bytes.ok())
                return R::failure(bytes.error);
            // The bytes decide the format, not the file name's extension.
            if (formats::isXcursor(bytes.value)) {
                // An X cursor's frames of one size play as the steps of an animated cursor.
                const auto frames = formats::readXcursor(bytes.value);
                if (!frames.ok())
                    return R::failure(frames.error);
                return R{formats::xcursorAnimation(frames.value), {}};
            }
            return formats::readAnimatedCursor(bytes.value);
        } catch (const std::bad_alloc&) {
            return R::failure(core::ErrorCode::TooLarge, core::kOutOfMemory);
        }
    }();
    if (!cursor.ok()) {
        m_prompts.message(core::errorMessage(cursor.error), QString(), core::Buttons::Ok, core::Icon::Warning);
        return false;
    }
    // The cursor is replaced between the model's begin and end of reset, so the view cannot ask
    // for rows of the new count from the old cursor. A failed read has returned by now and leaves
    // the former list in place.
    m_steps->reset(static_cast<int>(cursor.value.sequence.size()), [&] {
        m_cursor = cursor.value;
    });
    m_test->start(cursor.value);
    return true;
}

int AniViewerWindow::stepCount() const
{
    return m_steps->rowCount();
}

QString AniViewerWindow::stepText(int step) const
{
    const auto i = static_cast<std::size_t>(step);
    if (step < 0 || i >= m_cursor.sequence.size())
        return {};
    // The sequence maps a step to its frame. Just the step is range-checked here: sequence entries
    // must index frames, and rates must hold one entry per step.
    const auto& frame = m_cursor.frames[static_cast<std::size_t>(m_cursor.sequence[i])];
    // Steps and frames are shown from 1. Rates count sixtieths of a second: 6 gives 6 * 1000 / 60
    // = 100 ms, and 0 is taken as 1, giving 16 ms. The product is 64-bit because a large 32-bit
    // rate times 1000 would overflow.
    return QStringLiteral("%1: frame %2, %3 x %4, %5 ms")
        .arg(i + 1)
        .arg(m_cursor.sequence[i] + 1)
        .arg(frame.picture.image.width())
        .arg(frame.picture.image.height())
        .arg(std::uint64_t{std::max<std::uint32_t>(1, m_cursor.rates[i])} * 1000 / 60);
}

} // namespace vrem::ui
