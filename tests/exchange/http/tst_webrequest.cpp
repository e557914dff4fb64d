// The request as the web servers read it: the request line, headers, form fields and cookies; the
// same request whatever way its bytes are split; malformed and oversized requests refused without
// reading past what came; and the answer's header and cookie lines.

#include "exchange/http/UrlCoding.h"
#include "exchange/http/WebRequest.h"
#include "exchange/http/WebResponse.h"

#include <QtTest>

#include <cstring>
#include <memory>

namespace {

// Builds from a NUL-terminated literal, so the text ends at its first NUL byte; rows that must
// carry NUL bytes use RAW instead.
QByteArray B(const char* s) { return QByteArray(s); }
// A literal that holds NUL bytes.
#define RAW(s) QByteArray(s, sizeof(s) - 1)
// Decodes UTF-8, so a row written as "Café" compares equal to the text the parser decodes from the
// bytes C3 A9.
QString S(const char* s) { return QString::fromUtf8(s); }

// Every field of a request in one text, so that two requests compare at once.
QString Fields(const TWebRequest& r) {
    // Method is printed as its number, so the rows write method=0 for a GET and method=1 for a
    // POST; every other field goes in as text, so two requests match only if every field matches.
    return QStringLiteral("method=%1|url=%2|query=%3|body=%4|host=%5|port=%6|ua=%7|accept=%8|referer=%9|cookie=%10|"
                          "length=%11|peer=%12")
        .arg(r.Method)
        .arg(r.URL, r.Query, r.Body, r.Host, r.Port, r.UserAgent, r.Accept, r.Referer, r.Cookie)
        .arg(r.ContentLength)
        .arg(r.PeerAddress);
}

// Cuts are ascending offsets into text, each at most its size; equal cuts feed an empty piece.
// With 10 bytes and cuts {3,3}, the reader gets bytes 0 to 3, then nothing, then 3 to 10. Only the
// state after the last piece is returned; the earlier states are dropped.
TRequestReader::State FeedInPieces(TRequestReader& reader, const QByteArray& text, const QList<qsizetype>& cuts) {
    qsizetype from = 0;
    for (qsizetype cut : cuts) {
        reader.Feed(QByteArrayView(text).sliced(from, cut - from));
        from = cut;
    }
    return reader.Feed(QByteArrayView(text).sliced(from));
}

// Gives the state a name so that a failed QCOMPARE prints a word instead of a number; "?" is only
// reached for a value outside the four cases.
const char* StateName(TRequestReader::State s) {
    switch (s) {
    case TRequestReader::State::NeedMore: return "NeedMore";
    case TRequestReader::State::Complete: return "Complete";
    case TRequestReader::State::BadRequest: return "BadRequest";
    case TRequestReader::State::TooLarge: return "TooLarge";
    }
    return "?";
}

} // namespace

class TestWebRequest : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void everySplitPoint_data();
    void everySplitPoint();
    void malformed_data();
    void malformed();
    void formField_data();
    void formField();
    void cookie_data();
    void cookie();
    void encodeName();
    void responseText();
    void setCookie_data();
    void setCookie();
};

