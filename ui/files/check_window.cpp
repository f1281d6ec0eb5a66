#include "files/check_window.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/prompts.h"
#include "files/file_bytes.h"
#include "files/file_writer.h"
#include "document/icon_doctor.h"
#include "i18n/language_pack.h"

namespace vrem::ui {

CheckWindow::CheckWindow(core::Prompts& prompts, const i18n::LanguagePack& language, QWidget* parent)
    : QDialog(parent), m_prompts(prompts), m_language(language)
{
    setObjectName(QStringLiteral("frmCheck"));
    setWindowTitle(text("frmCheck", "Check Icon"));
    summary = new QLabel(this);
    summary->setWordWrap(true);
    findingsList = new QTreeWidget(this);
    findingsList->setColumnCount(2);
    findingsList->setHeaderLabels({text("colWhat", "Finding"), text("colWhere", "Where")});
    findingsList->setRootIsDecorated(false);
    findingsList->setWordWrap(true);
    findingsList->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    findingsList->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    findingsList->header()->setStretchLastSection(false);
    mendButton = new QPushButton(text("cmdMend", "Save a Mended Copy..."), this);
    mendButton->setAutoDefault(false);
    closeButton = new QPushButton(text("cmdClose", "Close"), this);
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
}

QString CheckWindow::text(const char* key, const char* english) const
{
    return m_language.caption(QStringLiteral("frmCheck"), QString::fromLatin1(key), QString::fromUtf8(english));
}

bool CheckWindow::checkFile(const QString& path)
{
    auto bytes = files::readFileBytes(path);
    if (!bytes.ok()) {
        m_prompts.message(bytes.error.qtext(), windowTitle(), core::Buttons::Ok, core::Icon::Warning);
        return false;
    }
    m_path = path;
    m_bytes = std::move(bytes.value);
    const auto findings = document::checkIconFile(m_bytes, document::Profile::Auto);
    findingsList->clear();
    int counts[3] = {0, 0, 0};
    const QIcon icons[3] = {style()->standardIcon(QStyle::SP_MessageBoxCritical),
                            style()->standardIcon(QStyle::SP_MessageBoxWarning),
                            style()->standardIcon(QStyle::SP_MessageBoxInformation)};
    // Made apart and added at once: added one by one, each row would lay out the whole list again.
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(findings.size()));
    for (const document::Finding& f : findings) {
        const int s = static_cast<int>(f.severity);
        ++counts[s];
        auto* item = new QTreeWidgetItem({QString::fromStdString(f.what), QString::fromStdString(f.where)});
        item->setIcon(0, icons[s]);
        item->setToolTip(0, QString::fromLatin1(document::severityName(f.severity)) + QStringLiteral(": ") +
                                QString::fromStdString(f.code));
        items.push_back(item);
    }
    findingsList->addTopLevelItems(items);
    // Joined, not arg()-formatted: language texts may contain '%'.
    const QString name = QFileInfo(path).fileName();
    summary->setText(findings.empty()
                         ? name + QStringLiteral(": ") + text("NoFindings", "nothing other programs trip over.")
                         : name + QStringLiteral(": ") + QString::number(counts[0]) + QLatin1Char(' ') +
                               text("Errors", "errors") + QStringLiteral(", ") + QString::number(counts[1]) +
                               QLatin1Char(' ') + text("Warnings", "warnings") + QStringLiteral(", ") +
                               QString::number(counts[2]) + QLatin1Char(' ') + text("Notes", "notes") +
                               QLatin1Char('.'));
    mendButton->setEnabled(!findings.empty());
    return true;
}

QString CheckWindow::mendClicked()
{
    if (m_path.isEmpty())
        return {};
    const auto mended = document::fixIconFile(m_bytes, document::Profile::Auto);
    if (!mended.ok()) {
        m_prompts.message(mended.error.qtext(), windowTitle(), core::Buttons::Ok, core::Icon::Warning);
        return {};
    }
    // Never over the file itself: a copy beside it, "name (mended).ext" unless chosen otherwise.
    const QFileInfo info(m_path);
    core::FileRequest request;
    request.title = mendButton->text().remove(QLatin1Char('&')).remove(QStringLiteral("..."));
    request.folder = info.absolutePath();
    request.fileName = info.completeBaseName() + QStringLiteral(" (") + text("Mended", "mended") +
                       QStringLiteral(").") + info.suffix();
    request.filters = {QStringLiteral("*.") + info.suffix()};
    const auto answer = m_prompts.saveFile(request);
    if (!answer)
        return {};
    if (QFileInfo(answer->path) == info) {
        m_prompts.message(text("NotOver", "The mended copy cannot replace the file being checked."), windowTitle(),
                          core::Buttons::Ok, core::Icon::Warning);
        return {};
    }
    if (const core::Error e = files::writeFileAtomically(answer->path, mended.value)) {
        m_prompts.message(e.qtext(), windowTitle(), core::Buttons::Ok, core::Icon::Warning);
        return {};
    }
    checkFile(answer->path);
    return answer->path;
}

} // namespace vrem::ui
