#pragma once
// The help page shown inside the editor, for desktops with no program to open it with.

#include <QDialog>

class QTextBrowser;

namespace vrem::ui {

class HelpWindow : public QDialog {
    Q_OBJECT
public:
    // Shows the HTML page `helpFile` (its pictures and links relative to it); the window's title
    // is the page's <title>. Not modal: the editor stays usable beside it. Deleted when closed.
    explicit HelpWindow(const QString& helpFile, QWidget* parent = nullptr);

    QTextBrowser* browser = nullptr;
};

// Brings `owner`'s help window to the front, opening it on `helpFile` when there is none yet.
HelpWindow* showHelpWindow(QWidget* owner, const QString& helpFile);

} // namespace vrem::ui