void TestWebRequest::parse_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("expected");
    // The fields after the port that rows without those headers leave empty; the length is 0 and
    // the peer empty because Parse is given no address.
    const QString rest = S("|ua=|accept=|referer=|cookie=|length=0|peer=");
    QTest::newRow("query and path") << B("GET /salesbyitem?x=1 HTTP/1.0\r\n\r\n")
                                    << S("method=0|url=/salesbyitem|query=x=1|body=|host=|port=") + rest;
    // A method other than POST is read as a GET, and its Content-Length body is dropped.
    QTest::newRow("other method is a GET, body ignored")
        << B("PUT /a HTTP/1.0\r\nContent-Length: 2\r\n\r\nhi") << S("method=0|url=/a|query=|body=|host=|port=") + rest;
    QTest::newRow("first question mark splits")
        << B("GET /a?b=1?c=2 HTTP/1.0\r\n\r\n") << S("method=0|url=/a|query=b=1?c=2|body=|host=|port=") + rest;
    QTest::newRow("no version") << B("GET /x\r\n\r\n") << S("method=0|url=/x|query=|body=|host=|port=") + rest;
    QTest::newRow("empty request") << B("\r\n\r\n") << S("method=0|url=|query=|body=|host=|port=") + rest;
    // The Host value is split at its colon, into host "shop" and port "8000".
    QTest::newRow("headers") << B("GET / HTTP/1.0\r\nHost: shop:8000\r\nUser-Agent: curl/8\r\nAccept: */*\r\n"
                                  "Referer: http://shop/\r\nCookie: a=1; ForDate=1/2/2026\r\n\r\n")
                             << S("method=0|url=/|query=|body=|host=shop|port=8000|ua=curl/8|accept=*/*|"
                                  "referer=http://shop/|cookie=a=1; ForDate=1/2/2026|length=0|peer=");
    // Header names match only exactly and only with the blank after the colon, so "host:",
    // "Host:b" and "User-agent:" all leave their fields empty.
    QTest::newRow("header names exact: case and the blank")
        << B("GET / HTTP/1.0\r\nhost: a\r\nHost:b\r\nUser-agent: c\r\n\r\n")
        << S("method=0|url=/|query=|body=|host=|port=") + rest;
    QTest::newRow("first of two headers")
        << B("GET / HTTP/1.0\r\nHost: a\r\nHost: b\r\n\r\n") << S("method=0|url=/|query=|body=|host=a|port=") + rest;
    QTest::newRow("line ends in LF alone")
        << B("GET /x HTTP/1.0\nHost: h\n\n") << S("method=0|url=/x|query=|body=|host=h|port=") + rest;
    QTest::newRow("post with length") << B("POST /arrivals HTTP/1.0\r\nContent-Length: 7\r\n\r\nForDate")
                                      << S("method=1|url=/arrivals|query=|body=ForDate|host=|port=|ua=|accept=|"
                                           "referer=|cookie=|length=7|peer=");
    // The body stops at Content-Length: of the five bytes "pn,42", length 2 keeps "pn".
    QTest::newRow("post body cut at its length") << B("POST / HTTP/1.0\r\nContent-Length: 2\r\n\r\npn,42")
                                                 << S("method=1|url=/|query=|body=pn|host=|port=|ua=|accept=|"
                                                      "referer=|cookie=|length=2|peer=");
    // With no Content-Length, everything after the blank line is the body.
    QTest::newRow("post without length keeps what came")
        << B("POST / HTTP/1.0\r\n\r\npn,42") << S("method=1|url=/|query=|body=pn,42|host=|port=") + rest;
    QTest::newRow("lower-case content-length not found") << B("POST / HTTP/1.0\r\ncontent-length: 9\r\n\r\npn,42")
                                                         << S("method=1|url=/|query=|body=pn,42|host=|port=") + rest;
    // The 15 body bytes are x, CR LF, "Host: evil" (10) and CR LF; they stay in the body and do
    // not set the host.
    QTest::newRow("header names in the body are not headers")
        << B("POST / HTTP/1.0\r\nContent-Length: 15\r\n\r\nx\r\nHost: evil\r\n")
        << S("method=1|url=/|query=|body=x\r\nHost: evil\r\n|host=|port=|ua=|accept=|referer=|cookie=|length=15|peer=");
}

void TestWebRequest::parse() {
    QFETCH(QByteArray, text);
    QFETCH(QString, expected);
    TWebRequest r;
    QCOMPARE(int(r.Parse(text)), int(TWebRequest::ParseResult::Ok));
    QCOMPARE(Fields(r), expected);
    // GetPath is the URL with every '/' turned into '\', so "/salesbyitem" gives "\salesbyitem".
    QCOMPARE(r.GetPath(), QString(r.URL).replace(QLatin1Char('/'), QLatin1Char('\\')));
}

void TestWebRequest::everySplitPoint_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("get with headers") << B("GET /journalopenorders?a=%41 HTTP/1.0\r\nHost: 10.0.0.5:8000\r\n"
                                           "User-Agent: Mozilla/5.0\r\nCookie: ForDate=3%2F14%2F2026\r\n\r\n");
    // Content-Length 21 is "ForDate=" (8 bytes) plus "3%2F14%2F2026" (13).
    QTest::newRow("post with body") << B("POST /arrivals HTTP/1.1\r\nHost: till\r\nContent-Type: "
                                         "application/x-www-form-urlencoded\r\nContent-Length: 21\r\n\r\n"
                                         "ForDate=3%2F14%2F2026");
    QTest::newRow("command") << B("POST / HTTP/1.0\r\nContent-Length: 5\r\n\r\npn,42");
    QTest::newRow("LF line ends") << B("POST /x HTTP/1.0\nContent-Length: 3\n\nabc");
    // A CR LF line, then an LF line, then a CR LF blank line: the reader must accept both line
    // ends within one request.
    QTest::newRow("mixed line ends") << B("GET /y HTTP/1.0\r\nHost: h\n\r\n");
}

