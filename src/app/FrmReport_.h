#pragma once
// The main window. For now it names the database it opened and lists its templates.

#include <QMainWindow>

class QLabel;
class QListWidget;

namespace fb {
class Connection;
}

class TFormReport : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormReport(QWidget* parent = nullptr);

    // Shows the database in use and its templates; `error` is the connection error, if any.
    void showDatabase(const QString& database, fb::Connection* conn, const QString& error);

private:
    QLabel* m_database;
    QListWidget* m_forms;
};
