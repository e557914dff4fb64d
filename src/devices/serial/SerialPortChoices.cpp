/*
 * Lists "COM1" to "COM9", then each device path reported by QSerialPortInfo, then the stored
 * value, each added only when it is not empty and not listed already.
 */
#include "devices/serial/SerialPortChoices.h"

#include <QSerialPortInfo>

QStringList SerialPortChoices(const QString& stored) {
    QStringList choices;
    for (int n = 1; n <= 9; ++n)
        choices << QStringLiteral("COM") + QString::number(n);
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts())
        if (!port.systemLocation().isEmpty() && !choices.contains(port.systemLocation()))
            choices << port.systemLocation();
    if (!stored.isEmpty() && !choices.contains(stored))
        choices << stored;
    return choices;
}
