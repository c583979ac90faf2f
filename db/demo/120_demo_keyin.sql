-- The demo cheque's input interface: four fields keyed in on the key-in screen (and by
-- `quillon print --keyin`), each fed into the print item of the same name and written to the
-- working column of that item.
--
--   field  ICNAME        caption  working column  example
--   1      QRDBText001   受款人   A1              台灣範例實業股份有限公司
--   2      QRDBText002   金額     A2              12345
--   3      QRDBText003   發票日期 A3              2024/05/01 or 113/5/1
--   4      QRDBText004   附註     A4              三月份貨款
--
-- No caption rows: the screen lays the fields out by itself (one column). Two processing steps
-- while typing: the amount must be a number (commas are dropped), and the date may be typed as
-- seven Minguo digits (1130415), eight Gregorian ones (20240415) or with separators; the field
-- shows the Minguo date (113/4/15) and its working column takes the Gregorian one (2024/4/15),
-- which the print items' chains convert.

INSERT INTO INPUTITEM (COUNTRYSN, CORPNO, FORMNO, ICNAME, CAPTION, IIORDER, DSTSORT, SAVECHECK,
                       IIETOP, IILEFT, IIWIDTH, IIHEIGHT)
VALUES ('TW', '998', 'TWDEMO01', 'QRDBText001', '受款人', 1, 1, 'F', 8, 124, 200, 21);
INSERT INTO INPUTITEM (COUNTRYSN, CORPNO, FORMNO, ICNAME, CAPTION, IIORDER, DSTSORT, SAVECHECK,
                       IIETOP, IILEFT, IIWIDTH, IIHEIGHT)
VALUES ('TW', '998', 'TWDEMO01', 'QRDBText002', '金額', 2, 2, 'F', 36, 124, 200, 21);
INSERT INTO INPUTITEM (COUNTRYSN, CORPNO, FORMNO, ICNAME, CAPTION, IIORDER, DSTSORT, SAVECHECK,
                       IIETOP, IILEFT, IIWIDTH, IIHEIGHT)
VALUES ('TW', '998', 'TWDEMO01', 'QRDBText003', '發票日期', 3, 3, 'F', 64, 124, 200, 21);
INSERT INTO INPUTITEM (COUNTRYSN, CORPNO, FORMNO, ICNAME, CAPTION, IIORDER, DSTSORT, SAVECHECK,
                       IIETOP, IILEFT, IIWIDTH, IIHEIGHT)
VALUES ('TW', '998', 'TWDEMO01', 'QRDBText004', '附註', 4, 4, 'F', 92, 124, 200, 21);

INSERT INTO INPUTPROC (COUNTRYSN, CORPNO, FORMNO, ICFIELDNAME, IPSORT, CAPTION, AC, P1, P2, PL1, PL2, PL3)
VALUES ('TW', '998', 'TWDEMO01', 'QRDBText002', 1, '只能輸入數字', 'AcEKeyNumber', '', '', '', '', '');
INSERT INTO INPUTPROC (COUNTRYSN, CORPNO, FORMNO, ICFIELDNAME, IPSORT, CAPTION, AC, P1, P2, PL1, PL2, PL3)
VALUES ('TW', '998', 'TWDEMO01', 'QRDBText003', 1, '七碼民國日期免分隔', 'AcDNoDelimiterRocDate', '', '', '', '', '');
