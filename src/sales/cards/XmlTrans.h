#pragma once
// The small XML request builder and reply reader of the card gateways, and the request of the
// HTTPS gateway (gateway 0).
//
// Values are escaped on the way in, so a "&" or "<" in a login, key, track or typed number can neither
// break the request nor add elements to it. Replies are read with an XML reader: the first element of
// a name anywhere in the document wins, whatever its attributes or namespace, and its text comes back
// decoded ("&amp;" is "&").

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
    // The decoded text of the reply's first element called name (character references, the five XML
    // entities and CDATA resolved); an element holding elements gives its content as it stands in the
    // reply. Empty when there is no such element, or the reply breaks off or is not well-formed (a
    // document type declaration included) before its end tag.
    QString ResponseValue(const QString& name) const;

    QString Request; // the request being built
    QString Response; // the last reply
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
