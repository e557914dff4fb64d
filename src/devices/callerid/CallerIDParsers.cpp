/*
 * Two parsers turn serial bytes into caller records. FixedColumnParser cuts each CR-terminated
 * line at fixed columns. ModemParser follows a modem's text lines (RING, NAME=, NMBR=) and its
 * binary messages that start with 80h, from which it takes the calling-number field. ModemParser
 * keeps the pending line, the partial message, its expected length, the check-byte flag and the
 * time of the last byte across Feed calls, so a chunk may split a line or message anywhere. A long
 * silence drops a pending message.
 */
#include "devices/callerid/CallerIDParsers.h"

#include "core/text/Codec8.h"

namespace CallerID {

namespace {

// A device that never ends a line must not make the line grow without end; the longest real line is
// far shorter.
constexpr int kMaxLine = 4096;

constexpr char kMessageStart = char(0x80);
constexpr char kCallingNumber = 2;

// Every byte up to 20h, and DEL, counts as blank, so trimmed strips CR, LF and NUL from both ends.
bool isBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; }

QByteArray trimmed(const QByteArray& bytes) {
    int from = 0;
    int to = bytes.size();
    while (from < to && isBlankOrControl(bytes.at(from)))
        ++from;
    while (to > from && isBlankOrControl(bytes.at(to - 1)))
        --to;
    return bytes.mid(from, to - from);
}

// Columns are 1-based and inclusive: 33 to 46 is 14 bytes from index 32. On a line shorter than
// the first column, mid gives nothing, so the field comes back empty.
QString column(const QByteArray& line, int first, int last) {
    return Codec8::Decode(line.mid(first - 1, last - first + 1)).trimmed();
}

} // namespace

// ---- Fixed-column unit

Services::TCallerIDData FixedColumnParser::CallOfLine(const QByteArray& line) {
    Services::TCallerIDData call;
    call.Phone = column(line, 33, 46);
    call.Name = column(line, 48, 61);
    return call;
}

// Each CR yields one record, so an empty line gives an empty record. LF, '?' and '#' are never
// stored, and a line stops growing at kMaxLine.
Calls FixedColumnParser::Feed(const QByteArray& chunk) {
    Calls calls;
    for (const char c : chunk) {
        if (c == '\r') {
            calls << CallOfLine(m_line);
            m_line.clear();
        } else if (c != '\n' && c != '?' && c != '#' && m_line.size() < kMaxLine) {
            m_line.append(c);
        }
    }
    return calls;
}

// ---- Modem

void ModemParser::Reset() {
    m_current = {};
    m_line.clear();
    m_message.clear();
    m_expected = 0;
    m_collecting = false;
    m_skipCheckByte = false;
    m_lastByteAt.reset();
}

void ModemParser::dropMessage() {
    m_message.clear();
    m_expected = 0;
    m_collecting = false;
    m_skipCheckByte = false;
}

// Returns the index of the line end when the collected bytes end in a line end and one of the
// keywords. With "...\rNMBR" at the tail, it returns size-5. In that case what looked like a
// message is replayed as text.
qsizetype ModemParser::textLineStart() const {
    // The marker is a line end and four letters; the message's own two header bytes are not searched.
    constexpr qsizetype kMarker = 5;
    const qsizetype at = m_message.size() - kMarker;
    if (at < 2)
        return -1;
    const char end = m_message.at(at);
    if (end != '\r' && end != '\n')
        return -1;
    const QByteArray word = m_message.mid(at + 1);
    for (const char* key : {"RING", "NAME", "NMBR", "DATE", "TIME"})
        if (word == key)
            return at;
    return -1;
}

// After byte 80h and the length byte come parameters of type, length and data. A type-1 parameter
// with length 8 is skipped as 10 bytes; the first type-2 parameter is returned. The walk covers
// all bytes received, not the declared length, and it stops at a parameter that runs past the end.
QByteArray ModemParser::CallingNumber(const QByteArray& message) {
    if (message.size() < 2 || message.at(0) != kMessageStart)
        return {};
    qsizetype at = 2;
    while (at + 2 <= message.size()) {
        const char type = message.at(at);
        const qsizetype length = static_cast<unsigned char>(message.at(at + 1));
        if (at + 2 + length > message.size())
            break;
        if (type == kCallingNumber)
            return message.mid(at + 2, length);
        at += 2 + length;
    }
    return {};
}

// RING clears the record under way. NAME only stores the name. NMBR completes and emits the record
// with whatever name came before it. Keys are compared case-sensitively after trimming, and lines
// without '=' are ignored.
void ModemParser::textLine(const QByteArray& raw, Calls& calls) {
    const QByteArray line = trimmed(raw);
    if (line == "RING") {
        m_current = {};
        return;
    }
    const qsizetype eq = line.indexOf('=');
    if (eq < 0)
        return;
    const QByteArray key = trimmed(line.left(eq));
    const QString value = Codec8::Decode(trimmed(line.mid(eq + 1)));
    if (key == "NAME") {
        m_current.Name = value;
    } else if (key == "NMBR") {
        m_current.Phone = value;
        calls << m_current;
    }
}

// A record is emitted only when a number was found, with no name. The byte right after the message
// is skipped as its check byte.
void ModemParser::endMessage(Calls& calls) {
    const QByteArray number = CallingNumber(m_message);
    if (!number.isEmpty()) {
        m_current.Phone = Codec8::Decode(number);
        m_current.Name.clear();
        calls << m_current;
    }
    m_message.clear();
    m_expected = 0;
    m_collecting = false;
    m_skipCheckByte = true;
}

// m_expected counts the two header bytes plus the length byte's value: a length of 0Ch means 14
// bytes in all. Bytes replayed after dropMessage go through the text path, since collecting is off
// by then.
void ModemParser::feedByte(char c, Calls& calls) {
    if (m_collecting) {
        m_message.append(c);
        // The length byte may come in a later chunk than the 80h before it.
        if (m_message.size() == 2)
            m_expected = static_cast<unsigned char>(c) + 2;
        if (const qsizetype start = textLineStart(); start >= 0) {
            const QByteArray text = m_message.mid(start);
            dropMessage();
            for (const char t : text)
                feedByte(t, calls);
            return;
        }
        if (m_expected > 0 && m_message.size() >= m_expected)
            endMessage(calls);
        return;
    }
    if (m_skipCheckByte) {
        m_skipCheckByte = false;
        return;
    }
    // A message starts where no text line has begun (only line ends or noise are pending).
    if (c == kMessageStart && trimmed(m_line).isEmpty()) {
        m_line.clear();
        m_message = QByteArray(1, c);
        m_collecting = true;
        return;
    }
    if (c == '\n') {
        textLine(m_line, calls);
        m_line.clear();
    } else if (m_line.size() < kMaxLine) {
        m_line.append(c);
    }
}

// Timeouts apply only when both this chunk and the last byte carry times; without times a partial
// message waits for ever. An empty chunk leaves the time of the last byte unchanged.
Calls ModemParser::Feed(const QByteArray& chunk, std::optional<qint64> atMs) {
    Calls calls;
    if (chunk.isEmpty())
        return calls;
    // After a silence the device is done with what it sent before: what is missing never comes.
    if (atMs && m_lastByteAt && *atMs - *m_lastByteAt >= kMessageSilenceMs && (m_collecting || m_skipCheckByte))
        dropMessage();
    if (atMs)
        m_lastByteAt = atMs;
    for (const char c : chunk)
        feedByte(c, calls);
    return calls;
}

} // namespace CallerID
