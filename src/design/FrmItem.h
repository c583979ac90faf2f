#pragma once
// TFormItem "套印內容設計": the print items of the selected template and form user on the
// template's page, over its form picture, at a zoom. Items of four kinds are added in batches,
// selected by a click, edited through the property controls and deleted; every change is one step
// of the undo stack (ButUndo, ButRedo, Ctrl+Z, Ctrl+Y, Ctrl+Shift+Z). The items live in a
// PrintItemModel in millimetres; only the page view knows pixels. Messages and questions go
// through widgets::dialogs().

#include "Placement.h"
#include "PrintItemModel.h"

#include <QDialog>
#include <QUndoStack>
#include <functional>
#include <memory>

class TDM;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTabWidget;
class QToolButton;

namespace design {
class ItemPageView;
}

class TFormItem : public QDialog {
    Q_OBJECT
public:
    explicit TFormItem(TDM& dm, QWidget* parent = nullptr);
    ~TFormItem() override;

    // Top bar
    QPushButton* PanDataManageM;
    QPushButton* PanFormSAM;
    QPushButton* ButUndo;
    QPushButton* ButRedo;
    // Left panel
    QCheckBox* CBQRReSet;
    QCheckBox* CBQRLAutoSize;
    QComboBox* CBZoom;
    QLineEdit* EditQRName;
    QLineEdit* EditQRCaption;
    QLineEdit* EditQRLValue;
    QLabel* LabQRVLen;
    QTabWidget* PageControl1;
    // "套印項目管理"
    QWidget* TSItemManage;
    QCheckBox* CBAutoQRIns;
    QComboBox* CBsegmentNum;
    QComboBox* CBSPACE;
    QToolButton* BBtnQRLab;
    QToolButton* BBtnQRDBT;
    QToolButton* BBTnQRIma;
    QToolButton* BBtnQRDBI;
    QToolButton* BBtnQRShape; // not shown: shapes are kept, never added
    QPushButton* ButQRDel;
    QPushButton* ButQRDelAll;
    QCheckBox* CBPrint;
    QGroupBox* RGPrinter;
    QRadioButton* RGPrinterName;
    // "內容設計"
    QWidget* TSStr;
    QGroupBox* GBQRLabel;
    QComboBox* CBQRFont;
    QComboBox* CBQRFontSize;
    QToolButton* SBQRFrame;
    QToolButton* SBQRLeft;
    QToolButton* SBQRCenter;
    QToolButton* SBQRRight;
    QToolButton* SBQRTop;
    QToolButton* SBQRMiddle;
    QToolButton* SBQRBottom;
    QToolButton* LabQRFontColor;
    QToolButton* SBQRFontBold;
    QToolButton* EdQRColor;
    QGroupBox* RGWrapStyle;
    QRadioButton* RBWrapSpace;
    QRadioButton* RBWrapChar;
    QLineEdit* EditFontOri;
    QGroupBox* GBQRV;
    QLineEdit* EditQRGV;
    QPushButton* ButStrGroup;
    QPushButton* ButStrAll;
    QPushButton* ButImage;
    // The selected item's box in surface units (millimetres x zoom), not shown.
    QLineEdit* EditQRTOP;
    QLineEdit* EditQRLeft;
    QLineEdit* EditQRWidth;
    QLineEdit* EditQRHeight;
    QScrollArea* ScrollBox1;
    design::ItemPageView* QuickRep1;
    // Placement: the snap grid (left panel), "群組位置" and "設定項目值" (page "內容設計").
    QCheckBox* CBSnap;
    QComboBox* CBSnapStep;
    QGroupBox* GBGroupPos;
    QToolButton* BitBtn1;
    QToolButton* BitBtn2;
    QToolButton* BBtnDivide;
    QToolButton* ButGroupTop;
    QToolButton* ButGroupLeft;
    QGroupBox* GBItemValue;
    QPushButton* ButGetItemValue;
    QLineEdit* EditTempTop;
    QLineEdit* EditTempLeft;
    QLineEdit* EditTempWidth;
    QLineEdit* EditTempHeight;
    QPushButton* ButSetTop;
    QPushButton* ButSetLeft;
    QPushButton* ButSetWidth;
    QPushButton* ButSetHeight;

    design::PrintItemModel& model() { return *m_model; }
    QUndoStack& undoStack() { return m_undo; }
    int zoom() const { return m_zoom; }
    const QString& selectedName() const { return m_selected; }
    bool armed() const { return m_armed; }

