#pragma once
// A small document of fixed rows, on which the viewer's tests try printing, preview, saving and
// mailing.

#include "reports/html/Report.h"

class TSampleReport : public TReport {
public:
    TSampleReport();
    void BuildBody() override;
};
