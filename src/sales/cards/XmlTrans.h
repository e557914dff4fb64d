#pragma once
// The small XML request builder and reply reader of the card gateways, and the request of the
// HTTPS gateway (gateway 0).
//
// Values are escaped on the way in, so a "&" or "<" in a login, key, track or typed number can neither
// break the request nor add elements to it. Replies are searched as plain text: the first opening tag
// of a name, up to the next closing tag of that name (no parser, no namespaces, first one wins).

#include "core/state/CardTransData.h"

#include <QString>

class TPrefs;

class TXMLTrans {
public:
    TXMLTrans() = default;
    // Request and reply may hold card data: their memory is overwritten before it is given back.
    ~TXMLTrans();
    TXMLTrans(const TXMLTrans&) = delete;
    TXMLTrans& operator=(const TXMLTrans&) = delete;

    // "<name>" + escaped value + "</name>": no attributes, no blanks.
    static QString MakeElement(const QString& name, const QString& value);
    void ClearRequest();
    void AppendRaw(const QString& text);
    void AddElement(const QString& name, const QString& value);
    const QString& GetRequest() const { return Request; }
    void SetResponse(const QString& text);
    // Text between the first "<name>" of the reply and the next "</name>" after it; empty when the
    // opening tag is absent (or never closed).
    QString ResponseValue(const QString& name) const;

    QString Request;    // the request being built
    QString Response;   // the last reply
};

// The HTTPS gateway's "createTransactionRequest".
class TAuthorizeNet : public TXMLTrans {
public:
    // Declaration, line feed, then the whole document on one line, elements in the gateway's order:
    // merchant authentication, transaction type, amount, payment (trackData when Track1 is set, else
    // creditCard with number and expiry as typed), retail.
    void BuildRequest(const POSUtils::TCardTransData& card, const TPrefs& prefs);
};

// Overwrites a text's characters (when this copy owns them) and empties it.
void WipeText(QString& text);
