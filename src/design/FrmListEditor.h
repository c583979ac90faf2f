#pragma once
// TFormListEditor, the family of the classification list editors (countries, institutions, form
// kinds): a coloured title panel, a tool bar with insert ("插入"), delete ("刪除") and "存檔", and
// a grid on one dataset of the data module. Each member says which columns the grid shows, how
// its codes are checked when saved and whether closing saves or drops what was not saved.

#include "design/TemplateRules.h"

#include <QDialog>

class TDM;
class QLabel;
class QPushButton;
class QTableView;
class QToolButton;
class QVBoxLayout;

namespace ds {
class Dataset;
class DatasetModel;
} // namespace ds

class TFormListEditor : public QDialog {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString caption;
        int width = 0; // 0: the grid's default width
    };

    QLabel* PanTitle;
    QWidget* DBNavigator1;
    QToolButton* NavInsert; // hint "插入"
    QToolButton* NavDelete; // hint "刪除"
    QPushButton* ButSave;
    QTableView* DBGrid1;

    // Insert: an empty row; delete: after "要刪除這筆記錄嗎?"; "存檔": writes every change and
    // returns false (after saying why) when nothing was written.
    virtual void AcInsert();
    void AcDelete();
    bool AcSave();

    ds::Dataset* dataset() const { return m_ds; }

    void done(int result) override;

protected:
    TFormListEditor(TDM& dm, ds::Dataset* dataset, const QString& title, design::CodeList codes,
                    QWidget* parent);
    // The grid shows these columns in this order; the others are hidden.
    void setColumns(const QList<Column>& columns);
    // Closing writes the changes as "存檔" does (otherwise they are dropped).
    void setClosingSaves(bool saves) { m_closingSaves = saves; }
    // Enter moves the focus to the next control as Tab does (except in the grid).
    void setEnterMovesFocus(bool moves) { m_enterMoves = moves; }
    // The layout under the tool bar, for members that add controls beside the grid.
    QVBoxLayout* body() const { return m_body; }
    // Before the first row becomes current on showing (members that load their own rows).
    virtual void loadRows() {}

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    TDM& m_dm;
    ds::Dataset* m_ds;
    ds::DatasetModel* m_model;

private:
    void applyColumns();

    design::CodeList m_codes;
    QVBoxLayout* m_body = nullptr;
    QList<Column> m_columns;
    bool m_closingSaves = false;
    bool m_enterMoves = false;
};
