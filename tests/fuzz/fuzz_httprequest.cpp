// Requests as peers on the network send them to the web servers: any bytes, cut into pieces at a
// place the first byte picks. The reader never keeps more than its limits, nor the body of a request it
// refuses; the pieces give the same request as the whole text (a POST without a length excepted: its
// body is what came with the header block); form fields and cookies read without failing, whatever
// their escapes.
#include "FuzzSupport.h"

#include "exchange/http/WebRequest.h"

namespace {

QString FieldsOf(const TWebRequest& r, bool withBody) {
    return QStringList{
        QString::number(r.Method),       r.URL, r.Query, withBody ? r.Body : QString(), r.Host, r.Port, r.Cookie,
        QString::number(r.ContentLength)}
        .join(QChar(0));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::EnsureApp();
    if (size == 0)
        return 0;
    const TRequestLimits limits{512, 256};
    const QByteArrayView text(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const qsizetype cut = text.isEmpty() ? 0 : qsizetype(data[0]) % (text.size() + 1);

    TRequestReader whole(limits);
    const TRequestReader::State wholeState = whole.Feed(text);
    TRequestReader pieces(limits);
    pieces.Feed(text.first(cut));
    const TRequestReader::State piecesState = pieces.Feed(text.sliced(cut));

    for (const TRequestReader* reader : {&whole, &pieces}) {
        const TWebRequest& r = reader->Request();
        Fuzz::Check(r.Body.size() <= limits.maxBodyBytes);
        if (reader->CurrentState() == TRequestReader::State::BadRequest ||
            reader->CurrentState() == TRequestReader::State::TooLarge)
            Fuzz::Check(r.Body.isEmpty());
        Fuzz::Check(r.URL.size() + r.Query.size() <= limits.maxHeaderBytes);
        Fuzz::Check(r.Method == TWebRequest::MethodGet || r.Method == TWebRequest::MethodPost);
        bool ok = true;
        r.GetParam(QStringLiteral("ForDate"), &ok);
        r.GetCookie(QStringLiteral("ForDate"), &ok);
        r.GetPath();
    }
    const bool postWithoutLength =
        whole.Request().Method == TWebRequest::MethodPost && whole.Request().ContentLength == 0;
    if (!postWithoutLength) {
        Fuzz::Check(wholeState == piecesState);
        Fuzz::Check(FieldsOf(whole.Request(), true) == FieldsOf(pieces.Request(), true));
    } else if (wholeState != TRequestReader::State::TooLarge) {
        Fuzz::Check(piecesState == wholeState);
        Fuzz::Check(FieldsOf(whole.Request(), false) == FieldsOf(pieces.Request(), false));
    }
    return 0;
}
