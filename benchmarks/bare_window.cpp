// The yardstick of benchmarks/startup.sh: a Qt program showing a plain QMainWindow of the
// editor's size, nothing else.

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("vrem_bare_window"));
    window.resize(1200, 820);
    window.show();
    return app.exec();
}
