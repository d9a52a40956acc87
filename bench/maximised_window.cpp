// The floor for the wait before the preview: a bare Qt Widgets program that opens an empty
// maximised window.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.showMaximized();
    return application.exec();
}
