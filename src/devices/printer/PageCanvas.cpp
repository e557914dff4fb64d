/*
 * Implements the test canvas: each call appends one text line to calls, BeginJob and PrintDocument
 * count jobs, and DrawPicture also keeps the image so tests can compare pixels.
 */
#include "devices/printer/PageCanvas.h"

#include <QTextDocument>

bool RecordingCanvas::BeginJob(const QString& title) {
    // A refused job records nothing and leaves jobs unchanged; only LastError shows the refusal.
    if (failBegin) {
        m_lastError = QStringLiteral("job refused");
        return false;
    }
    ++jobs;
    calls << QStringLiteral("job(%1)").arg(title);
    return true;
}

bool RecordingCanvas::NewPage() {
    calls << QStringLiteral("page");
    return true;
}

bool RecordingCanvas::EndJob() {
    calls << QStringLiteral("end");
    return true;
}

void RecordingCanvas::SetFont(const QFont& font) {
    calls << QStringLiteral("font(%1,%2)").arg(font.family()).arg(font.pointSize());
}

void RecordingCanvas::DrawText(int x, int y, const QString& text) {
    calls << QStringLiteral("text(%1,%2,%3)").arg(x).arg(y).arg(text);
}

void RecordingCanvas::DrawPicture(const PageRect& r, const QImage& picture) {
    pictures << picture;
    calls << QStringLiteral("picture(%1,%2,%3,%4,%5x%6)")
                 .arg(r.left)
                 .arg(r.top)
                 .arg(r.right)
                 .arg(r.bottom)
                 .arg(picture.width())
                 .arg(picture.height());
}

bool RecordingCanvas::PrintDocument(QTextDocument& document, const QMarginsF& m) {
    // PrintDocument refuses on the same failBegin flag as BeginJob and counts as one job on its
    // own, without BeginJob or EndJob.
    if (failBegin) {
        m_lastError = QStringLiteral("job refused");
        return false;
    }
    ++jobs;
    // Margins use QString::arg's shortest number form, so 5.0 shows as "5"; the document is
    // recorded as plain text, not HTML.
    calls << QStringLiteral("document(%1,%2,%3,%4|%5)")
                 .arg(m.left())
                 .arg(m.top())
                 .arg(m.right())
                 .arg(m.bottom())
                 .arg(document.toPlainText());
    return true;
}