// Whatever way a request is cut into pieces (one cut at every place, two cuts at every pair of
// places, one byte at a time), the reader gives the request it gives for the whole text.
void TestWebRequest::everySplitPoint() {
    QFETCH(QByteArray, text);
    // The whole text read at once sets the expected fields; the peer address is given so that it
    // appears in them too.
    TRequestReader whole(TRequestLimits{}, S("127.0.0.1"));
    QCOMPARE(StateName(whole.Feed(text)), "Complete");
    const QString expected = Fields(whole.Request());
    // The check returns false rather than failing in place, so the cuts that went wrong are logged
    // before QVERIFY stops the test.
    const auto check = [&](const QList<qsizetype>& cuts) {
        TRequestReader reader(TRequestLimits{}, S("127.0.0.1"));
        const TRequestReader::State state = FeedInPieces(reader, text, cuts);
        if (state != TRequestReader::State::Complete || Fields(reader.Request()) != expected) {
            qWarning() << "cuts" << cuts << StateName(state) << Fields(reader.Request());
            return false;
        }
        return true;
    };
    // Every pair i <= j from 0 to the size, empty pieces at the start, middle and end included;
    // for a 3-byte text that is 10 pairs.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        for (qsizetype j = i; j <= text.size(); ++j)
            QVERIFY(check({i, j}));
    }
    // Cuts at 1 to size-1 feed the text one byte at a time.
    QList<qsizetype> bytes;
    for (qsizetype i = 1; i < text.size(); ++i)
        bytes << i;
    QVERIFY(check(bytes));
    // Bytes after a complete request are no part of it.
    TRequestReader reader;
    reader.Feed(text);
    // A further request after a complete one still reports Complete and leaves the first request's
    // fields as they were.
    QCOMPARE(StateName(reader.Feed("GET /other HTTP/1.0\r\n\r\n")), "Complete");
    QCOMPARE(Fields(reader.Request()).remove(S("127.0.0.1")), QString(expected).remove(S("127.0.0.1")));
}

