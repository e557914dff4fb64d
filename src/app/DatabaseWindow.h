#pragma once
// The first window of the program: which database is open and at which schema version.

#include <QWidget>

class DatabaseWindow : public QWidget {
    Q_OBJECT
public:
    DatabaseWindow(const QString& databasePath, int schemaVersion, QWidget* parent = nullptr);
};
