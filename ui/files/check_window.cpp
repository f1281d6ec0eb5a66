/*
 * Lists what is wrong with one icon file and can save a mended copy of it. A successful checkFile
 * stores the path, the bytes and the findings; showFindings draws the list and the summary from
 * those members. Because they are kept, applyLanguage can redraw in another language without
 * reading the file again, and mendClicked can mend the bytes in memory. After a save, mendClicked
 * runs checkFile on the copy, so the window moves on to it. findingText and whereText turn the
 * English findings into the language's wording and fall back to the English where that fails.
 */
#include "files/check_window.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/prompts.h"
#include "files/file_bytes.h"
#include "files/file_writer.h"
#include "i18n/language_pack.h"

namespace vrem::ui {

CheckWindow::CheckWindow(core::Prompts& prompts, const i18n::LanguagePack& language, QWidget* parent)
    : QDialog(parent), m_prompts(prompts), m_language(language)
{
    setObjectName(QStringLiteral("frmCheck"));
    summary = new QLabel(this);
    summary->setWordWrap(true);
    findingsList = new QTreeWidget(this);
    findingsList->setColumnCount(2);
    findingsList->setRootIsDecorated(false);
    findingsList->setWordWrap(true);
    findingsList->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    findingsList->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    findingsList->header()->setStretchLastSection(false);
    mendButton = new QPushButton(this);
    // Buttons in a dialog are auto-default unless told otherwise, and would take Enter when
    // focused. With this off, Enter stays with Close.
    mendButton->setAutoDefault(false);
    closeButton = new QPushButton(this);
    closeButton->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(mendButton);
    buttons->addStretch(1);
    buttons->addWidget(closeButton);
    auto* v = new QVBoxLayout(this);
    v->addWidget(summary);
    v->addWidget(findingsList, 1);
    v->addLayout(buttons);
    resize(640, 360);
    connect(mendButton, &QPushButton::clicked, this, [this] { mendClicked(); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    // Must come after the widgets are made, as it writes to them. m_path is still empty here, so
    // no findings are drawn yet.
    applyLanguage();
}

void CheckWindow::applyLanguage()
{
    setWindowTitle(text("frmCheck", "Check Icon"));
    findingsList->setHeaderLabels({text("colWhat", "Finding"), text("colWhere", "Where")});
    mendButton->setText(text("cmdMend", "Save a Mended Copy..."));
    closeButton->setText(text("cmdClose", "Close"));
    if (!m_path.isEmpty())
        showFindings();
}

// Keep this in step with the text() calls: a call with a new key needs that key listed here too.
QStringList CheckWindow::languageKeys()
{
    return {QStringLiteral("frmCheck"), QStringLiteral("colWhat"),    QStringLiteral("colWhere"),
            QStringLiteral("cmdMend"),  QStringLiteral("cmdClose"),   QStringLiteral("NoFindings"),
            QStringLiteral("Error"),    QStringLiteral("Errors"),     QStringLiteral("Warning"),
            QStringLiteral("Warnings"), QStringLiteral("Note"),       QStringLiteral("Notes"),
            QStringLiteral("Mended"),   QStringLiteral("NotOver")};
}

QStringList CheckWindow::placeKeys()
{
    return {QStringLiteral("WhereEntry"), QStringLiteral("WhereFrame"), QStringLiteral("WhereChunk")};
}

QString CheckWindow::text(const char* key, const char* english) const
{
    return m_language.caption(QStringLiteral("frmCheck"), QString::fromLatin1(key), QString::fromUtf8(english));
}

bool CheckWindow::checkFile(const QString& path)
{
    // Read into a local first, so a failed read leaves the previous file's path, bytes and
    // findings in place and on show.
    auto bytes = files::readFileBytes(path);
    if (!bytes.ok()) {
        m_prompts.message(bytes.error.qtext(), windowTitle(), core::Buttons::Ok, core::Icon::Warning);
        return false;
    }
    // The three members are replaced together, since showFindings and mendClicked take them as
    // belonging to the same file.
    m_path = path;
    m_bytes = std::move(bytes.value);
    m_findings = document::checkIconFile(m_bytes, document::Profile::Auto);
    showFindings();
    mendButton->setEnabled(!m_findings.empty());
    return true;
}

void CheckWindow::showFindings()
{
    findingsList->clear();
    int counts[3] = {0, 0, 0};
    const QIcon icons[3] = {style()->standardIcon(QStyle::SP_MessageBoxCritical),
                            style()->standardIcon(QStyle::SP_MessageBoxWarning),
                            style()->standardIcon(QStyle::SP_MessageBoxInformation)};
    // Made apart and added at once: added one by one, each row would lay out the whole list again.
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(m_findings.size()));
    for (const document::Finding& f : m_findings) {
        // The severity is used directly as an index, so its values must run 0 for errors, 1 for
        // warnings and 2 for notes, matching the order of icons and of the counts in the summary.
        // Another severity would need both arrays enlarged.
        const int s = static_cast<int>(f.severity);
        ++counts[s];
        const QString what = findingText(f, m_language);
        auto* item = new QTreeWidgetItem({what, whereText(QString::fromStdString(f.where), m_language)});
        item->setIcon(0, icons[s]);
        // The tooltip keeps the English words and the code that vrem-cli check prints.
        QString tip = QString::fromLatin1(document::severityName(f.severity)) + QStringLiteral(": ") +
                      QString::fromStdString(f.code);
        // The English sentence is added only when the row shows something else, so an untranslated
        // finding does not repeat itself.
        if (what != QString::fromStdString(f.what))
            tip += QStringLiteral("\n") + QString::fromStdString(f.what);
        item->setToolTip(0, tip);
        items.push_back(item);
    }
    // The tree takes ownership of the items here; the clear() at the start of the next call
    // deletes them.
    findingsList->addTopLevelItems(items);
    // Joined, not arg()-formatted: language texts may contain '%'.
    const auto count = [this](int n, const char* one, const char* oneEnglish, const char* many,
                              const char* manyEnglish) {
        // The language decides which numbers take the singular. Where that is 1 alone, counts of
        // 2, 1 and 0 read "2 errors, 1 warning, 0 notes."
        return QString::number(n) + QLatin1Char(' ') +
               (m_language.takesSingular(n) ? text(one, oneEnglish) : text(many, manyEnglish));
    };
    const QString name = QFileInfo(m_path).fileName();
    summary->setText(m_findings.empty()
                         ? name + QStringLiteral(": ") + text("NoFindings", "nothing other programs trip over.")
                         : name + QStringLiteral(": ") + count(counts[0], "Error", "error", "Errors", "errors") +
                               QStringLiteral(", ") + count(counts[1], "Warning", "warning", "Warnings", "warnings") +
                               QStringLiteral(", ") + count(counts[2], "Note", "note", "Notes", "notes") +
                               QLatin1Char('.'));
}

QString CheckWindow::findingText(const document::Finding& finding, const i18n::LanguagePack& language)
{
    const QString english = QString::fromStdString(finding.what);
    // The numbers and quoted names of the English text, in order, fill the wording's %1, %2...;
    // %0 is the English text whole.
    static const QRegularExpression valuesPattern(QStringLiteral("\"([^\"]*)\"|(\\d+)"));
    // Digits inside quotes stay part of the name, because the match begins at the opening quote.
    // For example, chunk "ab12" has 40 bytes gives the values ab12 and 40.
    QStringList values;
    for (auto it = valuesPattern.globalMatch(english); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // An empty quoted name is kept as an empty value, so the values after it keep their
        // numbers.
        values << (m.capturedLength(1) > 0 || m.captured(2).isEmpty() ? m.captured(1) : m.captured(2));
    }
    const QString phrase = QString::fromStdString(finding.phrase.empty() ? finding.code : finding.phrase);
    // A count of one may have its own wording ("1 pixel inverts").
    // Apple icons' findings have a section of their own.
    const QString section = phrase.startsWith(QLatin1String("icns-")) ? QStringLiteral("AppleIcons")
                                                                      : QStringLiteral("CheckFindings");
    QString wording;
    // Only the first value chooses the ".one" form. A name that is not a number converts to 0
    // here.
    if (!values.isEmpty() && language.takesSingular(values.front().toLongLong()))
        wording = language.caption(section, phrase + QStringLiteral(".one"));
    if (wording.isEmpty())
        wording = language.caption(section, phrase);
    if (wording.isEmpty())
        return english;
    // One pass, so a name holding "%2" is never filled in again.
    QString out;
    for (qsizetype i = 0; i < wording.size(); ++i) {
        // Just one digit is read after the '%', so a wording can reach values 1 to 9, and "%12"
        // means value 1 followed by a 2. A '%' without a digit is copied as it stands. With the
        // values ab12 and 40, "%2 bytes in %1" becomes "40 bytes in ab12".
        if (wording[i] == QLatin1Char('%') && i + 1 < wording.size() && wording[i + 1].isDigit()) {
            // %0 is the English text whole: the reader's own words on a file it cannot read.
            const int n = wording[i + 1].digitValue();
            if (n > values.size())
                return english; // a wording that asks for more than the finding holds
            out += n == 0 ? english : values[n - 1];
            ++i;
        } else {
            out += wording[i];
        }
    }
    return out;
}

QString CheckWindow::whereText(const QString& where, const i18n::LanguagePack& language)
{
    // "frame 3, entry 1", "chunk "seq "": each part is a word and a number or a name.
    static const QRegularExpression part(QStringLiteral("^(entry|frame) (\\d+)$|^chunk \"(.*)\"$"));
    QStringList parts;
    // A chunk name that itself holds ", " is cut here; its pieces match nothing, stay in English
    // and are joined again with the same separator.
    for (const QString& p : where.split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = part.match(p);
        QString wording;
        if (m.hasMatch())
            wording = m.capturedLength(1) > 0
                          ? language.caption(QStringLiteral("CheckFindings"),
                                             m.captured(1) == QLatin1String("entry") ? QStringLiteral("WhereEntry")
                                                                                     : QStringLiteral("WhereFrame"))
                          : language.caption(QStringLiteral("CheckFindings"), QStringLiteral("WhereChunk"));
        // Covers both a part the pattern does not know, whose wording is still empty, and a
        // wording without "%1". Either way that part alone stays English.
        const qsizetype mark = wording.indexOf(QStringLiteral("%1"));
        if (mark < 0) {
            parts << p;
            continue;
        }
        parts << wording.left(mark) + (m.capturedLength(1) > 0 ? m.captured(2) : m.captured(3)) + wording.mid(mark + 2);
    }
    return parts.join(QStringLiteral(", "));
}


QString CheckWindow::mendClicked()
{
    // The button is enabled before any file has been checked, so a click then must do nothing.
    if (m_path.isEmpty())
        return {};
    // Works on the bytes read by checkFile, so changes made on disk since then are not in the
    // copy.
    const auto mended = document::fixIconFile(m_bytes, document::Profile::Auto);
    if (!mended.ok()) {
        m_prompts.message(mended.error.qtext(), windowTitle(), core::Buttons::Ok, core::Icon::Warning);
        return {};
    }
    // Never over the file itself: a copy beside it, "name (mended).ext" unless chosen otherwise.
    const QFileInfo info(m_path);
    core::FileRequest request;
    // The button's caption serves as the dialog title, without its shortcut mark and dots.
    request.title = mendButton->text().remove(QLatin1Char('&')).remove(QStringLiteral("..."));
    request.folder = info.absolutePath();
    // completeBaseName drops only the last suffix: "a.b.ico" is offered as "a.b (mended).ico".
    request.fileName = info.completeBaseName() + QStringLiteral(" (") + text("Mended", "mended") +
                       QStringLiteral(").") + info.suffix();
    request.filters = {QStringLiteral("*.") + info.suffix()};
    const auto answer = m_prompts.saveFile(request);
    if (!answer)
        return {};
    // Compares file locations, not the path strings.
    if (QFileInfo(answer->path) == info) {
        m_prompts.message(text("NotOver", "The mended copy cannot replace the file being checked."), windowTitle(),
                          core::Buttons::Ok, core::Icon::Warning);
        return {};
    }
    if (const core::Error e = files::writeFileAtomically(answer->path, mended.value)) {
        m_prompts.message(e.qtext(), windowTitle(), core::Buttons::Ok, core::Icon::Warning);
        return {};
    }
    // The write has succeeded by now, so the path is returned whatever this check reports. A
    // further mend starts from the copy.
    checkFile(answer->path);
    return answer->path;
}

} // namespace vrem::ui