void TestWebRequest::malformed_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("state");
    // The state when the same bytes come one at a time, where it differs.
    QTest::addColumn<QString>("bytewise");
    // The limits of these rows: 64 bytes of header block, 16 of body.
    const QString same;
    QTest::newRow("header block without end") << B("GET / HTTP/1.0\r\nHost: a\r\n") << S("NeedMore") << same;
    // 65 bytes with no line end pass the 64-byte header limit before any end is found.
    QTest::newRow("endless header") << QByteArray(65, 'x') << S("TooLarge") << same;
    // "GET /" (5) plus 60 bytes plus " HTTP/1.0\r\n\r\n" (13) is 78 bytes, past 64.
    QTest::newRow("header end beyond the limit")
        << (B("GET /") + QByteArray(60, 'a') + B(" HTTP/1.0\r\n\r\n")) << S("TooLarge") << same;
    // 5 + 46 + 13 is exactly 64 bytes, blank line included, and is accepted.
    QTest::newRow("header at the limit") << (B("GET /") + QByteArray(46, 'a') + B(" HTTP/1.0\r\n\r\n")) << S("Complete")
                                         << same;
    QTest::newRow("length no number") << B("POST / HTTP/1.0\r\nContent-Length: abc\r\n\r\nx") << S("BadRequest")
                                      << same;
    // A Content-Length that is not a number is refused as BadRequest even though the 17 body bytes
    // also pass the 16-byte limit.
    QTest::newRow("length no number, body beyond the limit")
        << (B("POST / HTTP/1.0\r\nContent-Length: 5x\r\n\r\n") + QByteArray(17, 'b')) << S("BadRequest") << same;
    QTest::newRow("length empty") << B("POST / HTTP/1.0\r\nContent-Length: \r\n\r\nx") << S("BadRequest") << same;
    QTest::newRow("length negative") << B("POST / HTTP/1.0\r\nContent-Length: -5\r\n\r\n") << S("BadRequest") << same;
    // A length too big to hold is BadRequest, not TooLarge.
    QTest::newRow("length overflows") << B("POST / HTTP/1.0\r\nContent-Length: 99999999999999999999\r\n\r\n")
                                      << S("BadRequest") << same;
    // A length of 17 is refused as soon as the header block ends, before any body byte arrives.
    QTest::newRow("length beyond the body limit")
        << B("POST / HTTP/1.0\r\nContent-Length: 17\r\n\r\n") << S("TooLarge") << same;
    // A length of 16 is allowed, and with only 3 of those bytes in, the reader waits for more.
    QTest::newRow("length at the body limit, body missing")
        << B("POST / HTTP/1.0\r\nContent-Length: 16\r\n\r\nabc") << S("NeedMore") << same;
    // Without a length the body is what came with the header block: nothing, when it came alone.
    QTest::newRow("body without length beyond the limit")
        << (B("POST / HTTP/1.0\r\n\r\n") + QByteArray(17, 'b')) << S("TooLarge") << S("Complete");
    // The length is not checked on a GET, so 999 neither waits for a body nor passes the limit.
    QTest::newRow("length on a GET is ignored")
        << B("GET / HTTP/1.0\r\nContent-Length: 999\r\n\r\n") << S("Complete") << same;
    QTest::newRow("NUL and high bytes") << RAW("G\0T /\xff\xfe HTTP\r\n\0: \0\r\n\r\n") << S("Complete") << same;
    QTest::newRow("bare blank lines") << B("\n\n") << S("Complete") << same;
    // With no LF there is no line end; 40 bytes stay under the limit, so the reader waits.
    QTest::newRow("only CR") << QByteArray(40, '\r') << S("NeedMore") << same;
    QTest::newRow("empty") << QByteArray() << S("NeedMore") << same;
}

void TestWebRequest::malformed() {
    QFETCH(QByteArray, text);
    QFETCH(QString, state);
    QFETCH(QString, bytewise);
    // Header block of at most 64 bytes, body of at most 16, as the rows expect.
    const TRequestLimits limits{64, 16};
    // From a buffer of exactly the text's size: reading past it would be caught by the sanitizer runs.
    const std::unique_ptr<char[]> exact(new char[size_t(std::max<qsizetype>(text.size(), 1))]);
    if (!text.isEmpty())
        std::memcpy(exact.get(), text.constData(), size_t(text.size()));
    TRequestReader whole(limits);
    QCOMPARE(S(StateName(whole.Feed(QByteArrayView(exact.get(), text.size())))), state);
    // Even in a refused row the body kept is never longer than the body limit.
    QVERIFY(whole.Request().Body.size() <= limits.maxBodyBytes);
    TRequestReader pieces(limits);
    // Starts from the reader's own initial state, so the empty row, which feeds nothing, still
    // compares a state.
    TRequestReader::State last = pieces.CurrentState();
    for (qsizetype i = 0; i < text.size(); ++i)
        last = pieces.Feed(QByteArrayView(exact.get() + i, 1));
    // An empty bytewise cell means the one-byte feed must end in the same state as the whole text.
    QCOMPARE(S(StateName(last)), bytewise.isEmpty() ? state : bytewise);
    // A refused request keeps no body.
    for (const TRequestReader* reader : {&whole, &pieces}) {
        // Only the refused states are checked here; a request that is complete or still waiting
        // may hold a body.
        const TRequestReader::State s = reader->CurrentState();
        if (s == TRequestReader::State::BadRequest || s == TRequestReader::State::TooLarge)
            QVERIFY(reader->Request().Body.isEmpty());
    }
}

