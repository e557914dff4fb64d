#pragma once
// What a caller-ID modem or a caller-ID unit sends, turned into calls. Both parsers take the bytes
// exactly as the serial link delivers them: a chunk may end anywhere, even inside a line or a binary
// message, so everything unfinished is kept for the next chunk and a byte stream gives the same calls
// however it is cut. Neither parser knows the port; the caller-ID device feeds them.

#include "core/services/Devices.h"

#include <QByteArray>
#include <QList>

#include <optional>

namespace CallerID {

using Calls = QList<Services::TCallerIDData>;

// The dedicated caller-ID unit: one text line per call, ended by CR. Columns 33-46 hold the number and
// 48-61 the name (counted from 1, blanks trimmed); LF, "?" and "#" are dropped.
class FixedColumnParser {
public:
    Calls Feed(const QByteArray& chunk);
    void Reset() { m_line.clear(); }
    // The call of one finished line (without its CR).
    static Services::TCallerIDData CallOfLine(const QByteArray& line);

private:
    QByteArray m_line;
};

// A telephone modem with caller-ID reporting, in either of its two ways:
// - text lines ended by LF: "RING" starts a call, "NAME = ..." keeps the name, "NMBR = ..." announces
//   the call with the number and the name read so far; other lines are ignored;
// - a binary multiple-data message: byte 80h, a length byte, then that many bytes of parameters (type,
//   length, data); the first parameter of type 2 is the calling number, the call has no name. The
//   check byte that follows a message is dropped.
// A binary message that lost bytes would take the next call's lines as its own, so an unfinished one
// is dropped when a text line starts inside it (a line end followed by "RING", "NAME", "NMBR", "DATE"
// or "TIME"), which is then read as text, or when its next bytes come after kMessageSilenceMs.
class ModemParser {
public:
    static constexpr qint64 kMessageSilenceMs = 500;

    // atMs: when the chunk arrived, on a monotonic clock in milliseconds (none: no time passed).
    Calls Feed(const QByteArray& chunk, std::optional<qint64> atMs = std::nullopt);
    void Reset();
    // The calling number of a whole binary message, empty when it has none. Reads nothing outside the
    // message: a parameter that announces more bytes than are left ends the search.
    static QByteArray CallingNumber(const QByteArray& message);
    // The phone and name collected from the text lines so far.
    const Services::TCallerIDData& Current() const { return m_current; }

private:
    void feedByte(char c, Calls& calls);
    void textLine(const QByteArray& line, Calls& calls);
    void endMessage(Calls& calls);
    void dropMessage();
    // Where a text line starts at the end of the message being collected, or -1.
    qsizetype textLineStart() const;

    Services::TCallerIDData m_current;
    QByteArray m_line; // the unfinished text line
    QByteArray m_message; // the binary message being collected
    int m_expected = 0; // its whole length once the length byte has come, else 0
    bool m_collecting = false;
    bool m_skipCheckByte = false; // the byte after a message is its check byte, not text
    std::optional<qint64> m_lastByteAt; // when the last bytes came
};

} // namespace CallerID
