/*
 * Builds the two framings as byte functions with no state: QPrintFrame doubles DLE bytes and
 * checksums the doubled body with Crc16A001, and Sup80Frame wraps the command and appends Sup80Sum
 * as hexadecimal text. The sequence byte stepped by NextSup80Sequence is kept by the caller
 * between frames.
 */
#include "devices/fiscal/SerialFiscalFrames.h"

namespace SerialFiscalFrames {

quint16 Crc16A001(const QByteArray& bytes) {
    quint16 crc = 0xFFFF;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
    }
    return crc;
}

QByteArray DoubleDle(const QByteArray& command) {
    QByteArray out;
    out.reserve(command.size() + 4);
    for (const char c : command) {
        out += c;
        if (c == kDle)
            out += c;
    }
    return out;
}

QByteArray QPrintFrame(const QByteArray& command) {
    const QByteArray body = DoubleDle(command);
    const quint16 crc = Crc16A001(body);
    QByteArray frame;
    frame.reserve(body.size() + 6);
    frame += kDle;
    frame += kStx;
    frame += body;
    frame += kDle;
    frame += kEtx;
    frame += char(crc >> 8);
    frame += char(crc & 0xFF);
    return frame;
}

quint8 NextSup80Sequence(quint8 sequence) {
    const int next = int(sequence) + 1;
    // Counting in int avoids wrapping at 255: 127 and every higher value step to 32, and any other
    // value steps to value + 1.
    return next > kSup80LastSequence ? kSup80FirstSequence : quint8(next);
}

quint16 Sup80Sum(const QByteArray& bytes) {
    quint16 sum = 0;
    for (const char c : bytes)
        sum = quint16(sum + quint8(c));
    return sum;
}

QByteArray Sup80Frame(quint8 sequence, const QByteArray& command) {
    QByteArray frame;
    frame.reserve(command.size() + 7);
    frame += kStx;
    frame += char(sequence);
    frame += command;
    frame += kEtx;
    // The sum covers the STX, sequence, command and ETX already in the frame; example: a sum of
    // 0x1A3 is written "01A3".
    frame += QByteArray::number(Sup80Sum(frame), 16).toUpper().rightJustified(4, '0');
    return frame;
}

} // namespace SerialFiscalFrames
