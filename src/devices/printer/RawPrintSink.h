#pragma once
// Raw documents to a printer queue, bytes unchanged: the "Direct" print module and the drawer-kick
// bytes go this way. The program sends through CUPS (CupsRawSink: the queue is chosen by its exact
// name, the server is the one libcups is set up for, CUPS_SERVER included); tests record instead.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class RawPrintSink {
public:
    enum class Result { Ok, NotFound, Failed };

    virtual ~RawPrintSink() = default;
    // One document named docName on printer, the writes sent one after the other. NotFound when the
    // printer cannot be opened; Failed (error says why) when the job cannot be started or a write or
    // the end of the document fails, and then the job is cancelled.
    virtual Result Send(const QString& printer, const QString& docName, const QList<QByteArray>& writes,
                        QString* error) = 0;
};

class CupsRawSink final : public RawPrintSink {
public:
    Result Send(const QString& printer, const QString& docName, const QList<QByteArray>& writes,
                QString* error) override;
};

// Keeps every document; answers what it is told.
class RecordingRawSink final : public RawPrintSink {
public:
    struct Document {
        QString printer, docName;
        QList<QByteArray> writes;
    };
    QList<Document> documents;
    Result answer = Result::Ok;
    QString failure = QStringLiteral("write failed");

    Result Send(const QString& printer, const QString& docName, const QList<QByteArray>& writes,
                QString* error) override {
        if (answer == Result::Ok)
            documents.append({printer, docName, writes});
        else if (error)
            *error = failure;
        return answer;
    }
};
