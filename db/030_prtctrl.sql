-- Catalogue of print-control operations offered by the chain editor's page of further functions:
-- layout steps that run while each print row is about to print.
-- PCTYPE / PCNAME: the group (the editor's fixed group entry is 列印前); PCTYPESORT: order within
-- the group; P1 / P2: captions of the parameters (empty: the operation takes none);
-- PROCSORT 1: a new step starts with empty parameters.

INSERT INTO PRTCTRL (PCTYPE, PCNAME, PCTYPESORT, CAPTION, AC, P1, P2, PROCSORT)
VALUES ('AcF', '列印前', 1, '縮小字型至欄寬（單行）', 'AcFAutoRowsHeight', '最小字型大小（預設 9）', '', 1);
INSERT INTO PRTCTRL (PCTYPE, PCNAME, PCTYPESORT, CAPTION, AC, P1, P2, PROCSORT)
VALUES ('AcF', '列印前', 2, '固定行數分行列印（自動縮小字型）', 'AcFixRows', '', '', 1);
INSERT INTO PRTCTRL (PCTYPE, PCNAME, PCTYPESORT, CAPTION, AC, P1, P2, PROCSORT)
VALUES ('AcF', '列印前', 3, '接在前一項目文字之後', 'AcFAlignGroupLeft', '', '', 1);
INSERT INTO PRTCTRL (PCTYPE, PCNAME, PCTYPESORT, CAPTION, AC, P1, P2, PROCSORT)
VALUES ('AcF', '列印前', 4, '由上而下排列（中文直排、英數置中）', 'AcFAlignGroupTop', 'Y：首項目；其他：不接字的開頭', '連接字項目名稱（如之）', 1);
INSERT INTO PRTCTRL (PCTYPE, PCNAME, PCTYPESORT, CAPTION, AC, P1, P2, PROCSORT)
VALUES ('AcF', '列印前', 5, '有資料時加印項目', 'AcFAnnexTrueShow', '加印項目名稱一', '加印項目名稱二', 1);
INSERT INTO PRTCTRL (PCTYPE, PCNAME, PCTYPESORT, CAPTION, AC, P1, P2, PROCSORT)
VALUES ('AcF', '列印前', 6, '無資料時加印項目', 'AcFAnnexFalseShow', '加印項目名稱一', '加印項目名稱二', 1);

COMMIT;
