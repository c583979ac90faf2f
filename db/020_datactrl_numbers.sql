-- Catalogue of processing operations offered by the chain editor: the plain copies, the number
-- and amount operations, and the markers read by row multiplication.
-- DCTYPE / DCNAME: the group; DCTYPESORT: order of groups and of operations within a group;
-- P1 / P2: captions of the parameters (empty: the operation takes none);
-- PROCSORT 0: a new step starts with P1 = P2 = '0' (none of these; 1 leaves them empty).

INSERT INTO DATACTRL (DCTYPE, DCNAME, DCTYPESORT, CAPTION, AC, P1, P2, PROCSORT)
VALUES ('AcD', '日期', 100, '日期原樣列印', 'AcD0004', '前置字串', '附加字串', 1);
INSERT INTO DATACTRL (DCTYPE, DCNAME, DCTYPESORT, CAPTION, AC, P1, P2, PROCSORT)
VALUES ('AcD', '日期', 190, '按月遞增日期（多份列印）', 'AcMonthly', '', '', 1);

INSERT INTO DATACTRL (DCTYPE, DCNAME, DCTYPESORT, CAPTION, AC, P1, P2, PROCSORT)
VALUES ('AcI', '數字金額', 200, '數字原樣列印', 'AcI0007', '前置字串', '附加字串', 1);
INSERT INTO DATACTRL (DCTYPE, DCNAME, DCTYPESORT, CAPTION, AC, P1, P2, PROCSORT)
VALUES ('AcI', '數字金額', 201, '千分位數字', 'AcI0001', '前置字串', '小數位數或附加字串', 1);
INSERT INTO DATACTRL (DCTYPE, DCNAME, DCTYPESORT, CAPTION, AC, P1, P2, PROCSORT)
VALUES ('AcI', '數字金額', 202, '逐字填入方格', 'AcI0006', '', '', 1);
INSERT INTO DATACTRL (DCTYPE, DCNAME, DCTYPESORT, CAPTION, AC, P1, P2, PROCSORT)
VALUES ('AcI', '數字金額', 203, '金額數字填入方格', 'AcI0004', '前置字串（- 補橫線）', '附加字串', 1);
INSERT INTO DATACTRL (DCTYPE, DCNAME, DCTYPESORT, CAPTION, AC, P1, P2, PROCSORT)
VALUES ('AcI', '數字金額', 204, '英文金額', 'AcI0005', '', '', 1);
INSERT INTO DATACTRL (DCTYPE, DCNAME, DCTYPESORT, CAPTION, AC, P1, P2, PROCSORT)
VALUES ('AcI', '數字金額', 205, '依前一轉換整筆轉換', 'AcINumToWord', '前置字串', '附加字串', 1);
INSERT INTO DATACTRL (DCTYPE, DCNAME, DCTYPESORT, CAPTION, AC, P1, P2, PROCSORT)
VALUES ('AcI', '數字金額', 206, '依前一轉換逐位填入方格', 'AcINumToWordSplit', '前置字串（- 補橫線）', '附加字串', 1);
INSERT INTO DATACTRL (DCTYPE, DCNAME, DCTYPESORT, CAPTION, AC, P1, P2, PROCSORT)
VALUES ('AcI', '數字金額', 207, '台灣大寫數字填入方格', 'AcICurrencyToTaiwanSplit', '前置字串（- 補橫線）', '附加字串', 1);
INSERT INTO DATACTRL (DCTYPE, DCNAME, DCTYPESORT, CAPTION, AC, P1, P2, PROCSORT)
VALUES ('AcI', '數字金額', 208, '萬位以上大寫、末五位填入方格', 'AcICurrencyToTaiwanSplit2', '前置字串（- 補橫線）', '附加字串', 1);
INSERT INTO DATACTRL (DCTYPE, DCNAME, DCTYPESORT, CAPTION, AC, P1, P2, PROCSORT)
VALUES ('AcI', '數字金額', 209, '台灣大寫金額', 'AcICurrencyToTaiwan', '前置字串', '附加字串', 1);
INSERT INTO DATACTRL (DCTYPE, DCNAME, DCTYPESORT, CAPTION, AC, P1, P2, PROCSORT)
VALUES ('AcI', '數字金額', 210, '大陸大寫數字填入方格', 'AcICurrencyToChineseSplit', '前置字串（- 補橫線）', '附加字串', 1);
INSERT INTO DATACTRL (DCTYPE, DCNAME, DCTYPESORT, CAPTION, AC, P1, P2, PROCSORT)
VALUES ('AcI', '數字金額', 211, '大陸大寫金額', 'AcICurrencyToChinese', '前置字串', '附加字串', 1);
INSERT INTO DATACTRL (DCTYPE, DCNAME, DCTYPESORT, CAPTION, AC, P1, P2, PROCSORT)
VALUES ('AcI', '數字金額', 212, '香港大寫數字填入方格', 'AcICurrencyToHKSplit', '前置字串（- 補橫線）', '附加字串', 1);
INSERT INTO DATACTRL (DCTYPE, DCNAME, DCTYPESORT, CAPTION, AC, P1, P2, PROCSORT)
VALUES ('AcI', '數字金額', 213, '香港大寫金額', 'AcICurrencyToHK', '前置字串', '附加字串', 1);
INSERT INTO DATACTRL (DCTYPE, DCNAME, DCTYPESORT, CAPTION, AC, P1, P2, PROCSORT)
VALUES ('AcI', '數字金額', 214, '台灣大寫數字（含小數點）', 'AcINum2TWNum', '前置字串', '附加字串', 1);
INSERT INTO DATACTRL (DCTYPE, DCNAME, DCTYPESORT, CAPTION, AC, P1, P2, PROCSORT)
VALUES ('AcI', '數字金額', 215, '台灣大寫數字填入方格（舊）', 'AcI0002', '前置字串（- 補橫線）', '附加字串', 1);
INSERT INTO DATACTRL (DCTYPE, DCNAME, DCTYPESORT, CAPTION, AC, P1, P2, PROCSORT)
VALUES ('AcI', '數字金額', 216, '台灣大寫金額（舊）', 'AcI0003', '前置字串', '附加字串（元整改為整）', 1);
INSERT INTO DATACTRL (DCTYPE, DCNAME, DCTYPESORT, CAPTION, AC, P1, P2, PROCSORT)
VALUES ('AcI', '數字金額', 290, '連號遞增（多份列印）', 'AcIInc', '', '', 1);

INSERT INTO DATACTRL (DCTYPE, DCNAME, DCTYPESORT, CAPTION, AC, P1, P2, PROCSORT)
VALUES ('AcS', '字串', 300, '原樣列印', 'AcS0002', '前置字串', '附加字串', 1);
INSERT INTO DATACTRL (DCTYPE, DCNAME, DCTYPESORT, CAPTION, AC, P1, P2, PROCSORT)
VALUES ('AcS', '字串', 390, '左補字元至格數', 'AcSPAD', '前置字串（- 補橫線）', '附加字串', 1);

COMMIT;
