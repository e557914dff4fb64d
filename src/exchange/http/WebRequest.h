#pragma once
// One HTTP/1.0 request of the workstation's web servers: what the request line and the headers say,
// the form fields and the cookies. TRequestReader puts a request together from the pieces a
// connection delivers, whatever way the bytes are split, and refuses a request whose header block
// or body outgrows its limits, so that a peer cannot make the server hold unbounded data.
//
// Texts hold the received bytes one character each (Latin-1); form fields and cookies are decoded
// from their escapes and read as UTF-8. Header names are matched exactly (letter case and the one
// blank after the colon); a header line may end in CR LF or in LF alone.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

struct TRequestLimits {
    qsizetype maxHeaderBytes = 32 * 1024; // request line and headers, up to the blank line
    qsizetype maxBodyBytes = 1024 * 1024;
};

class TWebRequest {
public:
    enum : int { MethodGet = 0, MethodPost = 1 };
    enum class ParseResult { Ok, BadContentLength };

    // 0 GET, 1 POST; any other method counts as GET.
    int Method = MethodGet;
    // The request path as sent, without the query; not decoded.
    QString URL;
    // The part of the URL after its first "?"; empty when none.
    QString Query;
    // POST only: what follows the blank line, at most Content-Length bytes when that is given.
    QString Body;
    // The Host header split at its first ":".
    QString Host;
    QString Port;
    QString UserAgent;
    QString Accept;
    QString Referer;
    QString Cookie;
    // The client's address, set by the server when the connection delivers its first bytes.
    QString PeerAddress;
    // POST only: the Content-Length header; 0 when absent.
    qint64 ContentLength = 0;

    // Offset just after the blank line that ends the header block of text (a line end followed by
    // CR LF or LF), searching from offset from; -1 when the block has not ended yet.
    static qsizetype HeaderEnd(QByteArrayView text, qsizetype from = 0);

    // Fills the request from the received text: the header block and, for a POST, whatever follows
    // it (a text without a blank line is all header). A Content-Length that is no non-negative
    // decimal number gives BadContentLength and no body; the other fields are filled all the same.
    ParseResult Parse(QByteArrayView text);
    // True when the body holds Content-Length bytes.
    bool IsComplete() const { return Body.size() >= ContentLength; }
    // Appends received body bytes, never beyond Content-Length.
    void AppendBody(QByteArrayView bytes);
    // The URL with every "/" replaced by "\".
    QString GetPath() const;
    // The value of a form field: of the query for a GET, of the body for a POST. The field is found
    // where a name starts (at the start or after "&"); empty when it is absent. A malformed escape
    // gives an empty value and ok false.
    QString GetParam(const QString& name, bool* ok = nullptr) const;
    // The value of a cookie of the Cookie header (pairs separated by "; "); empty when it is absent.
    // A malformed escape gives an empty value and ok false.
    QString GetCookie(const QString& name, bool* ok = nullptr) const;
};

// Puts one request together from the bytes of one connection.
class TRequestReader {
public:
    enum class State {
        NeedMore, // the header block or the body is not all there yet
        Complete, // the request may be answered
        BadRequest, // the Content-Length cannot be read
        TooLarge, // the header block or the body is beyond the limits
    };
    // A request refused as BadRequest or TooLarge keeps no body.

    explicit TRequestReader(const TRequestLimits& limits = {}, const QString& peerAddress = {});

    // Takes the next bytes of the connection. Once the state is no longer NeedMore, later bytes are
    // ignored.
    State Feed(QByteArrayView bytes);
    State CurrentState() const { return m_state; }
    const TWebRequest& Request() const { return m_request; }

private:
    TRequestLimits m_limits;
    TWebRequest m_request;
    QByteArray m_head;
    bool m_headDone = false;
    State m_state = State::NeedMore;
};
