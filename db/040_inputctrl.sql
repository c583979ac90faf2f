-- Catalogue of the input processing operations offered by the input interface designer.
-- ICTYPE orders the groups (only groups below "Z" are offered), ICNAME names the group,
-- ICTYPESORT orders the operations; CAPTION identifies an operation to the designer (unique);
-- PL1 / PL2 label the parameters P1 / P2 (empty: the operation takes none) and are copied into
-- a new step with PL3. The option box keeps its two storing modes in PL1 / PL2 and its mode in
-- PL3 ("0" the option's number, "1" its text).
-- Groups D (calculations) and G (numbering) hold the sums, formulas and numbers.

INSERT INTO INPUTCTRL (ICTYPE, ICNAME, ICTYPESORT, CAPTION, AC, PL1, PL2, PL3)
VALUES ('A', '輸入檢查', 100, '只能輸入數字', 'AcEKeyNumber', '', '', '');
INSERT INTO INPUTCTRL (ICTYPE, ICNAME, ICTYPESORT, CAPTION, AC, PL1, PL2, PL3)
VALUES ('A', '輸入檢查', 101, '只能輸入日期', 'AcEKeyDate', '', '', '');
INSERT INTO INPUTCTRL (ICTYPE, ICNAME, ICTYPESORT, CAPTION, AC, PL1, PL2, PL3)
VALUES ('A', '輸入檢查', 102, '限制輸入字數', 'AcEKeyInLength', '最多字數', '', '');
INSERT INTO INPUTCTRL (ICTYPE, ICNAME, ICTYPESORT, CAPTION, AC, PL1, PL2, PL3)
VALUES ('A', '輸入檢查', 103, '英文字母轉大寫', 'AcEUpperCase', '', '', '');
INSERT INTO INPUTCTRL (ICTYPE, ICNAME, ICTYPESORT, CAPTION, AC, PL1, PL2, PL3)
VALUES ('A', '輸入檢查', 104, '英文字母轉小寫', 'AcELowerCase', '', '', '');
INSERT INTO INPUTCTRL (ICTYPE, ICNAME, ICTYPESORT, CAPTION, AC, PL1, PL2, PL3)
VALUES ('A', '輸入檢查', 105, '數字取小數位數', 'AcLDecimal', '小數位數', '', '');
INSERT INTO INPUTCTRL (ICTYPE, ICNAME, ICTYPESORT, CAPTION, AC, PL1, PL2, PL3)
VALUES ('A', '輸入檢查', 106, '轉為半形字', 'AcLHalfWidth', '', '', '');
INSERT INTO INPUTCTRL (ICTYPE, ICNAME, ICTYPESORT, CAPTION, AC, PL1, PL2, PL3)
VALUES ('A', '輸入檢查', 107, '轉為全形字', 'AcLFullWidth', '', '', '');
INSERT INTO INPUTCTRL (ICTYPE, ICNAME, ICTYPESORT, CAPTION, AC, PL1, PL2, PL3)
VALUES ('A', '輸入檢查', 108, '離開時補零到固定長度', 'AcLAddSpToVar', '總長度', '補在右邊填 1', '');
INSERT INTO INPUTCTRL (ICTYPE, ICNAME, ICTYPESORT, CAPTION, AC, PL1, PL2, PL3)
VALUES ('A', '輸入檢查', 109, '進入時補零到固定長度', 'AcFAddSpToVar', '總長度', '補在右邊填 1', '');
INSERT INTO INPUTCTRL (ICTYPE, ICNAME, ICTYPESORT, CAPTION, AC, PL1, PL2, PL3)
VALUES ('A', '輸入檢查', 110, '有輸入就換成固定文字', 'AcAVarToStr', '固定文字', '', '');
INSERT INTO INPUTCTRL (ICTYPE, ICNAME, ICTYPESORT, CAPTION, AC, PL1, PL2, PL3)
VALUES ('B', '日期', 200, '八碼西元日期免分隔', 'AcDNoDelimiter', '', '', '');
INSERT INTO INPUTCTRL (ICTYPE, ICNAME, ICTYPESORT, CAPTION, AC, PL1, PL2, PL3)
VALUES ('B', '日期', 201, '七碼民國日期免分隔', 'AcDNoDelimiterRocDate', '', '', '');
INSERT INTO INPUTCTRL (ICTYPE, ICNAME, ICTYPESORT, CAPTION, AC, PL1, PL2, PL3)
VALUES ('B', '日期', 202, '自動帶入今天日期', 'AcFAutoAddDate', '加減月數', '加減天數', '');
INSERT INTO INPUTCTRL (ICTYPE, ICNAME, ICTYPESORT, CAPTION, AC, PL1, PL2, PL3)
VALUES ('B', '日期', 203, '自動帶入現在時間', 'AcFAutoAddTime', '', '', '');
INSERT INTO INPUTCTRL (ICTYPE, ICNAME, ICTYPESORT, CAPTION, AC, PL1, PL2, PL3)
VALUES ('C', '自動帶入', 300, '空白時帶入預設值', 'AcFDefaultVlue', '預設值', '', '');
INSERT INTO INPUTCTRL (ICTYPE, ICNAME, ICTYPESORT, CAPTION, AC, PL1, PL2, PL3)
VALUES ('C', '自動帶入', 301, '空白時帶入他欄內容', 'AcFNullGetAssign', '欄位編號', '', '');
INSERT INTO INPUTCTRL (ICTYPE, ICNAME, ICTYPESORT, CAPTION, AC, PL1, PL2, PL3)
VALUES ('C', '自動帶入', 302, '帶入上一筆資料', 'AcFPreviousData', '', '', '');
INSERT INTO INPUTCTRL (ICTYPE, ICNAME, ICTYPESORT, CAPTION, AC, PL1, PL2, PL3)
VALUES ('C', '自動帶入', 303, '保留本欄輸入值', 'AcLKeepData', '', '', '');
INSERT INTO INPUTCTRL (ICTYPE, ICNAME, ICTYPESORT, CAPTION, AC, PL1, PL2, PL3)
VALUES ('C', '自動帶入', 304, '帶入保留的輸入值', 'AcFKeepData', '', '', '');
INSERT INTO INPUTCTRL (ICTYPE, ICNAME, ICTYPESORT, CAPTION, AC, PL1, PL2, PL3)
VALUES ('C', '自動帶入', 305, '帶入套印者代號', 'AcFORGNO', '', '', '');
INSERT INTO INPUTCTRL (ICTYPE, ICNAME, ICTYPESORT, CAPTION, AC, PL1, PL2, PL3)
VALUES ('C', '自動帶入', 306, '帶入套印者名稱', 'AcFORGName', '', '', '');
INSERT INTO INPUTCTRL (ICTYPE, ICNAME, ICTYPESORT, CAPTION, AC, PL1, PL2, PL3)
VALUES ('C', '自動帶入', 307, '帶入銀行帳號', 'AcFAccNo', '', '', '');
INSERT INTO INPUTCTRL (ICTYPE, ICNAME, ICTYPESORT, CAPTION, AC, PL1, PL2, PL3)
VALUES ('C', '自動帶入', 308, '依客戶名稱找出客戶編號', 'AcALikeCustomer', '', '', '');
INSERT INTO INPUTCTRL (ICTYPE, ICNAME, ICTYPESORT, CAPTION, AC, PL1, PL2, PL3)
VALUES ('D', '計算', 400, '加總前面幾欄金額', 'AcFAMount', '欄位數目', '', '');
INSERT INTO INPUTCTRL (ICTYPE, ICNAME, ICTYPESORT, CAPTION, AC, PL1, PL2, PL3)
VALUES ('D', '計算', 401, '加總指定位置欄位金額', 'AcFAMountD', '欄位位置（往前幾欄，每兩碼一欄）', '', '');
INSERT INTO INPUTCTRL (ICTYPE, ICNAME, ICTYPESORT, CAPTION, AC, PL1, PL2, PL3)
VALUES ('D', '計算', 402, '依公式計算前面欄位', 'AcFCalculate', '公式（兩碼位置加運算符號）', '', '');
INSERT INTO INPUTCTRL (ICTYPE, ICNAME, ICTYPESORT, CAPTION, AC, PL1, PL2, PL3)
VALUES ('D', '計算', 403, '前兩欄相乘（小計）', 'AcFTotal', '', '', '');
INSERT INTO INPUTCTRL (ICTYPE, ICNAME, ICTYPESORT, CAPTION, AC, PL1, PL2, PL3)
VALUES ('D', '計算', 404, '前兩欄相乘（數量乘單價）', 'AcFTimes', '', '', '');
INSERT INTO INPUTCTRL (ICTYPE, ICNAME, ICTYPESORT, CAPTION, AC, PL1, PL2, PL3)
VALUES ('D', '計算', 405, '計算外加稅額', 'AcFWithoutVAT', '稅率（預設 0.05）', '位數（0 整數，-2 兩位小數）', '');
INSERT INTO INPUTCTRL (ICTYPE, ICNAME, ICTYPESORT, CAPTION, AC, PL1, PL2, PL3)
VALUES ('D', '計算', 406, '計算內含稅額', 'AcFIncludeVAT', '稅率（預設 0.05）', '位數（0 整數，-2 兩位小數）', '');
INSERT INTO INPUTCTRL (ICTYPE, ICNAME, ICTYPESORT, CAPTION, AC, PL1, PL2, PL3)
VALUES ('D', '計算', 407, '計算稅額（整數）', 'AcFCalTax', '內含稅填 2，否則為稅率', '', '');
INSERT INTO INPUTCTRL (ICTYPE, ICNAME, ICTYPESORT, CAPTION, AC, PL1, PL2, PL3)
VALUES ('D', '計算', 408, '四捨五入', 'AcFRounding', '位數（0 整數，-2 兩位小數）', '', '');
INSERT INTO INPUTCTRL (ICTYPE, ICNAME, ICTYPESORT, CAPTION, AC, PL1, PL2, PL3)
VALUES ('D', '計算', 409, '帶入欄位到計算式', 'AcShift', '計算式（@01 代表欄位 1）', '', '');
INSERT INTO INPUTCTRL (ICTYPE, ICNAME, ICTYPESORT, CAPTION, AC, PL1, PL2, PL3)
VALUES ('D', '計算', 410, '計算式求值', 'AcCalRun', '計算式', '位數（-2 兩位小數）', '');
INSERT INTO INPUTCTRL (ICTYPE, ICNAME, ICTYPESORT, CAPTION, AC, PL1, PL2, PL3)
VALUES ('D', '計算', 411, '進入時帶入欄位並計算', 'AcFCal', '計算式（@01 代表欄位 1）', '位數（-2 兩位小數）', '');
INSERT INTO INPUTCTRL (ICTYPE, ICNAME, ICTYPESORT, CAPTION, AC, PL1, PL2, PL3)
VALUES ('E', '流程', 500, '空白時跳過幾欄', 'AcEJumpAddress', '跳過欄數', '', '');
INSERT INTO INPUTCTRL (ICTYPE, ICNAME, ICTYPESORT, CAPTION, AC, PL1, PL2, PL3)
VALUES ('E', '流程', 501, '空白時跳到指定欄位', 'AcEJumpEditNo', '欄位編號', '', '');
INSERT INTO INPUTCTRL (ICTYPE, ICNAME, ICTYPESORT, CAPTION, AC, PL1, PL2, PL3)
VALUES ('E', '流程', 502, '空白時仍執行離開步驟', 'AcEJumpSave', '', '', '');
INSERT INTO INPUTCTRL (ICTYPE, ICNAME, ICTYPESORT, CAPTION, AC, PL1, PL2, PL3)
VALUES ('E', '流程', 503, '二選一（1 或 2）', 'AcLChooseOne', '', '', '');
INSERT INTO INPUTCTRL (ICTYPE, ICNAME, ICTYPESORT, CAPTION, AC, PL1, PL2, PL3)
VALUES ('E', '流程', 504, '依 1 或 2 啟用欄位', 'AcLRange', '填 1 啟用的欄位', '填 2 啟用的欄位', '');
INSERT INTO INPUTCTRL (ICTYPE, ICNAME, ICTYPESORT, CAPTION, AC, PL1, PL2, PL3)
VALUES ('E', '流程', 505, '設定列印份數', 'AcLCopies', '', '', '');
INSERT INTO INPUTCTRL (ICTYPE, ICNAME, ICTYPESORT, CAPTION, AC, PL1, PL2, PL3)
VALUES ('E', '流程', 506, '新客戶名稱分到後兩欄', 'AcEFontNumSplit', '超過幾個字才分兩行', '字數（有填時優先）', '');
INSERT INTO INPUTCTRL (ICTYPE, ICNAME, ICTYPESORT, CAPTION, AC, PL1, PL2, PL3)
VALUES ('F', '勾選', 600, '有輸入就打勾', 'AcEInputCheckButton', '勾選符號', '', '');
INSERT INTO INPUTCTRL (ICTYPE, ICNAME, ICTYPESORT, CAPTION, AC, PL1, PL2, PL3)
VALUES ('F', '勾選', 601, '有輸入就單選打勾', 'AcEInputRadioButton', '勾選符號', '同組欄位編號', '');
INSERT INTO INPUTCTRL (ICTYPE, ICNAME, ICTYPESORT, CAPTION, AC, PL1, PL2, PL3)
VALUES ('F', '勾選', 602, '點一下切換打勾', 'AcMCheckButton', '勾選符號', '', '');
INSERT INTO INPUTCTRL (ICTYPE, ICNAME, ICTYPESORT, CAPTION, AC, PL1, PL2, PL3)
VALUES ('F', '勾選', 603, '點一下單選打勾', 'AcMRadioButton', '勾選符號', '同組欄位編號', '');
INSERT INTO INPUTCTRL (ICTYPE, ICNAME, ICTYPESORT, CAPTION, AC, PL1, PL2, PL3)
VALUES ('G', '編號', 700, '印出後流水號加一', 'AcFSerialNumber', '', '', '');
INSERT INTO INPUTCTRL (ICTYPE, ICNAME, ICTYPESORT, CAPTION, AC, PL1, PL2, PL3)
VALUES ('G', '編號', 701, '每日重編流水號', 'AcFDateSN', '流水號位數（預設 3）', '', '');
INSERT INTO INPUTCTRL (ICTYPE, ICNAME, ICTYPESORT, CAPTION, AC, PL1, PL2, PL3)
VALUES ('G', '編號', 702, '帶入下一個登錄票號', 'AcFFormCode', '', '', '');
INSERT INTO INPUTCTRL (ICTYPE, ICNAME, ICTYPESORT, CAPTION, AC, PL1, PL2, PL3)
VALUES ('G', '編號', 703, '票號加一', 'AcEValuePlus', '', '', '');
INSERT INTO INPUTCTRL (ICTYPE, ICNAME, ICTYPESORT, CAPTION, AC, PL1, PL2, PL3)
VALUES ('H', '控制項', 800, '下拉選項', 'AcVComboBox', '存選項序號', '存選項文字', '1');
INSERT INTO INPUTCTRL (ICTYPE, ICNAME, ICTYPESORT, CAPTION, AC, PL1, PL2, PL3)
VALUES ('H', '控制項', 801, '多行文字', 'AcVMemo', '', '', '');
