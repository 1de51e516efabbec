#include "platform/Prompt.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(qf::AppTitle());

    QMainWindow window;
    window.setWindowTitle(qf::AppTitle());
    window.showMaximized();
    return app.exec();
}
