/*
 * Builds the window that shows the open database's path and its schema version in a two-row form
 * above a Close button, which closes only this widget.
 */
#include "app/DatabaseWindow.h"

#include "core/text/Tr.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

DatabaseWindow::DatabaseWindow(const QString& databasePath, int schemaVersion, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmDatabase"));
    setWindowTitle(QStringLiteral("Velmor Counterline"));
    // Giving the layout this widget installs it on the window, so every widget added below is
    // reparented to the window and deleted with it.
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto* path = new QLabel(databasePath);
    path->setObjectName(QStringLiteral("lblDatabasePath"));
    // The path can be selected with the mouse, so it can be copied.
    path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* version = new QLabel(QString::number(schemaVersion));
    version->setObjectName(QStringLiteral("lblSchemaVersion"));
    form->addRow(Tr(5004, QStringLiteral("Database:")), path);
    form->addRow(Tr(5005, QStringLiteral("Schema version:")), version);
    layout->addLayout(form);
    auto* close = new QPushButton(Tr(5006, QStringLiteral("Close")));
    close->setObjectName(QStringLiteral("btnClose"));
    close->setMinimumHeight(48);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(close);
    resize(560, 160);
}
