// Program entry: one instance per executable, then the log-on and the main window.

#include "app/Startup.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return Kelta::Run(app);
}
