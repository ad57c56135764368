// A program with one window titled by its argument: the Wayland focus tests start copies of it
// under different file names, so that each is a program of its own.

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("Client"));
    window.resize(320, 200);
    window.show();
    return QApplication::exec();
}
