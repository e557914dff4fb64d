// Program entry: one instance per executable, then the log-on and the main window.

#include "app/Startup.h"
#include "app/TillApplication.h"

int main(int argc, char** argv) {
    TTillApplication app(argc, argv);
    return MainParts::Run(app);
}
