-- Catalogue rows of the date and string operations, in the groups of 020_datactrl_numbers.sql
-- (dates 1xx after the plain copy AcD0004, strings 3xx after the plain copy AcS0002).
-- P1 / P2: captions of the parameters (empty: the operation takes none). No operation here
-- starts its parameters at 0, so PROCSORT is 1 throughout.
-- AcDateYear, the worker behind AcD0003 and AcD0005, is not offered on its own: without one of
-- them before it in the chain it has no calendar to write.

INSERT INTO DATACTRL (DCTYPE, DCNAME, DCTYPESORT, CAPTION, AC, P1, P2, PROCSORT)
VALUES ('AcD', '日期', 101, '民國日期（一欄）', 'AcDateSymbol', '年後符號（預設 -）', '月後符號（預設 -）', 1);
INSERT INTO DATACTRL (DCTYPE, DCNAME, DCTYPESORT, CAPTION, AC, P1, P2, PROCSORT)
VALUES ('AcD', '日期', 102, '西元日期（一欄）', 'AcDateSymbolAD', '年後符號（預設 -）', '月後符號（預設 -）', 1);
INSERT INTO DATACTRL (DCTYPE, DCNAME, DCTYPESORT, CAPTION, AC, P1, P2, PROCSORT)
VALUES ('AcD', '日期', 103, '民國年月日分三欄', 'AcD0003', '', '', 1);
INSERT INTO DATACTRL (DCTYPE, DCNAME, DCTYPESORT, CAPTION, AC, P1, P2, PROCSORT)
VALUES ('AcD', '日期', 104, '西元年月日分三欄', 'AcD0005', '', '', 1);

INSERT INTO DATACTRL (DCTYPE, DCNAME, DCTYPESORT, CAPTION, AC, P1, P2, PROCSORT)
VALUES ('AcS', '字串', 301, '逐字填入方格（末格加字串）', 'AcS0001', '', '末格附加字串', 1);
INSERT INTO DATACTRL (DCTYPE, DCNAME, DCTYPESORT, CAPTION, AC, P1, P2, PROCSORT)
VALUES ('AcS', '字串', 302, '固定字數分段填入', 'AcSFontNumSplit', '每段字數', 'Y：去掉前面的 0', 1);
INSERT INTO DATACTRL (DCTYPE, DCNAME, DCTYPESORT, CAPTION, AC, P1, P2, PROCSORT)
VALUES ('AcS', '字串', 303, '取部分字串', 'AcSGetStrPart', '保留前面幾個字', '保留後面幾個字', 1);
INSERT INTO DATACTRL (DCTYPE, DCNAME, DCTYPESORT, CAPTION, AC, P1, P2, PROCSORT)
VALUES ('AcS', '字串', 304, '依分隔符號分段填入方格', 'AcSKeyWordSplit', '分隔符號', '', 1);
INSERT INTO DATACTRL (DCTYPE, DCNAME, DCTYPESORT, CAPTION, AC, P1, P2, PROCSORT)
VALUES ('AcS', '字串', 305, '去掉最後一個字', 'AcSMoveLastValue', '', '', 1);
INSERT INTO DATACTRL (DCTYPE, DCNAME, DCTYPESORT, CAPTION, AC, P1, P2, PROCSORT)
VALUES ('AcS', '字串', 306, '去掉指定的結尾字', 'AcSMoveLastValue2', '要去掉的結尾字', '', 1);
INSERT INTO DATACTRL (DCTYPE, DCNAME, DCTYPESORT, CAPTION, AC, P1, P2, PROCSORT)
VALUES ('AcS', '字串', 307, '依數字在方格打勾', 'AcSelectOnly', '勾選記號（如 V）', '', 1);
INSERT INTO DATACTRL (DCTYPE, DCNAME, DCTYPESORT, CAPTION, AC, P1, P2, PROCSORT)
VALUES ('AcS', '字串', 308, '依結尾字決定引用項目的勾選格', 'AcSelectOnlyByLastValue', '選項字元（依格序）', '', 1);
INSERT INTO DATACTRL (DCTYPE, DCNAME, DCTYPESORT, CAPTION, AC, P1, P2, PROCSORT)
VALUES ('AcS', '字串', 309, '名稱依字數分一行或兩行', 'AcSFontNumPrtType', '一行的最多字數', '小字一行的最多字數', 1);
INSERT INTO DATACTRL (DCTYPE, DCNAME, DCTYPESORT, CAPTION, AC, P1, P2, PROCSORT)
VALUES ('AcS', '字串', 310, '引用項目過長時分兩行列印', 'AcS0003', '引用項目的最多字數', '', 1);
INSERT INTO DATACTRL (DCTYPE, DCNAME, DCTYPESORT, CAPTION, AC, P1, P2, PROCSORT)
VALUES ('AcS', '字串', 311, '引用項目過長時改由本項列印', 'AcS0004', '引用項目的最多字數', '', 1);
INSERT INTO DATACTRL (DCTYPE, DCNAME, DCTYPESORT, CAPTION, AC, P1, P2, PROCSORT)
VALUES ('AcS', '字串', 312, '依字數保留一個輸入欄', 'AcInpFontNumToPrtItem', '第一欄字數（預設 2）', '其他欄數（預設 2）', 1);
INSERT INTO DATACTRL (DCTYPE, DCNAME, DCTYPESORT, CAPTION, AC, P1, P2, PROCSORT)
VALUES ('AcS', '字串', 313, '依字數保留一個輸入欄（欄數取方格數）', 'AcInpFontNumToPrtItem_Backup', '第一欄字數（預設 2）', '', 1);
INSERT INTO DATACTRL (DCTYPE, DCNAME, DCTYPESORT, CAPTION, AC, P1, P2, PROCSORT)
VALUES ('AcS', '字串', 314, '依有無資料保留一個輸入欄', 'AcInpItemToPrtItem', '', '', 1);
INSERT INTO DATACTRL (DCTYPE, DCNAME, DCTYPESORT, CAPTION, AC, P1, P2, PROCSORT)
VALUES ('AcS', '字串', 315, '移到備用輸入欄', 'AcInpItemToPrtItemNoGroup', '', '', 1);

COMMIT;
