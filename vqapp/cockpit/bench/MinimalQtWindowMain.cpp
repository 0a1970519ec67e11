// The anchor of the start-up benchmark (StartupBench.cpp): the least a Qt Widgets program does
// to put a main window on the screen, one QMainWindow shown, with its first picture reported
// the way the control-center program reports its own (FirstPaintReport.h).
#include "vqapp/cockpit/FirstPaintReport.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    cockpit::ReportFirstPaintWhenAsked();
    QMainWindow window;
    window.resize(1280, 1024);
    window.show();
    return application.exec();
}
