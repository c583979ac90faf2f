#pragma once
// TFormProducts, "物品管理": the price list (PRODUCTS) that key-in lookups copy into fields, edited
// in place in a grid on the data module's CDSProducts. Enter walks the grid cell by cell and
// appends a row after the last, so a list is typed without the mouse.

#include <QDialog>
#include <QTableView>
#include <functional>

class TDM;
class QPushButton;

namespace reference {
class ProductsModel;
}

// The product grid: Enter, with or without an open editor, asks the screen where to go next.
class ProductsGrid : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;
    std::function<void()> onEnter;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
};

class TFormProducts : public QDialog {
    Q_OBJECT
public:
    explicit TFormProducts(TDM& dm, QWidget* parent = nullptr);

    QPushButton *ToButAppend, *ToButDelete, *ToButPost;
    ProductsGrid* DBGProducts;

    void ToButAppendClick();
    void ToButDeleteClick();
    // "存檔": false when nothing was written (the message says why).
    bool ToButPostClick();
    // Enter in the grid: the next column, or the first column of the next row (appended after the
    // last row).
    void DBGProductsEnter();

    void done(int result) override;

protected:
    // Messages and questions of the screen; a test may override them.
    virtual void message(const QString& text);
    virtual bool ask(const QString& title, const QString& text);

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void arrangeColumns();
    void select(int row, int column);
    bool save(bool showResult);
    bool attempt(const std::function<void()>& work);

    TDM& m_dm;
    reference::ProductsModel* m_model;
    bool m_opened = false;
};