void TestWebRequest::formField_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("ok");
    // Wraps a form body in a POST whose Content-Length is the body's byte count from strlen.
    const auto post = [](const char* body) {
        return B("POST / HTTP/1.0\r\nContent-Length: ") + QByteArray::number(qsizetype(strlen(body))) + B("\r\n\r\n") +
               B(body);
    };
    QTest::newRow("escaped slashes") << post("ForDate=01%2F02%2F2026&x=1") << S("ForDate") << S("01/02/2026") << true;
    QTest::newRow("last field") << post("x=1&ForDate=3/4/2026") << S("ForDate") << S("3/4/2026") << true;
    // The row expects "+" to read as a blank and "%%" as one percent sign.
    QTest::newRow("plus and percent") << post("t=a+b%%c") << S("t") << S("a b%c") << true;
    QTest::newRow("UTF-8 escapes") << post("n=Caf%C3%A9") << S("n") << S("Café") << true;
    QTest::newRow("empty value") << post("ForDate=&x=1") << S("ForDate") << QString() << true;
    QTest::newRow("absent") << post("x=1") << S("ForDate") << QString() << true;
    // A field is found only by its whole name: "NotForDate=1" does not match, and the later
    // "ForDate=2" does.
    QTest::newRow("inside another name") << post("NotForDate=1&ForDate=2") << S("ForDate") << S("2") << true;
    QTest::newRow("only inside another name") << post("NotForDate=1") << S("ForDate") << QString() << true;
    // A broken escape gives an empty value and clears the ok flag, for a cut-short escape, non-hex
    // digits and a lone percent alike.
    QTest::newRow("escape cut short") << post("ForDate=1%2") << S("ForDate") << QString() << false;
    QTest::newRow("escape not hex") << post("ForDate=%zz") << S("ForDate") << QString() << false;
    QTest::newRow("lone percent") << post("ForDate=%") << S("ForDate") << QString() << false;
    QTest::newRow("GET reads the query") << B("GET /?ForDate=5%2F6%2F2026 HTTP/1.0\r\n\r\n") << S("ForDate")
                                         << S("5/6/2026") << true;
    // A POST takes its fields only from the body, so ForDate in the query is not found.
    QTest::newRow("POST does not read the query")
        << B("POST /?ForDate=1 HTTP/1.0\r\nContent-Length: 3\r\n\r\nx=1") << S("ForDate") << QString() << true;
}

void TestWebRequest::formField() {
    QFETCH(QByteArray, text);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(bool, ok);
    TWebRequest r;
    r.Parse(text);
    // The flag starts opposite to the expected value, so the check shows that GetParam wrote it.
    bool read = !ok;
    QCOMPARE(r.GetParam(name, &read), value);
    QCOMPARE(read, ok);
}

void TestWebRequest::cookie_data() {
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("ok");
    QTest::newRow("second pair") << S("a=1; ForDate=01/02/2026") << S("ForDate") << S("01/02/2026") << true;
    // A name must be a whole pair's name: "Date" does not match the end of "ForDate".
    QTest::newRow("name is a pair's end only") << S("a=1; ForDate=01/02/2026") << S("Date") << QString() << true;
    QTest::newRow("first of two") << S("ForDate=1; ForDate=2") << S("ForDate") << S("1") << true;
    QTest::newRow("escaped value") << S("ForDate=3%2F14%2F2026") << S("ForDate") << S("3/14/2026") << true;
    QTest::newRow("malformed escape") << S("ForDate=%G1") << S("ForDate") << QString() << false;
    QTest::newRow("no header") << QString() << S("ForDate") << QString() << true;
    // Pairs are split at "; " with the blank, so "a=1;ForDate=2" is read as one pair and ForDate
    // is not found.
    QTest::newRow("separator without blank") << S("a=1;ForDate=2") << S("ForDate") << QString() << true;
    // The name asked for matches a pair whose name is written percent-encoded.
    QTest::newRow("encoded name") << S("my%20name=x") << S("my name") << S("x") << true;
}

void TestWebRequest::cookie() {
    QFETCH(QString, header);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(bool, ok);
    TWebRequest r;
    // The header is set directly, so GetCookie is tested without parsing a request.
    r.Cookie = header;
    bool read = !ok;
    QCOMPARE(r.GetCookie(name, &read), value);
    QCOMPARE(read, ok);
}

void TestWebRequest::encodeName() {
    QCOMPARE(WebCoding::UrlEncode(S("ForDate")), S("ForDate"));
    // Letters and '~' stay as they are; a blank becomes %20, not '+', and é becomes its two UTF-8
    // bytes.
    QCOMPARE(WebCoding::UrlEncode(S("a b/é~")), S("a%20b%2F%C3%A9~"));
    // UrlDecode returns an optional; value_or turns a failed decode into an empty string, which
    // would fail the comparison.
    QCOMPARE(WebCoding::UrlDecode(WebCoding::UrlEncode(S("x=1&y;é"))).value_or(QString()), S("x=1&y;é"));
}

