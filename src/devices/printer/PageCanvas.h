#pragma once
// The page the receipt printer draws on: print jobs of pages with a size in device pixels, text in
// one font, pictures stretched into rectangles, and a whole HTML document printed as its own job.
// The program draws on a QPrinter (QPrinterCanvas.h); tests use the RecordingCanvas below, whose
// fixed metrics make the layout arithmetic checkable without a printer.
//
// Rectangles are handed as in the layout rules: left, top, right and bottom in device pixels, the
// right and bottom edges outside the drawn area.

#include <QFont>
#include <QImage>
#include <QMarginsF>
#include <QString>
#include <QStringList>

class QTextDocument;

struct PageRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const PageRect&) const = default;
};

class PageCanvas {
public:
    virtual ~PageCanvas() = default;

    // Size of a page of the selected printer; known before a job starts.
    virtual int PageWidth() const = 0;
    virtual int PageHeight() const = 0;
    // Device pixels per inch.
    virtual int Resolution() const = 0;

    // One print job; false (with LastError) when the printing system refuses it.
    virtual bool BeginJob(const QString& title) = 0;
    virtual bool NewPage() = 0;
    virtual bool EndJob() = 0;

    // Font of the texts that follow; measuring uses it too.
    virtual void SetFont(const QFont& font) = 0;
    virtual int TextWidth(const QString& text) const = 0;
    virtual int TextHeight(const QString& text) const = 0;
    // The text with its top-left corner at (x, y), without background.
    virtual void DrawText(int x, int y, const QString& text) = 0;
    virtual void DrawPicture(const PageRect& rect, const QImage& picture) = 0;

    // The document as one job of as many pages as it needs, the margins in millimetres.
    virtual bool PrintDocument(QTextDocument& document, const QMarginsF& marginsMm) = 0;

    QString LastError() const { return m_lastError; }

protected:
    QString m_lastError;
};

// Records every call as text and measures with fixed metrics: every character is charWidth wide
// (an "A" too), a line is lineHeight high.
//   "job(Velmor)", "page", "end", "font(Liberation Mono,10)", "text(x,y,line)",
//   "picture(l,t,r,b,WxH)", "document(margins l,t,r,b|plain text)"
class RecordingCanvas : public PageCanvas {
public:
    int width = 400, height = 1000, resolution = 96;
    int charWidth = 10, lineHeight = 20;
    bool failBegin = false;
    QStringList calls;
    int jobs = 0;
    QList<QImage> pictures;

    int PageWidth() const override { return width; }
    int PageHeight() const override { return height; }
    int Resolution() const override { return resolution; }
    bool BeginJob(const QString& title) override;
    bool NewPage() override;
    bool EndJob() override;
    void SetFont(const QFont& font) override;
    int TextWidth(const QString& text) const override { return int(text.size()) * charWidth; }
    int TextHeight(const QString&) const override { return lineHeight; }
    void DrawText(int x, int y, const QString& text) override;
    void DrawPicture(const PageRect& rect, const QImage& picture) override;
    bool PrintDocument(QTextDocument& document, const QMarginsF& marginsMm) override;
};
