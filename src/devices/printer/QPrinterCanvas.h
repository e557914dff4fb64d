#pragma once
// The receipt printer's page on a real printer (Qt PrintSupport): every job gets a fresh QPrinter for
// the selected printer at its high resolution, so copies are separate jobs. A configure hook runs on
// each new QPrinter after the printer is chosen (tests send the jobs to PDF files with it).
//
// Printer selection: SelectPrinter takes the installed printer (CUPS queue) whose name equals the
// given name exactly; with none of that name, the printer selected before stays selected (at first
// the system's default printer).

#include "devices/printer/PageCanvas.h"

#include <QPainter>

#include <functional>
#include <memory>

class QPrinter;

class QPrinterCanvas : public PageCanvas {
public:
    using Configure = std::function<void(QPrinter&)>;

    explicit QPrinterCanvas(Configure configure = {});
    ~QPrinterCanvas() override;

    // The printer of the program's jobs after choosing name (see above); true when name was found.
    static bool SelectPrinter(const QString& name);
    static QString SelectedPrinter();

    int PageWidth() const override;
    int PageHeight() const override;
    int Resolution() const override;
    bool BeginJob(const QString& title) override;
    bool NewPage() override;
    bool EndJob() override;
    void SetFont(const QFont& font) override;
    int TextWidth(const QString& text) const override;
    int TextHeight(const QString& text) const override;
    void DrawText(int x, int y, const QString& text) override;
    void DrawPicture(const PageRect& rect, const QImage& picture) override;
    bool PrintDocument(QTextDocument& document, const QMarginsF& marginsMm) override;

private:
    std::unique_ptr<QPrinter> MakePrinter() const;

    Configure m_configure;
    std::unique_ptr<QPrinter> m_measure; // sizes and metrics outside a job
    std::unique_ptr<QPrinter> m_job;
    QPainter m_painter;
    QFont m_font;
};
