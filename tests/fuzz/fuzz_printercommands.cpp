// Printer command texts: "<command>27,112,0</command>" elements inside receipt texts, their lines, and
// the cash drawer's command text in each of its formats. The first byte picks the drawer format.
#include "FuzzSupport.h"

#include "devices/drawer/POSCashDrawer.h"
#include "devices/printer/PrinterCommands.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::EnsureApp();
    if (size == 0)
        return 0;
    const QString text = Fuzz::Text(data + 1, size - 1);
    QStringList bad;
    PrinterCommands::Expand(text, &bad);
    PrinterCommands::SplitLines(text);
    TPOSCashDrawer drawer;
    drawer.CommandText = text;
    drawer.CommandFormat = data[0] % 3;
    bool ok = true;
    const QByteArray bytes = drawer.CommandBytes(&ok);
    Fuzz::Check(ok || bytes.isEmpty());
    return 0;
}