void TestWebRequest::responseText() {
    TWebResponse r;
    r.Body = S("Café");
    // With nothing set, the answer is 200 with text/html, and the body is sent as UTF-8.
    QCOMPARE(r.GetText(), B("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\nCaf\xc3\xa9"));
    r.StatusCode = 404;
    r.ContentType = S("text/plain");
    r.AddHeader(S("X-One"), S("1"));
    // A value cannot start a header line of its own.
    r.AddHeader(S("X-Two"), S("2\r\nSet-Cookie: evil=1"));
    // Added headers come before Content-Type, and CR and LF are removed from a value, so the
    // injected Set-Cookie stays inside X-Two's line.
    QCOMPARE(r.GetText(), B("HTTP/1.0 404 Not Found\r\nX-One: 1\r\nX-Two: 2Set-Cookie: evil=1\r\n"
                            "Content-Type: text/plain\r\n\r\nCaf\xc3\xa9"));
    // After GetText, Header holds the status line and every header line through the blank line,
    // without the body.
    QCOMPARE(r.Header,
             S("HTTP/1.0 404 Not Found\r\nX-One: 1\r\nX-Two: 2Set-Cookie: evil=1\r\nContent-Type: text/plain\r\n\r\n"));
}

void TestWebRequest::setCookie_data() {
    QTest::addColumn<QString>("domain");
    QTest::addColumn<QString>("path");
    QTest::addColumn<qint64>("lifetimeMs");
    QTest::addColumn<bool>("secure");
    QTest::addColumn<QString>("line");
    // Now is 18:00:00.250 at +01:00, which is 17:00:00.250 GMT; 30 minutes later is written as
    // 17:30:00.
    QTest::newRow("report date") << QString() << QString() << qint64(30 * 60 * 1000) << false
                                 << S("ForDate=12/10/2026; expires=Thu, 10-Dec-2026 17:30:00 GMT");
    // 59999 ms gives 17:00:59.249 GMT; the milliseconds are dropped, not rounded, so it reads
    // 17:00:59.
    QTest::newRow("whole seconds") << QString() << QString() << qint64(59999) << false
                                   << S("ForDate=12/10/2026; expires=Thu, 10-Dec-2026 17:00:59 GMT");
    // The parts come in a fixed order: value, path, expires, domain, secure; 14 days after 10
    // December is 24 December.
    QTest::newRow("every part") << S("shop") << S("/") << qint64(14 * 86400 * 1000) << true
                                << S("ForDate=12/10/2026; path=/; expires=Thu, 24-Dec-2026 17:00:00 GMT; domain=shop; "
                                     "secure");
    // An expiry at or before now writes no expires part at all, so the cookie lasts only for the
    // browser session.
    QTest::newRow("past expiry is none") << QString() << QString() << qint64(-9LL * 86400 * 1000) << false
                                         << S("ForDate=12/10/2026");
    QTest::newRow("expiry now is none") << QString() << QString() << qint64(0) << false << S("ForDate=12/10/2026");
}

void TestWebRequest::setCookie() {
    QFETCH(QString, domain);
    QFETCH(QString, path);
    QFETCH(qint64, lifetimeMs);
    QFETCH(bool, secure);
    QFETCH(QString, line);
    // A local time an hour east of GMT: the expiry is written in GMT.
    const QDateTime now(QDate(2026, 12, 10), QTime(18, 0, 0, 250), QTimeZone(3600));
    TWebResponse r;
    r.SetCookie(S("ForDate"), S("12/10/2026"), domain, path, now.addMSecs(lifetimeMs), secure, now);
    QCOMPARE(r.ExtraHeaders, S("Set-Cookie: ") + line + S("\r\n"));
    // CookieTime writes the day without a leading zero but pads the time: 5-Mar-2026 07:08:09.
    QCOMPARE(TWebResponse::CookieTime(QDateTime(QDate(2026, 3, 5), QTime(7, 8, 9), Qt::UTC)),
             S("Thu, 5-Mar-2026 07:08:09 GMT"));
}

QTEST_GUILESS_MAIN(TestWebRequest)
#include "tst_webrequest.moc"
