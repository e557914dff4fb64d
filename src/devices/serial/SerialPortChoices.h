#pragma once
// What the port boxes of the device set-up windows list: "COM1" ... "COM9" (mapped to devices by
// ResolveSerialPort), then the serial devices this system has, as their paths, then the stored value
// when it is none of these. The boxes stay editable, so any other name or path can be typed.

#include <QString>
#include <QStringList>

QStringList SerialPortChoices(const QString& stored);
