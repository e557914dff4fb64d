#pragma once
// The frames of the two serial fiscal printers that frame their commands, as pure functions.
//
// QPrint: 10 02, the command with every byte 10 doubled, 10 03, then the CRC-16 of the doubled command
// (reflected polynomial A001, start FFFF, no final inversion) as two bytes, high byte first and not
// doubled. The frame markers are not part of the CRC.
//
// SUP-80: 02, the sequence byte, the command, 03, then the 16-bit sum of every byte from the 02 through
// the 03 as four upper-case hexadecimal digits. The sequence runs 33 ... 127, then 32, 33 ...; a driver
// starts at 32 and steps before each frame, so its first frame carries 33.

#include <QByteArray>
#include <QtGlobal>

namespace SerialFiscalFrames {

constexpr char kDle = 0x10;
constexpr char kStx = 0x02;
constexpr char kEtx = 0x03;
constexpr char kFs = 0x1C;

constexpr quint8 kSup80FirstSequence = 32;
constexpr quint8 kSup80LastSequence = 127;

quint16 Crc16A001(const QByteArray& bytes);
// Every byte 10 doubled.
QByteArray DoubleDle(const QByteArray& command);
QByteArray QPrintFrame(const QByteArray& command);

// The sequence that follows the given one.
quint8 NextSup80Sequence(quint8 sequence);
// The sum of the bytes, kept in 16 bits.
quint16 Sup80Sum(const QByteArray& bytes);
QByteArray Sup80Frame(quint8 sequence, const QByteArray& command);

} // namespace SerialFiscalFrames
