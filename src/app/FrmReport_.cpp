#include "FrmReport_.h"

#include "platform/fb/FbConnection.h"
#include "platform/text/Text.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

TFormReport::TFormReport(QWidget* parent) : QMainWindow(parent) {
    setObjectName("FormReport");
    setWindowTitle("Quillon");
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    m_database = new QLabel(central);
    m_database->setObjectName("LabDatabase");
    m_database->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_forms = new QListWidget(central);
    m_forms->setObjectName("ListForms");
    layout->addWidget(m_database);
    layout->addWidget(new QLabel("表單範本：", central));
    layout->addWidget(m_forms);
    setCentralWidget(central);
    resize(720, 480);
}

void TFormReport::showDatabase(const QString& database, fb::Connection* conn, const QString& error) {
    m_forms->clear();
    if (!error.isEmpty()) {
        m_database->setText(QString("資料庫：%1（未連線）").arg(database));
        return;
    }
    m_database->setText(QString("資料庫：%1").arg(database));
    try {
        const fb::Result r =
            conn->execute("SELECT COUNTRYSN, CORPNO, FORMNO, FORMNAME FROM FORM WHERE FORMUSER = ? "
                          "ORDER BY COUNTRYSN,CORPNO,FORMNO",
                          {fb::Value("PATTERN")});
        for (const fb::Row& row : r.rows)
            m_forms->addItem(QString("%1  %2  %3  %4")
                                 .arg(text::trimmed(row[0].toString()), text::trimmed(row[1].toString()),
                                      text::trimmed(row[2].toString()), text::trimmed(row[3].toString())));
    } catch (const fb::DbError& e) {
        m_forms->addItem(e.message());
    }
}
