/*
 * Puts each question to the user in a dialog, waits for it to close and turns the outcome into a
 * plain value; where the answer is optional, an empty one means that the user backed out. The
 * editor's own dialogs are dressed in language and skin just before they run. Some are built
 * afresh for each question, while others are kept in QPointers that become null on deletion, so
 * the next question builds a new one. Picture import alone waits in an event loop of its own
 * beside the working editor, and a second import is turned away while one is pending.
 */
#include "shell/qt_prompts.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QHBoxLayout>
#include <QDialogButtonBox>

#include "mainwindow/colour_swatch.h"
#include "shell/file_dialog.h"
#include "skin/skin.h"
#include "i18n/apply_language.h"
#include "i18n/language_pack.h"
#include "files/save_options_dialog.h"
#include "files/hotspot_dialog.h"
#include "effects/effect_dialogs.h"
#include "files/icon_size_dialog.h"
#include "import/import_window.h"
#include "tools/text_dialog.h"
#include "shell/plain_file_icons.h"

#include <QEventLoop>
#include <QRadioButton>
#include <QListWidget>

namespace vrem::ui {

// Skin and language are borrowed, not deleted here. Either may be null: dialogs then keep their
// built-in look or their English texts.
QtPrompts::QtPrompts(QWidget* parent, Skin* skin, const i18n::LanguagePack* language)
    : m_parent(parent), m_skin(skin), m_language(language)
{
}

QtPrompts::~QtPrompts() = default;

// Language and skin are applied at each showing, to kept dialogs as well. Push buttons are found
// at any depth and skinned here; frames, labels and other controls are left to the caller.
void QtPrompts::dress(QWidget* dialog, const char* formElement)
{
    if (m_language)
        translateWindow(dialog, *m_language);
    if (m_skin) {
        m_skin->skinWindow(dialog);
        m_skin->skinControlAs(QString::fromLatin1(formElement), dialog);
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            m_skin->skinControlAs(QStringLiteral("Button"), b);
    }
}

void QtPrompts::dress(QWidget* dialog, const char* formElement, const char* titleKey)
{
    // Read before dressing, because the translation may replace the window title; it is the
    // fallback text for the lookup and the title when there is no language.
    const QString englishTitle = dialog->windowTitle();
    dress(dialog, formElement);
    dialog->setWindowTitle(m_language ? m_language->caption(dialog->objectName(), QString::fromLatin1(titleKey),
                                                            englishTitle)
                                      : englishTitle);
}

core::Answer QtPrompts::message(const QString& text, const QString& title, core::Buttons buttons, core::Icon icon)
{
    QMessageBox box(m_parent);
    box.setWindowTitle(title);
    box.setText(text);
    switch (icon) {
    case core::Icon::Information: box.setIcon(QMessageBox::Information); break;
    case core::Icon::Question: box.setIcon(QMessageBox::Question); break;
    case core::Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case core::Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    case core::Icon::None: break;
    }
    switch (buttons) {
    case core::Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case core::Buttons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case core::Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case core::Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    // Whatever is not Yes, No or Ok counts as Cancel.
    switch (box.exec()) {
    case QMessageBox::Yes: return core::Answer::Yes;
    case QMessageBox::No: return core::Answer::No;
    case QMessageBox::Ok: return core::Answer::Ok;
    default: return core::Answer::Cancel;
    }
}

namespace {

std::optional<core::FileAnswer> runFileDialog(QWidget* parent, const core::FileRequest& r, QFileDialog::AcceptMode mode)
{
    QFileDialog dlg(parent);
    dlg.setAcceptMode(mode);
    // Opening needs a file that exists; saving may also name a new one.
    dlg.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    setUpFileDialog(dlg, r);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return std::nullopt;
    // The filter goes back as its index in the request. A filter that is not found there gives -1,
    // which is raised to 0, so a request without filters answers 0.
    return core::FileAnswer{dlg.selectedFiles().front(),
                            static_cast<int>(std::max<qsizetype>(0, r.filters.indexOf(dlg.selectedNameFilter())))};
}

} // namespace

std::optional<core::FileAnswer> QtPrompts::openFile(const core::FileRequest& request)
{
    return runFileDialog(m_parent, request, QFileDialog::AcceptOpen);
}

std::optional<core::FileAnswer> QtPrompts::saveFile(const core::FileRequest& request)
{
    return runFileDialog(m_parent, request, QFileDialog::AcceptSave);
}

std::optional<core::Colour> QtPrompts::chooseColour(core::Colour initial)
{
    const QColor c = QColorDialog::getColor(QColor::fromRgb(core::toQRgb(initial)), m_parent);
    // QColorDialog reports a cancelled choice as an invalid colour.
    if (!c.isValid())
        return std::nullopt;
    return core::RGB(c.red(), c.green(), c.blue());
}

std::optional<core::FontChoice> QtPrompts::chooseFont(const QFont& initial, core::Colour colour)
{
    // The font dialog with a colour choice beside it, like the font dialogs with effects.
    QDialog dlg(m_parent);
    // Opened from the text dialog: its texts are in that dialog's section.
    const auto text = [this](const char* key, const char* english) {
        return m_language ? m_language->caption(QStringLiteral("Form4"), QString::fromLatin1(key), QString::fromUtf8(english))
                          : QString::fromUtf8(english);
    };
    dlg.setWindowTitle(text("FontTitle", "Font"));
    auto* fonts = new QFontDialog(initial, &dlg);
    // The font dialog is embedded, so its own buttons go and the row below decides for both font
    // and colour. A native dialog could not be placed inside another window.
    fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    // Clears the dialog's window flag; otherwise it would open as a window of its own instead of
    // taking its place in the layout.
    fonts->setWindowFlags(Qt::Widget);
    auto* swatch = new ColourSwatch(colour, &dlg);
    swatch->setFixedSize(40, 22);
    auto* pick = new QPushButton(text("cmdFontColour", "Colour..."), &dlg);
    // Cancelling the colour dialog leaves the swatch as it was. The swatch itself holds the chosen
    // colour until OK.
    QObject::connect(pick, &QPushButton::clicked, &dlg, [this, swatch] {
        if (auto c = chooseColour(swatch->colour()))
            swatch->setColour(*c);
    });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addWidget(swatch);
    row->addWidget(pick);
    row->addStretch(1);
    row->addWidget(buttons);
    auto* v = new QVBoxLayout(&dlg);
    v->addWidget(fonts);
    v->addLayout(row);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    // currentFont() follows the selection; selectedFont() would be filled only if the embedded
    // dialog were itself accepted, which its missing buttons prevent.
    return core::FontChoice{fonts->currentFont(), swatch->colour()};
}

std::optional<core::TextSettings> QtPrompts::editText(core::Colour pressColour)
{
    // Null on first use, and again after the dialog has been deleted below or along with its
    // parent.
    if (!m_textDialog)
        m_textDialog = new TextDialog(*this, m_parent);
    m_textDialog->setTextColour(pressColour);
    dress(m_textDialog, "smallForm");
    const bool ok = m_textDialog->exec() == QDialog::Accepted;
    // Taken before the dialog may be deleted, and handed out only if it was accepted.
    const core::TextSettings settings = m_textDialog->settings();
    if (m_textDialog->closedByFrame())
        delete m_textDialog; // closing through the frame starts the next use afresh
    if (!ok)
        return std::nullopt;
    return settings;
}

std::optional<int> QtPrompts::saveOptions(bool softPixels)
{
    if (!m_saveOptions)
        m_saveOptions = new SaveOptionsDialog(m_parent);
    // Soft pixels preselect 32 bits at each showing. Without them nothing is set here, so a kept
    // dialog shows the depth chosen last time.
    if (softPixels)
        m_saveOptions->thirtyTwoBits->setChecked(true);
    dress(m_saveOptions, "smallForm");
    if (m_skin)
        m_skin->skinControlAs(QStringLiteral("Frame"), m_saveOptions->depthFrame);
    m_saveOptions->loadColourChoices();
    if (m_saveOptions->exec() != QDialog::Accepted) {
        delete m_saveOptions; // Cancel discards the choice: the next Save As starts at 8 bits
        return std::nullopt;
    }
    // Reached only after OK, so a cancelled dialog stores no colour choices.
    m_saveOptions->storeColourChoices();
    return m_saveOptions->depth();
}

std::optional<QPoint> QtPrompts::chooseHotspot(std::span<const std::uint8_t> icon)
{
    // Every cursor save starts without a hotspot.
    HotspotDialog dialog(std::vector<std::uint8_t>(icon.begin(), icon.end()), *this, m_language, m_parent);
    dress(&dialog, "smallForm");
    if (m_skin)
        for (QLabel* l : {dialog.xLabel, dialog.yLabel, dialog.pixelHint, dialog.testHint})
            m_skin->skinControlAs(QStringLiteral("Label"), l);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Read while the dialog still exists; it goes when this method returns.
    return dialog.hotspot();
}

std::optional<QSize> QtPrompts::iconSize()
{
    if (!m_iconSize)
        m_iconSize = new IconSizeDialog(*this, m_language, m_parent);
    dress(m_iconSize, "smallForm");
    if (m_skin) {
        m_skin->skinControlAs(QStringLiteral("Frame"), m_iconSize->sizeFrame);
        m_skin->skinControlAs(QStringLiteral("Label"), m_iconSize->heightLabel);
        m_skin->skinControlAs(QStringLiteral("Label"), m_iconSize->widthLabel);
    }
    // Unlike the save options, this dialog is kept after Cancel too, and the next call shows the
    // same one.
    if (m_iconSize->exec() != QDialog::Accepted)
        return std::nullopt;
    return m_iconSize->chosen();
}

std::optional<core::Surface> QtPrompts::importPicture(const QImage& picture, QSize target, core::Colour transparent,
                                                      const QString& transparentLabel)
{
    // The event loop below lets the editor ask for another import while this call still waits. The
    // earlier window is then brought forward and the new request ends without a picture.
    if (raisePendingImport())
        return std::nullopt; // the waiting one's choice would otherwise overwrite this one's
    import::ImportModel model(picture, target, transparent);
    // Declared after the model, so the window is destroyed first and the model outlives it.
    ImportWindow window(model, *this, m_language, transparentLabel, m_parent);
    // The QPointer clears itself when the window is destroyed, so no return path has to reset it.
    m_import = &window;
    if (m_skin) {
        m_skin->skinWindow(&window);
        m_skin->skinControlAs(QStringLiteral("Frame"), window.fitFrame);
        for (QWidget* w : std::initializer_list<QWidget*>{window.areaHint, window.previewHint})
            m_skin->skinControlAs(QStringLiteral("Label"), w);
        for (QWidget* w : std::initializer_list<QWidget*>{window.fillOption, window.ratioOption})
            m_skin->skinControlAs(QStringLiteral("Radio"), w);
        for (QWidget* w : std::initializer_list<QWidget*>{window.importButton, window.cancelButton})
            m_skin->skinControlAs(QStringLiteral("Button"), w);
    }
    // Not modal: the editor's other windows keep working while the caller waits here.
    QEventLoop wait;
    // Connected before the window is shown; the loop has no other exit here, so finishing the
    // window is what lets the caller go on.
    QObject::connect(&window, &ImportWindow::finished, &wait, &QEventLoop::quit);
    // Centres the window over the parent: with the parent's centre at (500, 400) and a window 401
    // by 301, whose own centre is (200, 150), the corner goes to (300, 250).
    if (m_parent)
        window.move(m_parent->geometry().center() - window.rect().center());
    window.show();
    wait.exec();
    if (!window.accepted())
        return std::nullopt;
    // The picture is made only now, from the model and the aspect choice still held by the closed
    // window.
    return model.result(window.aspectRatio());
}

bool QtPrompts::raisePendingImport()
{
    // A window already hidden but not yet destroyed is no longer pending.
    if (!m_import || !m_import->isVisible())
        return false;
    m_import->raise();
    m_import->activateWindow();
    return true;
}

} // namespace vrem::ui

namespace vrem::ui {

std::optional<core::DropShadowSettings> QtPrompts::dropShadow(const core::DropShadowSettings& initial)
{
    // Built anew each time from the caller's settings, so nothing is remembered here between uses.
    DropShadowDialog dialog(*this, initial, m_parent);
    dress(&dialog, "smallForm", "ShadowTitle");
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.settings();
}

std::optional<core::GlowSettings> QtPrompts::outlineGlow(const core::GlowSettings& initial)
{
    GlowDialog dialog(*this, initial, m_parent);
    dress(&dialog, "smallForm", "GlowTitle");
    // The title is looked up under this key in the section named by the dialog's objectName.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.settings();
}

} // namespace vrem::ui