    // Builds the page: the zoom, the page picture, the items read again.
    void AcFormReSet();
    // Adds the armed batch with its first item's top left corner at `px` (page pixels).
    void AcQRInsertToQRBand(const QPointF& px);
    // Selects the item at `px`, or none.
    void selectAt(const QPointF& px);
    void selectItem(const QString& name);
    // Writes every item's row as the designer holds it.
    void AcQRSelfSave();
    void CBZoomChange();
    void ButQRDelClick();
    void ButQRDelAllClick();
    void ButStrGroupClick();
    void ButStrAllClick();
    void armKind(design::ItemKind kind);
    void ButImageClick();

    // ---- placement ----
    enum class Side { Top, Left, Width, Height };
    design::SnapGrid snapGrid() const;
    // "取得": the selected item's box (millimetres) into the four value boxes.
    void ButGetItemValueClick();
    // "設定": the typed number becomes the selected item's top, left, width or height and is
    // written into its row at once (one undo step); a blank box does nothing.
    void ButSetClick(Side side);
    // The selected item shown at its box: page, handles and value holders.
    void AcQRSize();
    // The members of a group in their order.
    QStringList AcQRGroupShow(const QString& group) const;
    // "╥" / "╞": every member of the selected item's group takes its top or left.
    void AcQRGroupAppoint(design::GroupEdge edge);
    void BitBtn1Click();    // "→": the left end point
    void BitBtn2Click();    // "←": the right end point
    void BBtnDivideClick(); // "↹": the group spread between the end points
    std::optional<double> leftEndMm() const { return m_fil; }
    std::optional<double> rightEndMm() const { return m_fir; }

protected:
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    QWidget* buildLeftPanel();
    QWidget* buildItemPage();
    QWidget* buildTextPage();
    void connectControls();
    void refreshPage();
    void showSelection();
    void showKindGroups(std::optional<design::ItemKind> kind);
    design::NewItemStyle newItemStyle() const;
    // One change of the selected item's row, as an undo step; `f` edits a copy of the row.
    void changeSelected(const QString& text, const std::function<void(design::ItemRow&)>& f);
    // The selected text item sized to its content when "自動縮放" is checked.
    void fitToContent(design::ItemRow& row) const;
    void applyCaption();
    void applyContent();
    void applyFontSize();
    void applyAngle();
    void applyAutoSize();
    void chooseColor(const char* column, QToolButton* button);
    void setAlignment(int h);
    void setVAlignment(int v);
    void showColor(QToolButton* button, int value);
    void groupOperation(const QList<QString>& names);
    void undoOrRedo(bool undo);
    // Runs `work`; a failure is shown as a message and the screen goes on.
    bool attempt(const std::function<void()>& work);
    std::optional<int> wholeNumber(QComboBox* box) const;
    // Placement (the mouse on the page, handles, typed values, group tools, nudges).
    QWidget* buildSnapRow(QWidget* parent);
    QGroupBox* buildGroupPosGroup(QWidget* parent);
    QGroupBox* buildItemValueGroup(QWidget* parent);
    void connectPlacement();
    void endDragMacro();
    void pagePressed(const QPointF& px);
    void handlePressed(const QString& code, const QPointF& px);
    void pageMoved(const QPointF& px);
    void pageReleased(const QPointF& px);
    void nudge(int dx, int dy, bool large);
    void showHolders();
    void leaveSizeBox(QLineEdit* box);
    void applyBoxes(const QHash<QString, QRectF>& boxes, const QString& text);

    TDM& m_dm;
    std::unique_ptr<design::PrintItemModel> m_model;
    QUndoStack m_undo;
    int m_zoom = 100;
    QString m_selected;
    QRectF m_selectedBox; // millimetres, when last selected
    bool m_armed = false;
    design::ItemKind m_kind = design::ItemKind::DataText;
    bool m_kindChosen = false;
    bool m_showing = false; // the controls are being filled from the selected row
    QButtonGroup* m_hGroup = nullptr;
    QButtonGroup* m_vGroup = nullptr;
    std::optional<design::PlacementDrag> m_drag; // a press on an item or a handle, until released
    bool m_dragMacro = false;                    // the drag's steps are one undo step with more
    int m_nextRun = 1;                           // the next drag's (or nudge run's) id
    int m_nudgeRun = 0;
    QString m_nudgeItem;         // the item of the current run of nudges
    std::optional<double> m_fil; // group end points (millimetres), unset when opened
    std::optional<double> m_fir;
};
