#pragma once
// A label as windows lay it out in code: its design name, its text looked up by text id (the English
// text when the id is 0) and the id kept as its tag, so the window's translation finds it.

#include <QString>

class QLabel;
class QWidget;

QLabel* MakeTextLabel(QWidget* parent, const QString& name, int textId, const QString& english);

// The label's font made bold and 1.3 times as large, as dialog headers and totals show.
void SetHeaderFont(QLabel* label);
