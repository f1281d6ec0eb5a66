/*
 * Picks an animated cursor file, decodes it, lists its playing steps and runs the animation in the
 * preview label. A click goes through cmdOpen_Click, which asks for the path and remembers its
 * folder in the settings, to openFile, which can also be called directly with a path. Only a
 * decoded cursor replaces the list and the running preview, so after a failure both stay as they
 * were.
 */
#include "ani/view_ani.h"

#include "i18n/language_pack.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include "formats/ani_reader.h"
#include "ani/cursor_test.h"
#include "core/app_paths.h"
#include "core/prompts.h"
#include "files/file_bytes.h"
#include "formats/memory_budget.h"

namespace vrem::ui {

ViewAni::ViewAni(core::Prompts& prompts, const i18n::LanguagePack& language, QWidget* parent)
    : QDialog(parent), m_prompts(prompts), m_language(language)
{
    setObjectName(QStringLiteral("ViewAni"));
    setWindowTitle(QStringLiteral("View Animated Cursor"));
    cmdOpen = new QPushButton(QStringLiteral("Open .ani file"), this);
    cmdOpen->setObjectName(QStringLiteral("cmdOpen"));
    cmdExit = new QPushButton(QStringLiteral("Exit"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    picPreview = new QLabel(this);
    picPreview->setObjectName(QStringLiteral("picPreview"));
    picPreview->setFixedSize(140, 140);
    picPreview->setAlignment(Qt::AlignCenter);
    picPreview->setFrameShape(QFrame::StyledPanel);
    lstFrames = new QListWidget(this);
    lstFrames->setObjectName(QStringLiteral("lstFrames"));
    auto* top = new QHBoxLayout;
    top->addWidget(picPreview);
    top->addWidget(lstFrames, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdOpen);
    buttons->addStretch(1);
    buttons->addWidget(cmdExit);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top, 1);
    v->addLayout(buttons);
    resize(420, 240);
    // The test draws into picPreview, so the label must exist before this line.
    m_test = new CursorTest(this, picPreview);
    connect(cmdOpen, &QPushButton::clicked, this, [this] { cmdOpen_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::accept);
}

bool ViewAni::cmdOpen_Click()
{
    auto settings = core::openSettings();
    core::FileRequest request;
    request.title = windowTitle();
    request.filters = {m_language.filterName(QStringLiteral("AnimatedCursors"), QStringLiteral("Animated Cursors")) +
                       QStringLiteral(" (*.ani)")};
    const QString dir = settings->value(QStringLiteral("ComDiaSettings/cdViewAniDirSetting")).toString();
    const QString index = settings->value(QStringLiteral("ComDiaSettings/cdViewAniIndexSetting")).toString();
    // The saved index only has to be present: with a single filter on offer, the request always
    // selects index 0.
    if (!dir.isEmpty() && !index.isEmpty()) {
        request.folder = dir;
        request.filterIndex = 0;
    }
    const auto answer = m_prompts.openFile(request);
    if (!answer)
        return false;
    // Keeps the trailing slash: "C:/cur/a.ani" is stored as "C:/cur/". Without a slash,
    // lastIndexOf gives -1 and an empty folder is stored, which the check above ignores next time.
    // This is saved before decoding, so a file that fails still updates the folder.
    settings->setValue(QStringLiteral("ComDiaSettings/cdViewAniDirSetting"),
                       answer->path.left(answer->path.lastIndexOf(QLatin1Char('/')) + 1));
    settings->setValue(QStringLiteral("ComDiaSettings/cdViewAniIndexSetting"), QString::number(answer->filterIndex + 1));
    return openFile(answer->path);
}

bool ViewAni::openFile(const QString& path)
{
    // The lambda runs at once, so running out of memory while reading or decoding becomes an
    // ordinary failed result and shares the error message below.
    const auto cursor = [&] {
        using R = formats::Result<formats::AnimatedCursor>;
        try {
            const auto bytes = files::readFileBytes(path);
            return bytes.ok() ? formats::readAnimatedCursor(bytes.value) : R::failure(bytes.error.code, bytes.error.message);
        } catch (const std::bad_alloc&) {
            return R::failure(formats::CodecErrorCode::TooLarge, formats::kOutOfMemory);
        }
    }();
    if (!cursor.ok()) {
        m_prompts.message(QStringLiteral("Error # ") + QString::number(static_cast<int>(cursor.error.code)) +
                              QStringLiteral(" - ") + QString::fromStdString(cursor.error.message),
                          QString(), core::Buttons::Ok, core::Icon::Warning);
        return false;
    }
    lstFrames->clear();
    // One row per step, not per stored frame: sequence {0, 1, 0} gives three rows, the last
    // reading "3: frame 1". Rates are indexed by step, so there must be one for each sequence
    // entry.
    for (std::size_t i = 0; i < cursor.value.sequence.size(); ++i) {
        const auto& frame = cursor.value.frames[static_cast<std::size_t>(cursor.value.sequence[i])];
        // Rates count sixtieths of a second. Multiplying first keeps precision in whole numbers:
        // 10 becomes 166 ms, and a rate of 0 counts as 1, giving 16 ms.
        lstFrames->addItem(QStringLiteral("%1: frame %2, %3 x %4, %5 ms")
                               .arg(i + 1)
                               .arg(cursor.value.sequence[i] + 1)
                               .arg(frame.picture.image.width())
                               .arg(frame.picture.image.height())
                               .arg(std::max<std::uint32_t>(1, cursor.value.rates[i]) * 1000 / 60));
    }
    m_test->start(cursor.value);
    return true;
}

} // namespace vrem::ui
