-- The payee of the demo cheque stays on its line: the payee item QRDBText001 (30 … 139 mm on the
-- 憑票支付 line, 14 points) gets one print-control step, AcFAutoRowsHeight, which lowers the font
-- size point by point until the name fits the item's width. Its smallest size, 4 points, is what
-- the longest payee the cheque takes (66 Chinese characters) needs; a name that fits at 14 points
-- prints unchanged. Without the step a long name wraps onto the amount and date lines.

INSERT INTO PRTPROC (COUNTRYSN, CORPNO, FORMNO, PCFIELDNAME, PPSORT, CAPTION, AC, P1, P2)
VALUES ('TW', '998', 'TWDEMO01', 'QRDBText001', 1, '縮小字型至欄寬（單行）', 'AcFAutoRowsHeight', '4', '');
