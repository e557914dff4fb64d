/*
 * Sends a list of byte chunks to a named CUPS queue as one raw document. The destination is looked
 * up first so that a missing printer (NotFound) is told apart from a failed job. Then a job is
 * created, the document is started in raw format, each non-empty chunk is written and the document
 * is finished. Any failure after the job exists cancels the job and puts the CUPS error text into
 * error when a pointer is given.
 */
#include "devices/printer/RawPrintSink.h"

#include <cups/cups.h>

namespace {

QString RawSinkCupsError() { return QString::fromUtf8(cupsLastErrorString()); }

} // namespace

RawPrintSink::Result CupsRawSink::Send(const QString& printer, const QString& docName, const QList<QByteArray>& writes,
                                       QString* error) {
    if (printer.isEmpty())
        return Result::NotFound;
    const QByteArray name = printer.toUtf8();
    const QByteArray title = docName.toUtf8();
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
    if (!dest)
        return Result::NotFound;
    // The lookup only proves that the printer exists; the destination is freed at once and the
    // name is used from here on.
    cupsFreeDests(1, dest);

    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, name.constData(), title.constData(), 0, nullptr);
    if (job <= 0) {
        if (error)
            *error = RawSinkCupsError();
        return Result::Failed;
    }
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), job, 0);
        return Result::Failed;
    };
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, name.constData(), job, title.constData(), CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE)
        return fail(RawSinkCupsError());
    for (const QByteArray& chunk : writes) {
        if (chunk.isEmpty())
            continue;
        // The error text is read before cupsFinishDocument, which could replace the last CUPS
        // error.
        if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, chunk.constData(), size_t(chunk.size())) != HTTP_STATUS_CONTINUE) {
            const QString why = RawSinkCupsError();
            cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData());
            return fail(why);
        }
    }
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData()) > IPP_STATUS_OK_EVENTS_COMPLETE)
        return fail(RawSinkCupsError());
    return Result::Ok;
}
