#pragma once
// A small document of fixed rows, shown by the main window's debug command so that the viewer's
// printing, preview, saving and mailing can be tried before real documents exist.

#include "reports/html/Report.h"

class TSampleReport : public TReport {
public:
    TSampleReport();
    void BuildBody() override;
};
