#pragma once
// TFormCustomer1, "客戶管理": the customers (CUSTOMER) that key-in lookups copy into fields, edited
// on the data module's CDSCustomer. A typed customer number that exists shows that customer
// instead of creating a second one; closing leaves the main window to list every customer.

#include <QDialog>
#include <QHash>
#include <functional>

class TDM;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QWidget;

namespace ds {
class DatasetModel;
class FieldBindings;
} // namespace ds

class TFormCustomer1 : public QDialog {
    Q_OBJECT
public:
    explicit TFormCustomer1(TDM& dm, QWidget* parent = nullptr);

    static inline const QString kMessageLine = QStringLiteral("請詳細填妥相關資料");

    QPushButton *ToButAppend, *ToButDelete, *ToButCancel, *ToButPost, *ToButCustomerShow, *ToButQuery;
    QLineEdit* EditKeyWord;
    QTabWidget* PCBase;
    QWidget *TSBase, *TSAddress, *TSBank, *TSContact;
    QTableView* DBGCustomer;
    QLabel* LabMessage;

    // The edit of a column ("CUSTNO" -> EditCUSTNO), or nullptr.
    QLineEdit* edit(const QString& column) const { return m_edits.value(column); }

    void ToButAppendClick();
    void ToButDeleteClick();
    void ToButCancelClick();
    // "存檔": false when nothing was written (the message says why).
    bool ToButPostClick();
    void ToButCustomerShowClick();
    void ToButQueryClick();

    void done(int result) override;

protected:
    // Messages and questions of the screen; a test may override them.
    virtual void message(const QString& text);
    virtual bool ask(const QString& title, const QString& text);

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct FieldSpec {
        QString caption;
        QString column;
        bool wide = false;
    };
    QWidget* buildPage(const char* name, const QList<FieldSpec>& fields, int pairsPerRow);
    bool hasRow() const;
    void customerNumberLeft();
    bool registrationLeft(QLineEdit* box, bool identityOnly);
    bool birthdayLeft();
    // Pending changes before the list is read again or the screen closes: the user saves or drops
    // them. False when saving failed (the list stays as it is).
    bool settlePending();
    bool save(bool showResult);
    bool attempt(const std::function<void()>& work);

    TDM& m_dm;
    ds::DatasetModel* m_model;
    ds::FieldBindings* m_bind;
    QHash<QString, QLineEdit*> m_edits;
    QString _CustomerNOEnter;
    bool m_opened = false;
};
